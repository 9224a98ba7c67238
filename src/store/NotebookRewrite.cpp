#include "store/NotebookRewrite.h"

#include "fileio/SafeReplace.h"
#include "messages/Messages.h"
#include "store/NotebookFile.h"
#include "store/NotebookRecords.h"

#include <algorithm>
#include <cerrno>

namespace lfb {

NotebookRewrite::NotebookRewrite(const StoredNotebook& from) : from_(from) {}

NotebookRewrite::~NotebookRewrite() = default;

void NotebookRewrite::Add(std::string name, TopicFlags flags, std::string storedText) {
    Placed added;
    added.name = std::move(name);
    added.flags = flags;
    added.text = std::move(storedText);
    placed_.push_back(std::move(added));
    sorted_ = false;
}

void NotebookRewrite::Rename(std::string oldName, std::string newName) {
    Placed renamed;
    renamed.name = std::move(newName);
    renamed.renamedFrom = std::move(oldName);
    renamed.renamed = true;
    placed_.push_back(std::move(renamed));
    sorted_ = false;
}

StoredNotebook::RecordSink& NotebookRewrite::StreamFrom(std::string path) {
    streamPath_ = std::move(path);
    return *this;
}

void NotebookRewrite::sortPlaced() {
    if (sorted_)
        return;
    std::sort(placed_.begin(), placed_.end(),
              [](const Placed& a, const Placed& b) { return NameLess(a.name, b.name); });
    sorted_ = true;
}

void NotebookRewrite::Begin(TextEncoding encoding) {
    sortPlaced();
    encoding_ = encoding;
    at_ = {};
    // Made without a word: should it fail, Write makes it again and reports why.
    file_ = std::make_unique<SafeReplace>(streamPath_, kNotebookReplace);
    streaming_ = file_->begin();
    if (!streaming_) {
        file_.reset();
        return;
    }
    const std::string_view start = NotebookFileStart(encoding);
    file_->writer().writeBinary(start.data(), start.size());
}

void NotebookRewrite::Take(const StoredNotebook::Topic& topic, std::string_view text) {
    if (!streaming_)
        return;
    bool moved = false;
    for (Placed& placed : placed_)
        if (placed.renamed && !placed.held && EqualNames(placed.renamedFrom, topic.name)) {
            placed.flags = topic.body.flags;
            placed.text.assign(text);
            placed.held = moved = true;
        }
    // A topic renamed to an earlier place is not read yet: Write goes on from here.
    if (!placedBefore(topic.name, nullptr)) {
        streaming_ = false;
        return;
    }
    if (!moved && at_.written)
        at_.written = putStored(topic.name, topic.body.flags, text);
    ++at_.topic;
    streaming_ = at_.written;
}

void NotebookRewrite::OutOfOrder() {
    // The new file is written in name order from the start, once every name is known.
    file_.reset();
    streaming_ = false;
}

// Writes the placed topics that sort before `name`. False when one of them is a renamed topic
// whose text is not at hand (no `texts` to read it through).
bool NotebookRewrite::placedBefore(std::string_view name, StoredTextReader* texts) {
    for (; at_.written && at_.placed < placed_.size() && NameLess(placed_[at_.placed].name, name);
         ++at_.placed) {
        Placed& placed = placed_[at_.placed];
        if (placed.renamed && !placed.held && !texts)
            return false;
        at_.written = putPlaced(placed, texts);
    }
    return true;
}

bool NotebookRewrite::putPlaced(Placed& topic, StoredTextReader* texts) {
    if (!topic.renamed)
        return put(topic.name, topic.flags, topic.text);
    if (topic.held)
        return putStored(topic.name, topic.flags, topic.text);
    std::string_view record;
    if (!topic.stored) {
        at_.storable = false;
        return false;
    }
    return readStored(*texts, *topic.stored, record) &&
           putStored(topic.name, topic.flags, record);
}

bool NotebookRewrite::readStored(StoredTextReader& texts, const StoredNotebook::Topic& topic,
                                 std::string_view& record) {
    if (texts.Read(topic, record))
        return true;
    const int error = errno;
    BusyPause pause;
    ShowSystemError(error, LoadMessage(msg::UnableToRead), ShownPath(from_.Path()));
    readFailed_ = true;
    return false;
}

// Writes one record whose text is `record` as the old file holds it: stored as saving it
// again gives it (nearly always the bytes as they lie), unless the change gives another.
bool NotebookRewrite::putStored(const std::string& name, TopicFlags flags, std::string_view record) {
    std::string_view text;
    changedAny_ = changedAny_ || change_;
    if (change_ && change_(name, record, changed_)) {
        text = changed_;
    } else if (IsStoredForm(record)) {
        text = record;
    } else {
        changed_ = StoredTextOf(record, encoding_);
        text = changed_;
    }
    return put(name, flags, text);
}

bool NotebookRewrite::put(const std::string& name, TopicFlags flags, std::string_view text) {
    // The names come from the commands, which keep them within the format; one that is not
    // could not be read back, so the file is not replaced.
    if (!StorableName(name) || text.size() > kMaxTopicTextLength) {
        at_.storable = false;
        return false;
    }
    TextWriter& out = file_->writer();
    const NotebookRecordHead head(name, flags, text.size());
    out.writeBinary(head.data(), head.size());
    out.writeBinary(text.data(), text.size());
    if (out.failed()) {
        writeError_ = errno;
        return false;
    }
    return true;
}

// The stored topics from the first not yet written on, and the placed ones merged in where
// their names sort.
void NotebookRewrite::writeRest(StoredTextReader& texts) {
    const std::vector<StoredNotebook::Topic>& topics = from_.Topics();
    const auto moved = [&](const StoredNotebook::Topic& topic) {
        return std::any_of(placed_.begin(), placed_.end(),
                           [&](const Placed& p) { return p.renamed && p.stored == &topic; });
    };
    std::string_view record;
    for (; at_.written && at_.topic < topics.size(); ++at_.topic) {
        const StoredNotebook::Topic& topic = topics[at_.topic];
        if (moved(topic))
            continue;
        placedBefore(topic.name, &texts);
        at_.written = at_.written && readStored(texts, topic, record) &&
                      putStored(topic.name, topic.body.flags, record);
    }
    for (; at_.written && at_.placed < placed_.size(); ++at_.placed)
        at_.written = putPlaced(placed_[at_.placed], &texts);
}

bool NotebookRewrite::Write(const std::string& path) {
    streaming_ = false;
    // Carried on from the reading only when it wrote to this path and nothing was placed since.
    if (file_ && (path != streamPath_ || !sorted_))
        file_.reset();
    sortPlaced();
    for (Placed& placed : placed_)
        if (placed.renamed) {
            placed.stored = from_.Find(placed.renamedFrom);
            if (placed.stored && !placed.held)
                placed.flags = placed.stored->body.flags;
        }
    if (!file_) {
        if (changedAny_ && restart_)
            restart_();
        changedAny_ = false;
        at_ = {};
        encoding_ = from_.Encoding();
        file_ = std::make_unique<SafeReplace>(path, kNotebookReplace);
        if (!BeginNotebookFile(*file_, path, encoding_)) {
            file_.reset();
            return false;
        }
    }
    StoredTextReader texts(from_);
    writeRest(texts);
    // A text that could not be read has been reported: the old file stays, nothing more said.
    if (readFailed_) {
        file_.reset();
        return false;
    }
    if (writeError_)
        errno = writeError_;
    const bool replaced = FinishNotebookFile(*file_, path, at_.storable);
    file_.reset();
    return replaced;
}

} // namespace lfb
