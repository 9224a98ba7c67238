// Merge: every topic's identifying line, name and text into one text file, which replaces the
// output file (kept as its .BAK) only once it is complete on disk. Also the identifying lines.
#include "store/ImportMerge.h"

#include "fileio/PosixFile.h"
#include "fileio/SafeReplace.h"
#include "fileio/TextFile.h"
#include "messages/Messages.h"
#include "platform/Cp1252.h"
#include "store/TopicNameText.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace lfb {

std::string& MergeIdLine() {
    static std::string line;
    return line;
}

std::string& ImportIdLine() {
    static std::string line;
    return line;
}

namespace {

constexpr std::size_t kCopyBlock = 65536;

// True when `n` bytes are a text as the program writes work files: every line end CR LF, no
// other CR, no Ctrl-Z. Reading such bytes in text mode and writing them back in text mode
// gives the same bytes.
bool IsCrLfText(const char* p, std::size_t n) {
    if (std::memchr(p, kCtrlZ, n))
        return false;
    const char* end = p + n;
    std::size_t lineEnds = 0, crs = 0;
    for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '\n', end - q))); ++q) {
        if (q == p || q[-1] != '\r')
            return false;
        ++lineEnds;
    }
    for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '\r', end - q))); ++q)
        ++crs;
    return crs == lineEnds;
}

// The whole file at `path` when it holds less than a block; nothing when it is larger (or
// cannot be read to its end), so that memory never grows with a topic's size.
std::optional<std::size_t> ReadSmallFile(const std::string& path, char* block, bool& opened) {
    const FileDescriptor fd = OpenFile(path, O_RDONLY);
    opened = fd.valid();
    if (!opened)
        return std::nullopt;
    const ssize_t n = ReadUpTo(fd.get(), block, kCopyBlock);
    if (n < 0 || static_cast<std::size_t>(n) == kCopyBlock)
        return std::nullopt;
    return static_cast<std::size_t>(n);
}

// The merged file's text in its encoding: the notebook's bytes, or UTF-8. Every byte of
// Windows-1252 is one character, so any piece converts on its own.
class MergedText {
public:
    MergedText(TextWriter& out, TextFileEncoding encoding) : out_(out), encoding_(encoding) {}

    void write(std::string_view text) {
        const std::string_view bytes = encoded(text);
        out_.write(bytes.data(), bytes.size());
    }
    // Bytes already in text-mode form (CR LF line ends), written as they are.
    void writeBinary(std::string_view text) {
        const std::string_view bytes = encoded(text);
        out_.writeBinary(bytes.data(), bytes.size());
    }
    TextWriter& writer() { return out_; }

private:
    std::string_view encoded(std::string_view text) {
        if (encoding_ == TextFileEncoding::AsStored)
            return text;
        converted_ = AnsiToUtf8(text);
        return converted_;
    }

    TextWriter& out_;
    TextFileEncoding encoding_;
    std::string converted_;
};

// Copies a work file's text to `out` as text-mode reading and writing would; a text that does
// not end in a line end gets one. A small work file in the program's own CR LF form, which is
// nearly every one, is copied byte for byte; any other goes through the text-mode reader.
bool CopyWorkFile(const std::string& workPath, MergedText& out, char* block) {
    bool opened = false;
    if (const auto n = ReadSmallFile(workPath, block, opened); n && IsCrLfText(block, *n)) {
        out.writeBinary(std::string_view(block, *n));
        if (*n > 0 && block[*n - 1] != '\n')
            out.write("\n");
        return true;
    }
    if (!opened)
        return false;
    TextReader in;
    if (!in.open(workPath))
        return false;
    char last = '\n';
    while (const std::size_t n = in.read(block, kCopyBlock)) {
        out.write(std::string_view(block, n));
        last = block[n - 1];
    }
    if (last != '\n')
        out.write("\n");
    return true;
}

