#pragma once
// The state of one open notebook that the store works on: its topics, its work directory
// with the counter of numbered work files, and whether it differs from its file. The
// Organizer window owns one; the command-line tool makes its own.
#include "fileio/PosixFile.h"
#include "store/StringDict.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace lfb {

struct Notebook {
    TStringDict topics;
    std::string workDir;
    std::uint32_t fileCounter = 0;
    bool changed = false;
    // The notebook's file as this program last read or wrote it; nothing for a new notebook.
    std::optional<FileIdentity> onDisk;
    // Owner of the questions the store asks about this notebook (the Organizer window).
    QWidget* owner = nullptr;
    // Told of every topic import adds, so that a topic list can show it at once.
    std::function<void(const std::string& name)> onTopicAdded;
};

} // namespace lfb
