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
            book.topics.SetTopicFlags(topic, body.flags);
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
    book.encoding = in.Encoding();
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
    SafeReplace file(path, kNotebookReplace);
    if (!BeginNotebookFile(file, path, book.encoding))
        return false;
    TextWriter& out = file.writer();
    const std::vector<std::string> names = book.topics.SortedNames();
    if (book.topics.Failed())
        return false;

    bool storable = true;
    for (const std::string& name : names) {
        // The dictionary's names come from the commands, which keep them within the format;
        // one that is not could not be read back, so the file is not replaced.
        if (!StorableName(name)) {
            storable = false;
            break;
        }
        const TopicFlags flags = book.topics.GetTopicFlags(name).value_or(TopicFlags{});
        const std::optional<std::string> workPath = book.topics.WorkPathOf(name);
        const StoredText stored =
            workPath ? ReadStoredText(*workPath, book.encoding) : StoredText{};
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
        const NotebookRecordHead head(name, flags, stored.text.size());
        out.writeBinary(head.data(), head.size());
        out.writeBinary(stored.text.data(), stored.text.size());
        if (out.failed())
            break;
    }
    if (!FinishNotebookFile(file, path, storable))
        return false;
    book.onDisk = IdentityOf(file.path());
    return true;
}

} // namespace

bool BeginNotebookFile(SafeReplace& file, const std::string& path, TextEncoding encoding) {
    if (!file.begin()) {
        ReportSystem(msg::CannotOpenForWriting, kNotebookFileKind, path);
        return false;
    }
    const std::string_view start = NotebookFileStart(encoding);
    file.writer().writeBinary(start.data(), start.size());
    return true;
}

bool FinishNotebookFile(SafeReplace& file, const std::string& path, bool storable) {
    if (storable && !file.writer().failed() && file.commit())
        return true;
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

bool StorableName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxTopicNameLength;
}

StoredText ReadStoredText(const std::string& workPath, TextEncoding encoding) {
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
    // Only a work file changed outside the program can be longer: keep the characters that
    // fit.
    if (text.size() > kMaxTopicTextLength)
        text.resize(CharacterBoundary(text, kMaxTopicTextLength, encoding));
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
    return ChangedSince(book.onDisk, path);
}

bool ChangedSince(const std::optional<FileIdentity>& read, const std::string& path) {
    if (!read)
        return false;
    const std::optional<FileIdentity> now = IdentityOf(path);
    // A notebook removed meanwhile loses nothing when it is saved again.
    return now && *now != *read;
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