// A record's text as its work file would be merged (CopyWorkFile of the work file opening
// the notebook makes): what text-mode reading gives, CRs dropped and ended at a Ctrl-Z, with a
// line end after a last line without one.
void CopyRecordText(std::string_view record, MergedText& out, std::string& cleaned) {
    if (record.empty())
        record = " ";
    if (HoldsTextModeChanges(record)) {
        cleaned.clear();
        for (const char c : record) {
            if (c == kCtrlZ)
                break;
            if (c != '\r')
                cleaned.push_back(c);
        }
        record = cleaned;
    }
    out.write(record);
    if (!record.empty() && record.back() != '\n')
        out.write("\n");
}

// The topics a merge writes: their names in order, and each text copied to the file.
struct MergeSource {
    TextEncoding encoding; // the notebook's
    std::size_t count;
    std::function<std::string_view(std::size_t)> name;
    // False when the text cannot be read: a warning goes in its place.
    std::function<bool(std::size_t, MergedText&)> copyText;
};

// False (reported) when a name would break the merged file.
bool NamesFitMergedFile(const MergeSource& topics) {
    for (std::size_t i = 0; i < topics.count; ++i) {
        if (NameBreaksMergedFile(topics.name(i))) {
            BusyPause pause;
            ShowError(kNameBreaksMergeMessage, OneLineName(ShownName(topics.name(i), topics.encoding)));
            return false;
        }
    }
    return true;
}

// How the merged file is made: named beside the output as it is written (the program's
// merge, whose signals end it through its own handlers), or without a name until it is in
// place (lfb, which an interrupt simply ends: nothing may be left behind).
enum class MergedFileKind { Named, Unnamed };

bool BeginMergedFile(SafeReplace& file, const std::string& outputPath, MergedFileKind kind) {
    if (kind == MergedFileKind::Unnamed ? file.beginUnnamed() : file.begin()) {
        // The text is made while the bytes made before it go to the file.
        file.writer().writeInBackground();
        return true;
    }
    const int error = errno;
    BusyPause pause;
    ShowSystemError(error, LoadMessage(msg::CannotOpenForWriting), kTextFileKind,
                    ShownPath(outputPath));
    return false;
}

// The merged file's text: a UTF-8 notebook's text is UTF-8 already.
TextFileEncoding MergedEncoding(TextEncoding notebook, TextFileEncoding encoding) {
    return notebook == TextEncoding::Utf8 ? TextFileEncoding::AsStored : encoding;
}

void WriteTopicStart(MergedText& out, const std::string& idLine, std::string_view name) {
    out.write(idLine);
    out.write("\n");
    out.write(name);
    out.write("\n");
}

// Puts the written file in place; false (reported) when it could not be written.
bool CommitMergedFile(SafeReplace& file, const std::string& outputPath, MergedFileKind kind) {
    if (file.writer().failed() ||
        !(kind == MergedFileKind::Unnamed ? file.commitUnnamed() : file.commit())) {
        const int error = errno;
        file.abandon();
        BusyPause pause;
        if (file.backupInTheWay())
            ShowError(kBackupNotReplacedMessage, ShownPath(file.backupPath()),
                      ShownPath(outputPath));
        else
            ShowSystemError(error, LoadMessage(msg::WriteError), kTextFileKind,
                            ShownPath(outputPath));
        return false;
    }
    return true;
}

bool WriteMergedFile(const MergeSource& topics, const std::string& outputPath,
                     const std::string& idLine, TextFileEncoding encoding, MergedFileKind kind) {
    if (!NamesFitMergedFile(topics))
        return false;
    SafeReplace file(outputPath);
    if (!BeginMergedFile(file, outputPath, kind))
        return false;
    MergedText out(file.writer(), MergedEncoding(topics.encoding, encoding));
    for (std::size_t i = 0; i < topics.count; ++i) {
        if (out.writer().failed())
            break;
        WriteTopicStart(out, idLine, topics.name(i));
        if (!topics.copyText(i, out)) {
            const std::string shortName = ShortenedName(std::string(topics.name(i)));
            out.write(LoadMessage(msg::TopicNotFoundWarning, shortName));
            BusyPause pause;
            ShowError(LoadMessage(msg::TopicNotFoundWarning),
                      ShownName(topics.name(i), topics.encoding));
        }
    }
    return CommitMergedFile(file, outputPath, kind);
}

} // namespace

