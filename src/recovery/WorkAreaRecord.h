#pragma once
// The record a work area keeps of what it belongs to, so that the work of a program that
// crashed can be offered back: the owning process, the notebook's path, whether it had
// unsaved changes, and each topic's name, flags and work file. Topics whose text is still only
// in the notebook file are not listed one by one: the record says which of the file's topics
// are gone instead. It is replaced as a whole
// through a temporary file, so a crash at any moment leaves the previous or the new record.
//
// Beside a work file, NAME.UNSAVED holds the text of an open editor that was not saved yet.
#include "store/Notebook.h"

#include <optional>
#include <string>
#include <vector>

namespace lfb {

inline constexpr const char* kWorkAreaRecordName = "RECORD";
inline constexpr const char* kUnsavedSuffix = ".UNSAVED";

struct RecordedTopic {
    std::string name;
    std::string workFile; // the file's name in the work area
    int wordWrap = 0;
    int autoIndent = 1;
};

struct WorkAreaRecord {
    std::string owner;    // OwnerToken() of the program that wrote it
    std::string notebook; // the notebook's path; empty for an untitled notebook
    bool changed = false;
    TextEncoding encoding = TextEncoding::Windows1252; // of the names and the work files
    std::vector<RecordedTopic> topics;
    // The topics that had no work file yet are those of the notebook file that neither a
    // recorded topic nor `gone` names.
    bool storedTopics = false;
    std::vector<std::string> gone;
};

// Writes the record of `book` (whose work area it goes into) for this process.
bool WriteWorkAreaRecord(Notebook& book, const std::string& notebookPath);
std::optional<WorkAreaRecord> ReadWorkAreaRecord(const std::string& workDir);

// Where an editor keeps the unsaved text of the topic whose work file is `workPath`.
std::string UnsavedPathOf(const std::string& workPath);

} // namespace lfb
