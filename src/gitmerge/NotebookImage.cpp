#include "gitmerge/NotebookImage.h"

#include "fileio/PosixFile.h"
#include "fileio/SafeReplace.h"
#include "store/NotebookFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

namespace lfb {

namespace {

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
    bool atEnd() const { return pos_ >= bytes_.size(); }
    bool word(std::uint16_t& w) {
        if (bytes_.size() - pos_ < 2)
            return false;
        w = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes_[pos_]) |
                                       (static_cast<unsigned char>(bytes_[pos_ + 1]) << 8));
        pos_ += 2;
        return true;
    }
    bool take(std::size_t n, std::string& out) {
        if (bytes_.size() - pos_ < n)
            return false;
        out.assign(bytes_.substr(pos_, n));
        pos_ += n;
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

void PutWord(std::string& out, std::size_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

std::string FoldedName(std::string_view name) {
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldCase);
    return folded;
}

} // namespace

std::optional<NotebookImage> ParseNotebook(std::string_view bytes) {
    ByteReader in(bytes);
    NotebookImage book;
    if (!in.word(book.version) ||
        (book.version != kNotebookVersion && book.version != kNotebookVersion9044 &&
         book.version != kNotebookVersion9043))
        return std::nullopt;
    std::unordered_set<std::string> seen;
    for (;;) {
        std::uint16_t nameLength = 0;
        // As the program reads it: the data ends at the file's end or at an empty name.
        if (!in.word(nameLength) || nameLength == 0)
            return book;
        TopicImage topic;
        if (nameLength > kMaxTopicNameLength || !in.take(nameLength, topic.name) ||
            topic.name.find('\0') != std::string::npos ||
            !seen.insert(FoldedName(topic.name)).second)
            return std::nullopt;
        // Settings cut off by the end of the file keep their defaults.
        if (book.version != kNotebookVersion9043) {
            in.word(topic.flags.wordWrap);
            if (book.version == kNotebookVersion)
                in.word(topic.flags.autoIndent);
        }
        std::uint16_t textLength = 0;
        in.word(textLength);
        if (textLength > kMaxTopicTextLength || !in.take(textLength, topic.text))
            return std::nullopt;
        book.topics.push_back(std::move(topic));
    }
}

std::optional<NotebookImage> ReadNotebookImage(const std::string& path, int& errorNumber) {
    errorNumber = 0;
    const FileDescriptor fd = OpenRegularFile(path);
    std::string bytes;
    // Read into room made once for the whole file.
    if (const std::optional<FileIdentity> id = fd ? IdentityOf(fd.get()) : std::nullopt; id)
        bytes.reserve(static_cast<std::size_t>(id->size));
    if (!fd || !ReadToEnd(fd.get(), bytes)) {
        errorNumber = errno ? errno : EIO;
        return std::nullopt;
    }
    return ParseNotebook(bytes);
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
    std::string word;
    const auto putWord = [&](std::size_t value) {
        word.clear();
        PutWord(word, value);
        put(word.data(), word.size());
    };
    putWord(kNotebookVersion);
    for (const TopicImage* t : sorted) {
        putWord(t->name.size());
        put(t->name.data(), t->name.size());
        putWord(t->flags.wordWrap);
        putWord(t->flags.autoIndent);
        putWord(t->text.size());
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
