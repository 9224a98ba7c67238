#pragma once
// Compiles a help project into a WinHelp 3.1 help file. Errors stop the build and leave no
// help file behind; warnings do not.
#include "helpcompiler/ByteBuffer.h"
#include "helpcompiler/Diagnostics.h"
#include "helpcompiler/HelpDocument.h"
#include "helpcompiler/ProjectFile.h"
#include "helpcompiler/RtfReader.h"
#include "helpcompiler/TopicSpill.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace lfb::hc {

struct CompileResult {
    bool ok = false;                // a help file was written
    std::filesystem::path helpFile; // where it is (or would have been)
    Diagnostics diagnostics;
};

// Reads `project` and its topic files and writes the help file beside the project. The topic
// files are read a piece at a time and each topic is compiled as soon as it is read.
CompileResult CompileProject(const std::filesystem::path& project);

// Reads the project's topic files, handing each topic to `sink`. False when one could not be
// read.
bool ReadTopicFiles(const HelpProject& project, TopicSink& sink, Diagnostics& diagnostics);

// Checks a document held in memory against the project and builds the help file's bytes.
// False (with errors reported) when no help file may be made.
bool BuildHelpFile(const HelpProject& project, const HelpDocument& document,
                   Diagnostics& diagnostics, Bytes& helpFile);

// Writes `bytes` to `target` through a temporary file, so that it appears complete or not at
// all. Reports error 1100 when it cannot.
bool WriteFileAtomically(const std::filesystem::path& target, const Bytes& bytes,
                         Diagnostics& diagnostics);
// The same for a file too large to hold: `write` hands its bytes over in order (false when it
// could not make them); `written` is set to how many there were.
bool WriteFileAtomically(const std::filesystem::path& target,
                         const std::function<bool(ByteSink&)>& write, std::uint64_t& written,
                         Diagnostics& diagnostics);

} // namespace lfb::hc
