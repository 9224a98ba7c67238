#include "store/NotebookFile.h"

#include "fileio/PosixFile.h"
#include "fileio/SafeReplace.h"
#include "fileio/TextFile.h"
#include "messages/Messages.h"
#include "store/WorkArea.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace lfb {

namespace {

constexpr int kMsgOldVersion = 74;
constexpr int kMsgNotRecognized = 75;
constexpr int kMsgCorrupted = 76;
constexpr int kMsgDuplicateTopic = 77;
constexpr const char* kQuestionTitle = "LeafBooks";
constexpr std::size_t kReadBufferSize = 256 * 1024;
constexpr char kEmptyTopicText = ' ';

template <class... Args> void Report(int message, const Args&... args) {
    BusyPause pause;
    ShowError(LoadMessage(message), args...);
}

// For a failure the system reported: its reason (errno, taken first) goes with the message.
template <class... Args> void ReportSystem(int message, const Args&... args) {
    const int error = errno;
    BusyPause pause;
    ShowSystemError(error, LoadMessage(message), args...);
}

// Buffered reads of the notebook file; each topic's text comes out in one read.
class NotebookReader {
public:
    explicit NotebookReader(FileDescriptor fd)
        : fd_(std::move(fd)), buf_(new char[kReadBufferSize]) {}

    // Up to `n` bytes; fewer only at the end of the file or after a read error.
    std::size_t read(char* out, std::size_t n) {
        std::size_t got = 0;
        while (got < n) {
            if (pos_ == end_ && !fill())
                break;
            const std::size_t span = std::min(n - got, end_ - pos_);
            std::memcpy(out + got, buf_.get() + pos_, span);
            pos_ += span;
            got += span;
        }
        return got;
    }
    // False when fewer than two bytes are left.
    bool readWord(std::uint16_t& word) {
        unsigned char b[2];
        if (read(reinterpret_cast<char*>(b), 2) != 2)
            return false;
        word = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
        return true;
    }

private:
    bool fill() {
        const ssize_t n = ReadSome(fd_.get(), buf_.get(), kReadBufferSize);
        if (n <= 0)
            return false;
        pos_ = 0;
        end_ = static_cast<std::size_t>(n);
        return true;
    }

    FileDescriptor fd_;
    std::unique_ptr<char[]> buf_;
    std::size_t pos_ = 0, end_ = 0;
};

void PutWord(TextWriter& out, std::size_t value) {
    const char b[2] = {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff)};
    out.writeBinary(b, 2);
}

bool IsOldVersion(std::uint16_t version) {
    return version == kNotebookVersion9043 || version == kNotebookVersion9044;
}

bool LoadTopics(Notebook& book, const std::string& path, NotebookReader& in, std::uint16_t version,
                char* text) {
    char name[kMaxTopicNameLength];
    for (;;) {
        std::uint16_t nameLength = 0;
        if (!in.readWord(nameLength) || nameLength == 0)
            return true;
        // A NUL cannot be part of a name: the name would end early, and an empty one would
        // be written back as the end of the data, losing every topic after it.
        if (nameLength > kMaxTopicNameLength || in.read(name, nameLength) != nameLength ||
            std::memchr(name, '\0', nameLength)) {
            Report(kMsgCorrupted, path);
            return false;
        }
        const std::string topic(name, nameLength);
        const std::string workPath = NextWorkFileName(book);
        if (!book.topics.AddTopic(topic, workPath)) {
            if (!book.topics.Failed())
                Report(kMsgDuplicateTopic, path);
            return false;
        }
        // Settings cut off by the end of the file keep their defaults.
        TopicFlags flags;
        if (version != kNotebookVersion9043) {
            in.readWord(flags.wordWrap);
            if (version == kNotebookVersion)
                in.readWord(flags.autoIndent);
            book.topics.SetTopicFlags(topic, flags);
        }

        TextWriter work;
        if (!work.createExclusive(workPath)) {
            ReportSystem(msg::CannotCreateTemp);
            return false;
        }
        std::uint16_t textLength = 0;
        in.readWord(textLength);
        if (textLength > kMaxTopicTextLength || in.read(text, textLength) != textLength) {
            work.close();
            Report(kMsgCorrupted, path);
            return false;
        }
        if (textLength > 0)
            work.write(text, textLength);
        else
            work.write(&kEmptyTopicText, 1);
        if (!work.close()) {
            ReportSystem(msg::WriteError, LoadMessage(msg::KindTemporary), workPath);
            return false;
        }
    }
}

