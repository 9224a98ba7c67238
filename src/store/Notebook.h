#pragma once
// The state of one open notebook that the store works on: its topics, its work directory
// with the counter of numbered work files, and whether it differs from its file. The
// Organizer window owns one; the command-line tool makes its own.
#include "fileio/PosixFile.h"
#include "platform/TextEncoding.h"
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
    // What its names and texts are in: Windows-1252 unless it was read as, or converted to,
    // a UTF-8 notebook; it is saved in the same.
    TextEncoding encoding = TextEncoding::Windows1252;
    // The notebook's file as this program last read or wrote it; nothing for a new notebook.
    std::optional<FileIdentity> onDisk;
    // Owner of the questions the store asks about this notebook (the Organizer window).
    QWidget* owner = nullptr;
    // Told of every topic import adds, so that a topic list can show it at once.
    std::function<void(const std::string& name)> onTopicAdded;
};

} // namespace lfb
