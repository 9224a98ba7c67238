/*
 * Fetches a topic's text from the first place that applies: its record while the text is still
 * only in the notebook file, then an open editor, then the work file on disk. The public reads
 * share the private one and differ in whether a Ctrl-Z ends the text and whether its origin is
 * reported. ScanTopicTexts passes what a source returns to a scan, one name after another.
 */
#include "links/TopicTexts.h"

#include "fileio/PosixFile.h"
#include "fileio/TextFile.h"
#include "store/StoredNotebook.h"

#include <cstring>
#include <fcntl.h>

namespace lfb {

void ScanTopicTexts(TopicTextSource& texts, TextScan& scan) {
    std::string text;
    const std::vector<std::string> names = texts.Names();
    // A topic that cannot be read is skipped but keeps its number: with the second of three
    // unreadable, the scan gets 0 and 2.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (texts.Read(names[i], text))
            scan.Take(i, names[i], text);
}

bool TopicTexts::Read(const std::string& name, std::string& text) {
    return read(name, text, nullptr, false);
}

bool TopicTexts::Read(const std::string& name, std::string& text, Text* where) {
    return read(name, text, where, false);
}

bool TopicTexts::ReadExact(const std::string& name, std::string& bytes, Text* where) {
    return read(name, bytes, where, true);
}

bool TopicTexts::read(const std::string& name, std::string& text, Text* where, bool wholeFile) {
    const TStringDict::Entry* entry = book_.topics.Find(name);
    if (entry && entry->spec.storedText) {
        // Still only in the notebook file, so no editor has it: the record's text as the scans
        // read it, or for a rewrite the bytes its work file would hold.
        if (!book_.topics.ReadStoredRecord(*entry, record_))
            return false;
        if (wholeFile)
            text = WorkFileBytes(record_);
        else
            text.assign(ScannedText(record_));
        if (where)
            *where = Text{std::string(), Source::WorkFile};
        return true;
    }
    const std::optional<std::string> stored = book_.topics.WorkPathOf(name);
    if (!stored)
        return false;
    Source source = Source::WorkFile;
    bool ok = false;
    std::optional<std::string> open;
    if (openText_)
        open = openText_(*stored);
    if (open) {
        text = std::move(*open);
        source = Source::Editor;
        ok = true;
    } else {
        // Cleared first, so that a file that cannot be opened does not leave the previous topic's
        // text in the reused buffer.
        text.clear();
        const FileDescriptor fd = OpenFile(*stored, O_RDONLY);
        ok = fd && ReadToEnd(fd.get(), text);
        if (ok && !wholeFile)
            if (const void* z = std::memchr(text.data(), kCtrlZ, text.size()))
                text.resize(static_cast<std::size_t>(static_cast<const char*>(z) - text.data()));
    }
    // Filled in even when the work file could not be read; the earlier returns of false leave
    // `where` untouched.
    if (where)
        *where = Text{*stored, source};
    return ok;
}

} // namespace lfb
