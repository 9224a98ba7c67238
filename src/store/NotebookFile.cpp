#include "store/NotebookFile.h"

#include "fileio/PosixFile.h"
#include "fileio/SafeReplace.h"
#include "fileio/TextFile.h"
#include "messages/Messages.h"
#include "store/NotebookRecords.h"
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

void PutWord(TextWriter& out, std::size_t value) {
    const char b[2] = {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff)};
    out.writeBinary(b, 2);
}

bool LoadTopics(Notebook& book, NotebookRecordReader& in, char* text) {
    std::string topic;
    for (;;) {
        switch (in.ReadName(topic)) {
        case NotebookRecordReader::Next::End:
            return true;
        case NotebookRecordReader::Next::Failed:
            return false;
        case NotebookRecordReader::Next::Record:
            break;
        }
        const std::string workPath = NextWorkFileName(book);
        if (!book.topics.AddTopic(topic, workPath)) {
            if (!book.topics.Failed())
                in.ReportDuplicate();
            return false;
        }
        TextWriter work;
        if (!work.createExclusive(workPath)) {
            ReportSystem(msg::CannotCreateTemp);
            return false;
        }
        NotebookRecordBody body;
        if (!in.ReadBody(body, text)) {
            work.close();
            return false;
        }
        if (in.HasSettings())
            book.topics.SetTopicFlags(topic, body.wordWrap, body.autoIndent);
        if (body.textLength > 0)
            work.write(text, body.textLength);
        else
            work.write(&kEmptyTopicText, 1);
        if (!work.close()) {
            ReportSystem(msg::WriteError, LoadMessage(msg::KindTemporary), workPath);
            return false;
        }
    }
}

bool Load(Notebook& book, const std::string& path) {
    NotebookRecordReader in;
    if (!in.Open(path, book.owner))
        return false;
    book.onDisk = IdentityOf(in.Descriptor());
    const std::unique_ptr<char[]> text(new (std::nothrow) char[kMaxTopicTextLength]);
    if (!text) {
        Report(msg::NoMemory);
        return false;
    }
    if (!LoadTopics(book, in, text.get()))
        return false;
    if (in.Version() == kNotebookVersion9043)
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
    const std::unique_ptr<char[]> text(new (std::nothrow) char[kStoredTextBufferSize]);
    if (!text) {
        Report(msg::NoMemory);
        return false;
    }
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
        int wordWrap = 0, autoIndent = 1;
        book.topics.GetTopicFlags(name, wordWrap, autoIndent);
        const char* workPath = book.topics.WorkPathOf(name);
        std::size_t length = 0;
        switch (workPath ? ReadStoredText(workPath, text.get(), length)
                         : StoredTextStatus::Missing) {
        case StoredTextStatus::Read:
            break;
        case StoredTextStatus::Missing:
            Report(msg::TopicNotFoundWarning, ShortenedName(name));
            length = 0;
            break;
        case StoredTextStatus::ReadError:
            ReportSystem(msg::UnableToRead, workPath);
            return false;
        }
        PutWord(out, name.size());
        out.writeBinary(name.data(), name.size());
        PutWord(out, static_cast<std::uint16_t>(wordWrap));
        PutWord(out, static_cast<std::uint16_t>(autoIndent));
        PutWord(out, length);
        out.writeBinary(text.get(), length);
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

StoredTextStatus ReadStoredText(const std::string& workPath, char* buffer, std::size_t& length) {
    length = 0;
    TextReader reader;
    if (!reader.open(workPath))
        return StoredTextStatus::Missing;
    std::size_t n = reader.read(buffer, kStoredTextBufferSize);
    if (reader.failed()) {
        // A work file replaced by something other than a file (a folder) counts as missing.
        struct stat st;
        const bool isFile = ::stat(workPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        return isFile ? StoredTextStatus::ReadError : StoredTextStatus::Missing;
    }
    // Only a work file changed outside the program can be longer: keep what fits.
    n = std::min(n, kMaxTopicTextLength);
    // A text without a final line end gets CR LF where the format leaves room for it; a text
    // at the limit keeps every byte instead (it was stored that way and reads back the same).
    if (n > 0 && buffer[n - 1] != '\n') {
        if (n + 2 <= kMaxTopicTextLength)
            buffer[n++] = '\r';
        if (n + 1 <= kMaxTopicTextLength)
            buffer[n++] = '\n';
    }
    length = n;
    return StoredTextStatus::Read;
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
