/*
 * Saves and reloads the record of a work area as lines of text: a fixed first line, then a key
 * with its fields on each line. Names and paths are encoded so that they hold no blanks, which
 * lets the reader split lines at white space. The writer collects the whole text in memory before
 * it starts replacing the file. The reader passes over keys it does not know and leaves defaults
 * for missing ones, but a record without an owner counts as none.
 */
#include "recovery/WorkAreaRecord.h"

#include "fileio/SafeReplace.h"
#include "fileio/TextFile.h"
#include "recovery/OwnerProcess.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace lfb {

namespace {

constexpr const char* kMagic = "leafbooks-work-area 1";

// Names and paths may hold any byte: everything but printable ASCII is written as %XX.
std::string Encoded(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if (c > ' ' && c < 0x7f && c != '%') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out.empty() ? "%" : out; // an empty field stays a field
}

// std::isxdigit is undefined for negative values other than EOF, which a plain char from 0x80 up
// can be.
unsigned char uchar(char c) {
    return static_cast<unsigned char>(c);
}

// Undoes Encoded. A percent sign without two hex digits behind it is kept as it stands, so "%4"
// stays "%4" while "%41" gives "A"; checking the digits first also keeps std::stoi from throwing.
std::string Decoded(const std::string& text) {
    if (text == "%")
        return {};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(uchar(text[i + 1])) &&
            std::isxdigit(uchar(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string RecordPath(const std::string& workDir) {
    return workDir + "/" + kWorkAreaRecordName;
}

} // namespace

// The suffix follows the whole file name: N0000003 gives N0000003.UNSAVED. FindOrphanedAreas
// counts unsaved topics by this ending, and AdoptArea renames the file back to the work path.
std::string UnsavedPathOf(const std::string& workPath) {
    return workPath + kUnsavedSuffix;
}

bool WriteWorkAreaRecord(Notebook& book, const std::string& notebookPath) {
    if (book.workDir.empty())
        return false;
    std::string text = std::string(kMagic) + "\n";
    text += "owner " + OwnerToken() + "\n";
    text += "notebook " + Encoded(notebookPath) + "\n";
    text += std::string("changed ") + (book.changed ? "1" : "0") + "\n";
    // Only a UTF-8 notebook says so: a record without the line is Windows-1252.
    if (book.encoding == TextEncoding::Utf8)
        text += "encoding utf-8\n";
    const TStringDict& topics = book.topics;
    std::vector<const TStringDict::Entry*> made = topics.EntriesWithWorkFiles();
    // Returning here leaves the previous record in place instead of replacing it from a dictionary
    // that has failed.
    if (topics.Failed())
        return false;
    std::sort(made.begin(), made.end(), [](const TStringDict::Entry* a, const TStringDict::Entry* b) {
        return NameLess(a->name, b->name);
    });
    for (const TStringDict::Entry* entry : made) {
        const TopicFlags flags = entry->spec.flags;
        // Only the file name is written, as AdoptArea joins it to the area's folder again. A topic
        // "To do" with flags 0 and 1 in N0000003 gives "topic 0 1 N0000003 To%20do".
        text += "topic " + std::to_string(flags.wordWrap) + " " +
                std::to_string(flags.autoIndent) + " " +
                Encoded(std::filesystem::path(entry->spec.workPath).filename().string()) + " " +
                Encoded(entry->name) + "\n";
    }
    if (topics.Stored()) {
        text += "stored\n";
        // AdoptArea passes these names to LoadRemainingTopics; without them nothing would tell it
        // which stored topics are no longer in the notebook.
        for (const std::string& name : topics.GoneFromStoredFile())
            text += "gone " + Encoded(name) + "\n";
    }
    SafeReplace file(RecordPath(book.workDir), SafeReplace::Options{.keepBackup = false});
    if (!file.begin())
        return false;
    file.writer().writeBinary(text.data(), text.size());
    return file.commit();
}

std::optional<WorkAreaRecord> ReadWorkAreaRecord(const std::string& workDir) {
    std::string text;
    if (!ReadTextFile(RecordPath(workDir), text))
        return std::nullopt;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kMagic)
        return std::nullopt;
    WorkAreaRecord record;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "owner") {
            // The owner token is two words, process id and start time, and is written unencoded,
            // so the rest of the line is taken.
            std::getline(fields >> std::ws, record.owner);
        } else if (key == "notebook") {
            std::string path;
            fields >> path;
            record.notebook = Decoded(path);
        } else if (key == "changed") {
            int changed = 0;
            fields >> changed;
            record.changed = changed != 0;
        } else if (key == "encoding") {
            std::string name;
            fields >> name;
            record.encoding = name == "utf-8" ? TextEncoding::Utf8 : TextEncoding::Windows1252;
        } else if (key == "stored") {
            record.storedTopics = true;
        } else if (key == "gone") {
            std::string name;
            if (fields >> name)
                record.gone.push_back(Decoded(name));
        } else if (key == "topic") {
            RecordedTopic topic;
            std::string file, name;
            if (fields >> topic.wordWrap >> topic.autoIndent >> file >> name) {
                // Decoded before the check for a slash, because an encoded "%2F" becomes one only
                // here. A line lacking any of its four fields adds no topic.
                topic.workFile = Decoded(file);
                topic.name = Decoded(name);
                // A work file is a name in the area, never a path elsewhere.
                if (!topic.workFile.empty() && topic.workFile.find('/') == std::string::npos)
                    record.topics.push_back(std::move(topic));
            }
        }
    }
    if (record.owner.empty())
        return std::nullopt;
    return record;
}

} // namespace lfb
