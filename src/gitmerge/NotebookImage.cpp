#include "gitmerge/NotebookImage.h"

#include "fileio/SafeReplace.h"
#include "store/NotebookFile.h"
#include "store/NotebookRecords.h"

#include <algorithm>
#include <cerrno>

namespace lfb {

std::optional<NotebookImage> ReadNotebookImage(const std::string& path) {
    auto file = std::make_shared<StoredNotebook>();
    if (!file->Open(path, nullptr, {.wholeFile = true, .olderWithoutAsking = true}))
        return std::nullopt;
    NotebookImage book;
    book.version = file->Version();
    book.topics.reserve(file->Topics().size());
    for (const StoredNotebook::Topic& topic : file->Topics())
        book.topics.push_back({topic.name, topic.body.flags, file->RecordTextInMemory(topic)});
    book.file = std::move(file);
    return book;
}

TextEncoding MergedEncoding(const NotebookImage& ours, const NotebookImage& theirs) {
    return ours.Encoding() == theirs.Encoding() ? ours.Encoding() : TextEncoding::Utf8;
}

void ConvertImage(NotebookImage& book, TextEncoding to) {
    const TextEncoding from = book.Encoding();
    if (from == to)
        return;
    const auto in = [&](std::string_view text) {
        TextConversion c = ConvertText(text, from, to);
        return c.ok() ? book.Keep(std::move(c.text)) : text;
    };
    for (TopicImage& t : book.topics) {
        t.name = in(t.name);
        t.text = in(t.text);
    }
    book.version = NotebookVersionFor(to);
}

namespace {

// Hands the bytes of the notebook file, in pieces, to `put(data, size)`.
template <class Put> void PutNotebook(const NotebookImage& book, const Put& put) {
    std::vector<const TopicImage*> sorted;
    sorted.reserve(book.topics.size());
    for (const TopicImage& t : book.topics)
        sorted.push_back(&t);
    std::sort(sorted.begin(), sorted.end(),
              [](const TopicImage* a, const TopicImage* b) { return NameLess(a->name, b->name); });
    // A UTF-8 notebook stays one; every other is written as the current Windows-1252 version.
    const std::string_view start = NotebookFileStart(NotebookEncodingOf(book.version));
    put(start.data(), start.size());
    for (const TopicImage* t : sorted) {
        const NotebookRecordHead head(t->name, t->flags, t->text.size());
        put(head.data(), head.size());
        put(t->text.data(), t->text.size());
    }
}

} // namespace

std::string NotebookBytes(const NotebookImage& book) {
    std::string out;
    PutNotebook(book, [&](const char* data, std::size_t size) { out.append(data, size); });
    return out;
}

bool WriteNotebookImage(const NotebookImage& book, const std::string& path) {
    for (const TopicImage& t : book.topics) {
        // Anything the format cannot hold would not read back: the file is left as it was.
        if (t.name.empty() || t.name.size() > kMaxTopicNameLength ||
            t.text.size() > kMaxTopicTextLength) {
            errno = EINVAL;
            return false;
        }
    }
    SafeReplace file(path, SafeReplace::Options{.keepBackup = false});
    if (!file.begin())
        return false;
    // Straight into the file's buffer: a whole copy of a large notebook would cost as much as
    // the writing.
    PutNotebook(book,
                [&](const char* data, std::size_t size) { file.writer().writeBinary(data, size); });
    return file.commit();
}

} // namespace lfb
