#include "store/NotebookRewrite.h"

#include "fileio/CopyRange.h"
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

void NotebookRewrite::AddKept(std::string name, TopicFlags flags, std::string_view storedText) {
    Add(std::move(name), flags, {});
    placed_.back().kept = storedText;
    placed_.back().isKept = true;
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
    const auto less = [](const Placed& a, const Placed& b) { return NameLess(a.name, b.name); };
    // Topics from a merged file come in name order already.
    if (!std::is_sorted(placed_.begin(), placed_.end(), less))
        std::sort(placed_.begin(), placed_.end(), less);
    sorted_ = true;
}

StoredNotebook::RecordSink& NotebookRewrite::NoteFrom() {
    noteOnly_ = true;
    return *this;
}

namespace {

// Runs of records shorter than this are copied through the program's memory: for a few
// records the kernel's copy costs more than it saves (at 16 KB as much, at 64 KB 0.75 of
// reading and writing them, measured on ext4).
constexpr std::size_t kKernelCopyRun = 64 * 1024;
// The new file goes to the disk in steps of this while it is written, not all at the sync.
constexpr std::uint64_t kWriteBehind = 1024 * 1024;

// The bytes of a record before its text as this program writes them (NotebookRecordHead).
std::size_t HeadSize(const StoredNotebook::Topic& topic) {
    return 2 + topic.name.size() + 6;
}

std::uint64_t RecordEnd(const StoredNotebook::Topic& topic) {
    return topic.body.textOffset + topic.body.textLength;
}

} // namespace

void NotebookRewrite::Begin(TextEncoding encoding) {
    if (noteOnly_) {
        asTheyLie_.clear();
        return;
    }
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
    file_->writer().writeBehind(kWriteBehind);
    const std::string_view start = NotebookFileStart(encoding);
    file_->writer().writeBinary(start.data(), start.size());
}

void NotebookRewrite::Take(const StoredNotebook::Topic& topic, std::string_view text) {
    if (noteOnly_) {
        // Older versions store other heads.
        asTheyLie_.push_back(from_.Version() >= kNotebookVersion && IsStoredForm(text));
        return;
    }
    if (!streaming_)
        return;
    bool moved = false;
    for (Placed& placed : placed_)
        if (placed.renamed && !placed.held && EqualNames(placed.renamedFrom, topic.name)) {
            placed.flags = topic.body.flags;
            placed.text.assign(text);
            placed.held = moved = true;
        }
    if (deferring_) {
        if (!moved) {
            defer(topic, text);
            return;
        }
        // The renamed topic, then the ones met before it.
        Placed& renamed = placed_[at_.placed++];
        at_.written = putStored(renamed.name, renamed.flags, renamed.text);
        writeDeferred();
        at_.topic += deferred_.size() + 1;
        deferred_.clear();
        deferring_ = false;
        streaming_ = streaming_ && at_.written;
        return;
    }
    // A topic renamed to an earlier place is not read yet. The only change: the topics up to
    // it wait for it; else Write goes on from here.
    if (!placedBefore(topic.name, nullptr)) {
        deferring_ = placed_.size() == 1;
        streaming_ = deferring_;
        if (deferring_)
            defer(topic, text);
        return;
    }
    if (!moved && at_.written)
        at_.written = putStored(topic.name, topic.body.flags, text);
    ++at_.topic;
    streaming_ = at_.written;
}

void NotebookRewrite::OutOfOrder() {
    // The topics are sorted after the reading: file order is no longer their order.
    noteOnly_ = false;
    asTheyLie_.clear();
    deferred_.clear();
    deferring_ = false;
    // The new file is written in name order from the start, once every name is known.
    file_.reset();
    streaming_ = false;
}

// Notes what a topic met before the renamed one will be written with: its text changed now, in
// the order of the pass, or as it lies in the old file.
void NotebookRewrite::defer(const StoredNotebook::Topic& topic, std::string_view text) {
    Deferred deferred;
    changedAny_ = changedAny_ || change_;
    if (change_ && change_(topic.name, text, changed_))
        deferred.text = changed_;
    else if (from_.Version() >= kNotebookVersion && IsStoredForm(text))
        deferred.asItLies = true;
    else
        deferred.text = StoredTextOf(text, encoding_);
    deferred_.push_back(std::move(deferred));
}

