#include "store/NotebookRewrite.h"

#include "fileio/SafeReplace.h"
#include "messages/Messages.h"
#include "store/NotebookFile.h"
#include "store/NotebookRecords.h"

#include <algorithm>
#include <cerrno>

namespace lfb {

void NotebookRewrite::Add(std::string name, TopicFlags flags, std::string storedText) {
    placed_.push_back({std::move(name), flags, nullptr, std::move(storedText)});
}

void NotebookRewrite::Rename(const StoredNotebook::Topic& topic, std::string newName) {
    placed_.push_back({std::move(newName), topic.body.flags, &topic, {}});
    moved_.push_back(&topic);
}

// Writes one record: a stored text as saving it again gives it (nearly always the bytes as
// they lie), unless the change gives another.
bool NotebookRewrite::put(TextWriter& out, const Placed& topic, StoredTextReader& texts,
                          bool& storable) {
    std::string_view text = topic.text;
    if (topic.stored) {
        std::string_view record;
        if (!texts.Read(*topic.stored, record)) {
            const int error = errno;
            BusyPause pause;
            ShowSystemError(error, LoadMessage(msg::UnableToRead), ShownPath(from_.Path()));
            readFailed_ = true;
            return false;
        }
        if (change_ && change_(topic.name, record, changed_)) {
            text = changed_;
        } else if (IsStoredForm(record)) {
            text = record;
        } else {
            changed_ = StoredTextOf(record, from_.Encoding());
            text = changed_;
        }
    }
    // The names come from the commands, which keep them within the format; one that is not
    // could not be read back, so the file is not replaced.
    if (!StorableName(topic.name) || text.size() > kMaxTopicTextLength) {
        storable = false;
        return false;
    }
    const NotebookRecordHead head(topic.name, topic.flags, text.size());
    out.writeBinary(head.data(), head.size());
    out.writeBinary(text.data(), text.size());
    return !out.failed();
}

bool NotebookRewrite::Write(const std::string& path) {
    const auto byName = [](const Placed& a, const Placed& b) { return NameLess(a.name, b.name); };
    std::sort(placed_.begin(), placed_.end(), byName);
    SafeReplace file(path, kNotebookReplace);
    if (!BeginNotebookFile(file, path, from_.Encoding()))
        return false;
    TextWriter& out = file.writer();
    StoredTextReader texts(from_);
    bool storable = true;
    // The stored topics in name order, and the placed ones merged in where their names sort.
    auto next = placed_.begin();
    Placed copied;
    bool written = true;
    for (const StoredNotebook::Topic& topic : from_.Topics()) {
        if (std::find(moved_.begin(), moved_.end(), &topic) != moved_.end())
            continue;
        for (; written && next != placed_.end() && NameLess(next->name, topic.name); ++next)
            written = put(out, *next, texts, storable);
        copied.name = topic.name;
        copied.flags = topic.body.flags;
        copied.stored = &topic;
        if (!written || !put(out, copied, texts, storable)) {
            written = false;
            break;
        }
    }
    for (; written && next != placed_.end(); ++next)
        written = put(out, *next, texts, storable);
    // A text that could not be read has been reported: the old file stays, nothing more said.
    if (readFailed_) {
        file.abandon();
        return false;
    }
    return FinishNotebookFile(file, path, storable);
}

} // namespace lfb
