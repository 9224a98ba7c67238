/*
 * Reads a notebook file in one pass that notes each topic's name and where its text lies, and
 * fetches or converts the texts later. Open drives the pass through readRecords, which rejects
 * equal names and feeds an optional sink, then leaves the topics sorted so that Find can search
 * them by halves. Texts come either from the bytes the reader kept in memory or from the still
 * open file, at the offsets noted during the pass. The free functions at the end work on a
 * record's bytes alone: one gives the form a work file takes, the others tell or produce the form
 * a saved notebook takes.
 */
#include "store/StoredNotebook.h"

#include "fileio/FileWindow.h"
#include "fileio/TextFile.h"
#include "store/JString.h"
#include "store/NotebookFile.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <unordered_set>

namespace lfb {

namespace {

// The set of names read so far, as indexes into the topics, compared as names compare.
struct NameAt {
    // The set holds indexes, so the vector may reallocate while it grows; the topics must not be
    // reordered while such a set is in use, which is why sorting waits until readRecords is done.
    const std::vector<StoredNotebook::Topic>* topics;
    std::size_t operator()(std::size_t i) const { return FoldedNameHash((*topics)[i].name); }
    bool operator()(std::size_t a, std::size_t b) const {
        return EqualNames((*topics)[a].name, (*topics)[b].name);
    }
};

bool ByName(const StoredNotebook::Topic& a, const StoredNotebook::Topic& b) {
    return NameLess(a.name, b.name);
}

} // namespace

bool StoredNotebook::Open(const std::string& path, QWidget* owner, NotebookReadOptions options,
                          RecordSink* sink) {
    // Drops what an earlier Open left, so a failure here cannot show the former notebook's topics.
    // After a failure in the middle of the records, the topics read up to then stay in the list.
    topics_.clear();
    identity_.reset();
    if (!reader_.Open(path, owner, options))
        return false;
    identity_ = IdentityOf(reader_.Descriptor());
    if (sink)
        sink->Begin(reader_.Encoding());
    if (!readRecords(sink))
        return false;
    // The program writes its notebooks in name order; another order is put right here.
    if (!std::is_sorted(topics_.begin(), topics_.end(), ByName))
        std::sort(topics_.begin(), topics_.end(), ByName);
    return true;
}

bool StoredNotebook::readRecords(RecordSink* sink) {
    // While the names come in order, as the program writes them, an equal name can only be
    // the one before; from the first name out of order on, every name goes into a set.
    const NameAt nameAt{&topics_};
    std::unordered_set<std::size_t, NameAt, NameAt> seen(0, nameAt, nameAt);
    bool inOrder = true;
    for (;;) {
        Topic topic;
        switch (reader_.ReadName(topic.name)) {
        case NotebookRecordReader::Next::End:
            return true;
        case NotebookRecordReader::Next::Failed:
            return false;
        case NotebookRecordReader::Next::Record:
            break;
        }
        // The name has to be in the vector before it can be checked, since the set hashes and
        // compares by index; the body is filled in place afterwards.
        topics_.push_back(std::move(topic));
        const std::size_t last = topics_.size() - 1;
        bool duplicate = false;
        // For names A, C, B, C the third is not after C: indexes 0 and 1 go into the set, then 2.
        // The fourth, index 3, meets an equal name at index 1 and is the duplicate. For A, A the
        // neighbours are equal, which settles it without the set.
        if (inOrder && last > 0 && !NameLess(topics_[last - 1].name, topics_[last].name)) {
            duplicate = EqualNames(topics_[last - 1].name, topics_[last].name);
            inOrder = false;
            for (std::size_t i = 0; i < last; ++i)
                seen.insert(i);
            if (sink)
                sink->OutOfOrder();
        }
        // From here on insert does both jobs: it records the name and, by refusing it, tells that
        // an equal one was read before.
        if (!inOrder)
            duplicate = duplicate || !seen.insert(last).second;
        if (duplicate) {
            reader_.ReportDuplicate();
            return false;
        }
        std::string_view text;
        if (!reader_.ReadBody(topics_.back().body, sink ? &text : nullptr))
            return false;
        if (sink)
            sink->Take(topics_.back(), text);
    }
}

// Relies on the name order Open leaves. lower_bound gives the first topic not less than the name,
// which may be a later name, hence the check for equality.
const StoredNotebook::Topic* StoredNotebook::Find(std::string_view name) const {
    const auto it =
        std::lower_bound(topics_.begin(), topics_.end(), name,
                         [](const Topic& t, std::string_view n) { return NameLess(t.name, n); });
    return it != topics_.end() && EqualNames(it->name, name) ? &*it : nullptr;
}

bool StoredNotebook::ReadRecordText(const Topic& topic, std::string& bytes) const {
    if (InMemory()) {
        bytes.assign(RecordTextInMemory(topic));
        return true;
    }
    bytes.resize(topic.body.textLength);
    return ReadAtLeast(reader_.Descriptor(), bytes.data(), bytes.size(), bytes.size(),
                       topic.body.textOffset) >= 0;
}

StoredTextReader::StoredTextReader(const StoredNotebook& book) : book_(book) {}

// With the file in memory the view points straight into it, and neither the window nor `limit`
// plays a part.
bool StoredTextReader::Read(const StoredNotebook::Topic& topic, std::string_view& record,
                            std::uint64_t limit) {
    if (book_.InMemory()) {
        record = book_.RecordTextInMemory(topic);
        return true;
    }
    return window_.Read(book_.reader_.Descriptor(), topic.body.textOffset, topic.body.textLength,
                        record, limit);
}

// Two scans with memchr: find_first_of would look each byte up in the set instead.
bool HoldsTextModeChanges(std::string_view text) {
    return std::memchr(text.data(), '\r', text.size()) ||
           std::memchr(text.data(), kCtrlZ, text.size());
}

bool IsStoredForm(std::string_view record) {
    return !record.empty() && record.back() == '\n' && !HoldsTextModeChanges(record);
}

// "a\nb" becomes "a\r\nb". A CR already in the record is kept, so "a\r\n" comes out with two CRs
// before the LF.
std::string WorkFileBytes(std::string_view record) {
    if (record.empty())
        return " ";
    std::string out;
    // Room for one line end in 32 bytes; a text of shorter lines just makes the string grow.
    out.reserve(record.size() + record.size() / 32);
    for (const char c : record) {
        if (c == '\n')
            out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

bool StoresUnchanged(std::string_view record) {
    return !record.empty() && record.size() <= kMaxTopicTextLength && record.back() == '\n' &&
           !std::memchr(record.data(), '\r', record.size()) &&
           !std::memchr(record.data(), kCtrlZ, record.size());
}

std::string StoredTextOf(std::string_view record, TextEncoding encoding) {
    if (StoresUnchanged(record))
        return std::string(record);
    // An empty record takes the same path as its work file, which holds one space; it ends up as
    // the space and a line end.
    if (record.empty())
        record = " ";
    std::string text;
    text.reserve(std::min(record.size(), kMaxTopicTextLength) + 2);
    // CRs are dropped before the length is counted, so a record longer than the limit may still
    // fit whole.
    for (const char c : record) {
        if (c == kCtrlZ)
            break;
        if (c == '\r')
            continue;
        text.push_back(c);
        // One byte past the limit shows whether the cut falls inside a character.
        if (text.size() > kMaxTopicTextLength) {
            text.resize(CharacterBoundary(text, kMaxTopicTextLength, encoding));
            break;
        }
    }
    if (!text.empty() && text.back() != '\n') {
        // The second test sees the length after the CR was added. Two bytes below the limit both
        // fit; one byte below it only the LF does; at the limit neither is added and the text ends
        // without a line end.
        if (text.size() + 2 <= kMaxTopicTextLength)
            text.push_back('\r');
        if (text.size() + 1 <= kMaxTopicTextLength)
            text.push_back('\n');
    }
    return text;
}

} // namespace lfb
