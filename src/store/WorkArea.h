#pragma once
// The work area of a notebook: a private directory holding one numbered text file per topic
// (N0000000, N0000001, ...). Topic names never reach a path.
#include "store/Notebook.h"

#include <optional>
#include <string>

namespace lfb {

inline constexpr const char* kWorkDirTemplate = "NTWORKXXXXXX";
inline constexpr const char* kWorkFileTemplate = "LFBOOKXXXXXX";
inline constexpr std::uint32_t kNumberedWorkFiles = 10000000;

// Replaces the six X's that end `path` by the first free name AA.AAA, AA.AAB, ... ZZ.ZZZ.
// When every candidate exists the path is left as it is.
void ApplyUniqueName(std::string& path);

// Makes a new work directory (readable by its owner only) in the user's work-area folder
// (StateFolder()), or in the current directory when there is none. Nothing when it cannot
// be made; the caller reports message 3.
std::optional<std::string> MakeWorkDir();

// The path of the next work file of `book`: N + seven digits while the counter allows,
// then a unique LFBOOK name. Advances the counter.
std::string NextWorkFileName(Notebook& book);

// Deletes the work file of every topic that has one and empties the dictionary; files that
// cannot be deleted are ignored.
void DeleteAllWorkFiles(Notebook& book);

// DeleteAllWorkFiles, then the work directory itself with its record and unsaved texts (a
// failure there is not reported). Nothing once KeepWorkAreasFromNowOn was called.
void RemoveWorkArea(Notebook& book);

// The program ends by a signal: the work areas stay for recovery at the next start.
void KeepWorkAreasFromNowOn();
bool KeepingWorkAreas();

// Writes a topic's text to a new work file (text mode; an empty text as one space).
bool WriteWorkFile(const std::string& path, const std::string& text);

} // namespace lfb
