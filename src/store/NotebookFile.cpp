#include "store/NotebookFile.h"

#include "fileio/PosixFile.h"
#include "fileio/SafeReplace.h"
#include "fileio/TextFile.h"
#include "messages/Messages.h"
#include "store/NotebookFileTexts.h"
#include "store/NotebookRecords.h"
#include "store/StoredNotebook.h"
#include "store/WorkArea.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace lfb {

namespace {

constexpr std::size_t kSaveWriteBehind = 1024 * 1024;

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

// Each topic's text stays in the file, which the notebook keeps open, until the topic first
// needs a work file.
bool LoadTopics(Notebook& book, NotebookRecordReader& in) {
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
        NotebookRecordBody body;
        if (!in.ReadBody(body, nullptr))
            return false;
        const TopicFlags flags = in.HasSettings() ? body.flags : TopicFlags{};
        if (!book.topics.AddStoredTopic(topic, flags, body.textOffset, body.textLength)) {
            if (!book.topics.Failed())
                in.ReportDuplicate();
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
    const bool read = LoadTopics(book, in);
    // Even a failed read leaves its topics to discard with the file they point into.
    book.topics.SetStoredTexts(
        std::make_unique<NotebookFileTexts>(book, in.TakeDescriptor(), path));
    if (!read)
        return false;
    if (in.Version() == kNotebookVersion9043)
        book.changed = true;
    return true;
}

// The text of `entry` as the notebook file stores it, into `text`: from its work file, or from
// the record the notebook was read with (a view into the stored file's window, valid until the
// next read). `converted` holds the bytes of a text that is not stored as it is.
StoredTextStatus TextToStore(const Notebook& book, const TStringDict::Entry& entry,
                             std::string& converted, std::string_view& text) {
    if (!entry.spec.storedText) {
        StoredText stored = ReadStoredText(entry.spec.workPath, book.encoding);
        converted = std::move(stored.text);
        text = converted;
        return stored.status;
    }
    std::string_view record;
    if (!book.topics.ReadStoredRecord(entry, record))
        return StoredTextStatus::ReadError; // reported
    // A text as the program wrote it goes back as it is.
    if (StoresUnchanged(record)) {
        text = record;
    } else {
        converted = StoredTextOf(record, book.encoding);
        text = converted;
    }
    return StoredTextStatus::Read;
}

// Opens the file being written for reading, so that the texts of the topics that have no work
// file can be read from it once it has replaced the old one.
FileDescriptor ReaderOf(const SafeReplace& file) {
    return OpenFile(file.tempPath(), O_RDONLY);
}

bool Save(Notebook& book, const std::string& path) {
    SafeReplace file(path, kNotebookReplace);
    if (!BeginNotebookFile(file, path, book.encoding))
        return false;
    TextWriter& out = file.writer();
    // The disk writes each megabyte while the next is made, so that the sync before the
    // rename has little left to wait for.
    out.writeBehind(kSaveWriteBehind);
    std::uint64_t written = NotebookFileStart(book.encoding).size();
    const std::vector<TStringDict::Entry*> entries = book.topics.SortedEntries();
    if (book.topics.Failed())
        return false;
    std::vector<TStringDict::NewRecord> moved;
    moved.reserve(entries.size());
    std::string converted;

    bool storable = true;
    for (TStringDict::Entry* entry : entries) {
        const std::string& name = entry->name;
        // The dictionary's names come from the commands, which keep them within the format;
        // one that is not could not be read back, so the file is not replaced.
        if (!StorableName(name)) {
            storable = false;
            break;
        }
        const TopicFlags flags = entry->spec.flags;
        std::string_view text;
        const StoredTextStatus status = TextToStore(book, *entry, converted, text);
        switch (status) {
        case StoredTextStatus::Read:
            break;
        case StoredTextStatus::Missing:
            Report(msg::TopicNotFoundWarning, ShownName(name, book.encoding));
            break;
        case StoredTextStatus::ReadError:
            if (!entry->spec.storedText)
                ReportSystem(msg::UnableToRead, ShownPath(entry->spec.workPath));
            return false;
        }
        const NotebookRecordHead head(name, flags, text.size());
        out.writeBinary(head.data(), head.size());
        written += head.size();
        if (entry->spec.storedText)
            moved.push_back({entry, written, static_cast<std::uint16_t>(text.size())});
        out.writeBinary(text.data(), text.size());
        written += text.size();
        if (out.failed())
            break;
    }
    // Opened before the commit, which gives its name to the new file.
    FileDescriptor saved = storable && !out.failed() ? ReaderOf(file) : FileDescriptor();
    if (!FinishNotebookFile(file, path, storable && (out.failed() || saved.valid())))
        return false;
    // The reader holds the file now at the path: no second look-up of the path.
    book.onDisk = IdentityOf(saved.get());
    // The topics still without work files now read their texts from the new file.
    book.topics.MoveStoredTexts(
        std::make_unique<NotebookFileTexts>(book, std::move(saved), file.path()), moved);
    return true;
}

} // namespace

bool BeginNotebookFile(SafeReplace& file, const std::string& path, TextEncoding encoding) {
    if (!file.begin()) {
        ReportSystem(msg::CannotOpenForWriting, kNotebookFileKind, ShownPath(path));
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
        ShowError(kBackupNotReplacedMessage, ShownPath(file.backupPath()), ShownPath(path));
    } else if (!storable) {
        Report(msg::WriteError, kNotebookFileKind, ShownPath(path));
    } else {
        ReportSystem(msg::WriteError, kNotebookFileKind, ShownPath(path));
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

bool LoadRemainingTopics(Notebook& book, const std::string& path,
                         const std::vector<std::string>& gone) {
    try {
        std::unordered_set<JString, JStringHash> skipped;
        for (const std::string& name : gone) {
            skipped.insert(JString(name));
            book.topics.NoteGoneFromStoredFile(name);
        }
        NotebookRecordReader in;
        if (!in.Open(path, book.owner))
            return false;
        book.encoding = in.Encoding();
        std::string topic;
        bool read = true;
        for (bool more = true; more && read;) {
            switch (in.ReadName(topic)) {
            case NotebookRecordReader::Next::End:
                more = false;
                continue;
            case NotebookRecordReader::Next::Failed:
                read = false;
                continue;
            case NotebookRecordReader::Next::Record:
                break;
            }
            NotebookRecordBody body;
            read = in.ReadBody(body, nullptr);
            if (!read || skipped.contains(JString(topic)))
                continue;
            if (book.topics.Contains(topic)) {
                book.topics.NoteInStoredFile(topic);
                continue;
            }
            const TopicFlags flags = in.HasSettings() ? body.flags : TopicFlags{};
            read = book.topics.AddStoredTopic(topic, flags, body.textOffset, body.textLength);
            if (!read && !book.topics.Failed())
                in.ReportDuplicate();
        }
        book.topics.SetStoredTexts(
            std::make_unique<NotebookFileTexts>(book, in.TakeDescriptor(), path));
        return read;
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