bool Load(Notebook& book, const std::string& path) {
    // Only a regular file is read, so that a pipe or a device can neither block the program
    // nor feed it without end.
    FileDescriptor fd = OpenRegularFile(path);
    if (!fd) {
        ReportSystem(msg::OpenError, kNotebookFileKind, path);
        return false;
    }
    book.onDisk = IdentityOf(fd.get());
    NotebookReader in(std::move(fd));
    std::uint16_t version = 0;
    in.readWord(version);
    if (IsOldVersion(version)) {
        BusyPause pause;
        if (AskYesNoCancel(book.owner, kQuestionTitle, LoadMessage(kMsgOldVersion)) != Answer::Yes)
            return false;
    } else if (version != kNotebookVersion) {
        Report(kMsgNotRecognized, path);
        return false;
    }
    const std::unique_ptr<char[]> text(new (std::nothrow) char[kMaxTopicTextLength]);
    if (!text) {
        Report(msg::NoMemory);
        return false;
    }
    if (!LoadTopics(book, path, in, version, text.get()))
        return false;
    if (version == kNotebookVersion9043)
        book.changed = true;
    return true;
}

bool Save(Notebook& book, const std::string& path) {
    // A notebook the user linked somewhere is saved where the link points, and stays linked.
    SafeReplace file(path, SafeReplace::Options{.followLink = true});
    if (!file.begin()) {
        ReportSystem(msg::CannotOpenForWriting, kNotebookFileKind, path);
        return false;
    }
    TextWriter& out = file.writer();
    PutWord(out, kNotebookVersion);
    const std::vector<std::string> names = book.topics.SortedNames();
    if (book.topics.Failed())
        return false;

    bool storable = true;
    for (const std::string& name : names) {
        // The dictionary's names come from the commands, which keep them within the format;
        // one that is not could not be read back, so the file is not replaced.
        if (name.empty() || name.size() > kMaxTopicNameLength) {
            storable = false;
            break;
        }
        const TopicFlags flags = book.topics.GetTopicFlags(name).value_or(TopicFlags{});
        const std::optional<std::string> workPath = book.topics.WorkPathOf(name);
        const StoredText stored = workPath ? ReadStoredText(*workPath) : StoredText{};
        switch (stored.status) {
        case StoredTextStatus::Read:
            break;
        case StoredTextStatus::Missing:
            Report(msg::TopicNotFoundWarning, ShortenedName(name));
            break;
        case StoredTextStatus::ReadError:
            ReportSystem(msg::UnableToRead, *workPath);
            return false;
        }
        PutWord(out, name.size());
        out.writeBinary(name.data(), name.size());
        PutWord(out, flags.wordWrap);
        PutWord(out, flags.autoIndent);
        PutWord(out, stored.text.size());
        out.writeBinary(stored.text.data(), stored.text.size());
        if (out.failed())
            break;
    }
    if (!storable || out.failed() || !file.commit()) {
        if (file.backupInTheWay()) {
            BusyPause pause;
            ShowError(kBackupNotReplacedMessage, file.backupPath(), path);
        } else if (!storable) {
            Report(msg::WriteError, kNotebookFileKind, path);
        } else {
            ReportSystem(msg::WriteError, kNotebookFileKind, path);
        }
        return false;
    }
    book.onDisk = IdentityOf(file.path());
    return true;
}

} // namespace

StoredText ReadStoredText(const std::string& workPath) {
    StoredText stored;
    TextReader reader;
    if (!reader.open(workPath))
        return stored;
    // One byte more than fits tells a text that is too long.
    std::string& text = stored.text;
    char piece[4096];
    while (text.size() <= kMaxTopicTextLength) {
        const std::size_t want = std::min(sizeof piece, kMaxTopicTextLength + 1 - text.size());
        const std::size_t got = reader.read(piece, want);
        text.append(piece, got);
        if (got < want)
            break;
    }
    if (reader.failed()) {
        text.clear();
        // A work file replaced by something other than a file (a folder) counts as missing.
        struct stat st;
        const bool isFile = ::stat(workPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        stored.status = isFile ? StoredTextStatus::ReadError : StoredTextStatus::Missing;
        return stored;
    }
    // Only a work file changed outside the program can be longer: keep what fits.
    if (text.size() > kMaxTopicTextLength)
        text.resize(kMaxTopicTextLength);
    // A text without a final line end gets CR LF where the format leaves room for it; a text
    // at the limit keeps every byte instead (it was stored that way and reads back the same).
    if (!text.empty() && text.back() != '\n') {
        if (text.size() + 2 <= kMaxTopicTextLength)
            text += '\r';
        if (text.size() + 1 <= kMaxTopicTextLength)
            text += '\n';
    }
    stored.status = StoredTextStatus::Read;
    return stored;
}

bool ChangedOnDisk(const Notebook& book, const std::string& path) {
    if (!book.onDisk)
        return false;
    const std::optional<FileIdentity> now = IdentityOf(path);
    // A notebook removed meanwhile loses nothing when it is saved again.
    return now && *now != *book.onDisk;
}

bool LoadNotebook(Notebook& book, const std::string& path) {
    try {
        return Load(book, path);
    } catch (const std::bad_alloc&) {
        Report(msg::NoMemory);
        return false;
    }
}

bool SaveNotebook(Notebook& book, const std::string& path) {
    try {
        return Save(book, path);
    } catch (const std::bad_alloc&) {
        Report(msg::NoMemory);
        return false;
    }
}

} // namespace lfb