// Writes the topics met before the renamed one: long runs of those as they lie copied by the
// kernel, the rest read again through the window. Should the file no longer give them, the
// new file is dropped and Write starts over (and reports).
void NotebookRewrite::writeDeferred() {
    const std::vector<StoredNotebook::Topic>& topics = from_.Topics();
    StoredTextReader texts(from_);
    std::string_view record;
    for (std::size_t i = 0; at_.written && i < deferred_.size();) {
        const StoredNotebook::Topic& topic = topics[at_.topic + i];
        if (!deferred_[i].asItLies) {
            at_.written = put(topic.name, topic.body.flags, deferred_[i].text);
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < deferred_.size() && deferred_[end].asItLies &&
               topics[at_.topic + end].body.textOffset - HeadSize(topics[at_.topic + end]) ==
                   RecordEnd(topics[at_.topic + end - 1]))
            ++end;
        if (copyAsTheyLie(at_.topic + i, at_.topic + end)) {
            i = end;
            continue;
        }
        for (; at_.written && i < end; ++i) {
            const StoredNotebook::Topic& lying = topics[at_.topic + i];
            if (!texts.Read(lying, record, RecordEnd(topics[at_.topic + end - 1]))) {
                file_.reset();
                streaming_ = false;
                return;
            }
            at_.written = put(lying.name, lying.body.flags, record);
        }
    }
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
    // A text the caller keeps stays where it is until Write has returned.
    if (!topic.renamed)
        return topic.isKept ? put(topic.name, topic.flags, topic.kept, true)
                            : put(topic.name, topic.flags, topic.text);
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
                                 std::string_view& record, std::uint64_t limit) {
    if (texts.Read(topic, record, limit))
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

bool NotebookRewrite::put(const std::string& name, TopicFlags flags, std::string_view text,
                          bool lasting) {
    // The names come from the commands, which keep them within the format; one that is not
    // could not be read back, so the file is not replaced.
    if (!StorableName(name) || text.size() > kMaxTopicTextLength) {
        at_.storable = false;
        return false;
    }
    TextWriter& out = file_->writer();
    const NotebookRecordHead head(name, flags, text.size());
    out.writeBinary(head.data(), head.size());
    // A text that stays where it is until the file is done is not copied into the buffer.
    if (lasting)
        out.writeKept(text.data(), text.size());
    else
        out.writeBinary(text.data(), text.size());
    if (out.failed()) {
        writeError_ = errno;
        return false;
    }
    return true;
}

// One past the last of the records from `first` on that can be copied as they lie in one run:
// each right after the one before in the old file, none moved, none after a placed topic's
// place.
std::size_t NotebookRewrite::runAsTheyLie(std::size_t first) const {
    const std::vector<StoredNotebook::Topic>& topics = from_.Topics();
    if (change_ || asTheyLie_.size() != topics.size())
        return first;
    const Placed* next = at_.placed < placed_.size() ? &placed_[at_.placed] : nullptr;
    std::size_t end = first;
    for (; end < topics.size() && asTheyLie_[end]; ++end) {
        const StoredNotebook::Topic& topic = topics[end];
        if ((next && NameLess(next->name, topic.name)) ||
            std::find(moved_.begin(), moved_.end(), &topic) != moved_.end())
            break;
        if (end > first && topic.body.textOffset - HeadSize(topic) != RecordEnd(topics[end - 1]))
            break;
    }
    return end;
}

// Copies the records [first, end) as they lie inside the kernel. False when the run is too
// short or the kernel would not: the records are then copied one by one, which meets (and
// reports) a failure again.
bool NotebookRewrite::copyAsTheyLie(std::size_t first, std::size_t end) {
    const std::vector<StoredNotebook::Topic>& topics = from_.Topics();
    const std::uint64_t start = topics[first].body.textOffset - HeadSize(topics[first]);
    const std::uint64_t stop = RecordEnd(topics[end - 1]);
    if (!kernelCopy_ || stop - start < kKernelCopyRun)
        return false;
    TextWriter& out = file_->writer();
    if (!out.flush())
        return false;
    // In steps, so that the disk's writing starts while the rest is copied.
    const int to = out.descriptor();
    const off_t runStart = ::lseek(to, 0, SEEK_CUR);
    for (std::uint64_t at = start; kernelCopy_ && at < stop;) {
        const std::size_t step = static_cast<std::size_t>(std::min(stop - at, kWriteBehind));
        kernelCopy_ = CopyRange(from_.Descriptor(), at, step, to);
        at += step;
        if (kernelCopy_)
            out.sentBeside(step);
    }
    // Back to where the run began: it is copied record by record over what got written.
    if (!kernelCopy_ && runStart >= 0)
        ::lseek(to, runStart, SEEK_SET);
    return kernelCopy_;
}

// The stored topics from the first not yet written on, and the placed ones merged in where
// their names sort.
void NotebookRewrite::writeRest(StoredTextReader& texts) {
    const std::vector<StoredNotebook::Topic>& topics = from_.Topics();
    std::string_view record;
    while (at_.written && at_.topic < topics.size()) {
        const StoredNotebook::Topic& topic = topics[at_.topic];
        if (std::find(moved_.begin(), moved_.end(), &topic) != moved_.end()) {
            ++at_.topic;
            continue;
        }
        placedBefore(topic.name, &texts);
        const std::size_t end = at_.written ? runAsTheyLie(at_.topic) : at_.topic;
        if (end > at_.topic && copyAsTheyLie(at_.topic, end)) {
            at_.topic = end;
            continue;
        }
        // A short run goes record by record, all of it, so that it is not measured again; the
        // file is not read ahead past it, into what the kernel may copy next.
        const std::size_t last = std::max(end, at_.topic + 1);
        const std::uint64_t limit = end > at_.topic ? RecordEnd(topics[end - 1]) : UINT64_MAX;
        for (; at_.written && at_.topic < last; ++at_.topic)
            at_.written = readStored(texts, topics[at_.topic], record, limit) &&
                          putStored(topics[at_.topic].name, topics[at_.topic].body.flags, record);
    }
    for (; at_.written && at_.placed < placed_.size(); ++at_.placed)
        at_.written = putPlaced(placed_[at_.placed], &texts);
}

bool NotebookRewrite::Write(const std::string& path) {
    streaming_ = false;
    // Carried on from the reading only when it wrote to this path and nothing was placed since.
    if (file_ && (path != streamPath_ || !sorted_ || deferring_))
        file_.reset();
    sortPlaced();
    moved_.clear();
    for (Placed& placed : placed_)
        if (placed.renamed) {
            placed.stored = from_.Find(placed.renamedFrom);
            moved_.push_back(placed.stored);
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
        file_->writer().writeBehind(kWriteBehind);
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