bool MergeTopics(Notebook& book, const std::string& outputPath, const std::string& idLine,
                 TextFileEncoding encoding) {
    const std::vector<TStringDict::Entry*> topics = book.topics.SortedEntries();
    if (book.topics.Failed())
        return false;
    const std::unique_ptr<char[]> block(new (std::nothrow) char[kCopyBlock]);
    if (!block) {
        BusyPause pause;
        ShowError(LoadMessage(msg::NoMemory));
        return false;
    }
    // A topic with a work file (edited since it was read) is copied from there; any other from
    // its record in the notebook file, making no work file.
    std::string_view record;
    std::string cleaned;
    return WriteMergedFile({book.encoding, topics.size(),
                            [&](std::size_t i) { return std::string_view(topics[i]->name); },
                            [&](std::size_t i, MergedText& out) {
                                const TStringDict::Entry& topic = *topics[i];
                                if (!topic.spec.storedText)
                                    return CopyWorkFile(topic.spec.workPath, out, block.get());
                                if (!book.topics.ReadStoredRecord(topic, record))
                                    return false;
                                CopyRecordText(record, out, cleaned);
                                return true;
                            }},
                           outputPath, idLine, encoding, MergedFileKind::Named);
}

bool MergeTopics(const StoredNotebook& book, const std::string& outputPath,
                 const std::string& idLine, TextFileEncoding encoding) {
    const std::vector<StoredNotebook::Topic>& topics = book.Topics();
    StoredTextReader texts(book);
    std::string cleaned;
    return WriteMergedFile(
        {book.Encoding(), topics.size(), [&](std::size_t i) { return std::string_view(topics[i].name); },
         [&](std::size_t i, MergedText& out) {
             std::string_view record;
             if (!texts.Read(topics[i], record))
                 return false;
             CopyRecordText(record, out, cleaned);
             return true;
         }},
        outputPath, idLine, encoding, MergedFileKind::Unnamed);
}

} // namespace lfb

namespace lfb {

struct MergeStream::File {
    File(const std::string& path, TextEncoding notebook, TextFileEncoding encoding)
        : file(path), out(file.writer(), MergedEncoding(notebook, encoding)) {}
    SafeReplace file;
    MergedText out;
    std::string cleaned;
    int writeError = 0; // errno of the write that failed
};

MergeStream::MergeStream(std::string outputPath, std::string idLine, TextFileEncoding encoding)
    : outputPath_(std::move(outputPath)), idLine_(std::move(idLine)), encoding_(encoding) {}

MergeStream::~MergeStream() = default;

void MergeStream::Begin(TextEncoding encoding) {
    file_ = std::make_unique<File>(outputPath_, encoding, encoding_);
    // Unnamed until it is put in place: a question about an existing output, asked after the
    // reading, waits with nothing beside the output.
    if (file_->file.beginUnnamed())
        file_->file.writer().writeInBackground();
    else
        file_.reset();
}

void MergeStream::Take(const StoredNotebook::Topic& topic, std::string_view text) {
    // A name the file cannot hold is reported by the merge before it writes anything.
    if (file_ && NameBreaksMergedFile(topic.name))
        file_.reset();
    if (!file_ || file_->out.writer().failed())
        return;
    WriteTopicStart(file_->out, idLine_, topic.name);
    CopyRecordText(text, file_->out, file_->cleaned);
    if (file_->out.writer().failed())
        file_->writeError = errno;
}

void MergeStream::OutOfOrder() {
    file_.reset();
}

bool MergeTopics(const StoredNotebook& book, const std::string& outputPath,
                 const std::string& idLine, TextFileEncoding encoding, MergeStream* streamed) {
    std::unique_ptr<MergeStream::File> file = streamed ? std::move(streamed->file_) : nullptr;
    if (file && (streamed->outputPath_ != outputPath || streamed->idLine_ != idLine ||
                 streamed->encoding_ != encoding))
        file.reset();
    if (!file)
        return MergeTopics(book, outputPath, idLine, encoding);
    if (file->writeError)
        errno = file->writeError;
    return CommitMergedFile(file->file, outputPath, MergedFileKind::Unnamed);
}

} // namespace lfb
