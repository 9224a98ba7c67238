// Topic transfer: the Organizer's response to topics dropped from another Organizer's list.
// Each topic arrives with its word wrap and auto indent settings and its text as its work file
// holds it (or would hold it, for a topic whose text is still only in its notebook file), in the
// next numbered work file of this notebook. Between notebooks of different encodings the name
// and the text are converted, and a topic that cannot be is left out, with a message naming
// it. The source is never changed.
#include "organizer/Organizer.h"

#include "fileio/PosixFile.h"
#include "organizer/OrganizerTexts.h"
#include "organizer/TopicListBox.h"
#include "store/NotebookConversion.h"
#include "store/StoredNotebook.h"
#include "store/WorkArea.h"

#include <QElapsedTimer>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace lfb {

using namespace organizer;

namespace {

enum class CopyResult { Copied, CannotOpen, CannotCreate, CannotWrite, ReadReported };

// A byte copy of one work file (work files are plain text, never compressed) into a new one.
CopyResult CopyWorkFile(const std::string& from, const std::string& to) {
    const FileDescriptor in = OpenFile(from, O_RDONLY);
    if (!in)
        return CopyResult::CannotOpen;
    FileDescriptor out = OpenFile(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (!out)
        return CopyResult::CannotCreate;
    switch (CopyAll(in.get(), out.get())) {
    case CopyOutcome::ReadFailed:
        return CopyResult::CannotOpen;
    case CopyOutcome::WriteFailed:
        return CopyResult::CannotWrite;
    case CopyOutcome::Copied:
        break;
    }
    return out.close() ? CopyResult::Copied : CopyResult::CannotWrite;
}

// A new work file holding `bytes` as they are.
CopyResult WriteWorkBytes(const std::string& bytes, const std::string& to) {
    FileDescriptor out = OpenFile(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (!out)
        return CopyResult::CannotCreate;
    if (!WriteAll(out.get(), bytes.data(), bytes.size()))
        return CopyResult::CannotWrite;
    return out.close() ? CopyResult::Copied : CopyResult::CannotWrite;
}

// The text of a topic still only in its notebook file, written as its work file would hold it.
CopyResult WriteStoredText(const TStringDict& from, const TStringDict::Entry& entry,
                           const std::string& to) {
    std::string record;
    if (!from.ReadStoredRecord(entry, record))
        return CopyResult::ReadReported;
    return WriteWorkBytes(WorkFileBytes(record), to);
}

CopyResult CopyTopicText(const TStringDict& from, const TStringDict::Entry& entry,
                         const std::string& to) {
    return entry.spec.storedText ? WriteStoredText(from, entry, to)
                                 : CopyWorkFile(entry.spec.workPath, to);
}

// The text of the topic as its work file holds it (or would); false when it cannot be read
// (a stored record's failure reported, a work file's left to the caller).
bool ReadTopicText(const TStringDict& from, const TStringDict::Entry& entry, std::string& text) {
    if (entry.spec.storedText) {
        std::string record;
        if (!from.ReadStoredRecord(entry, record))
            return false;
        text = WorkFileBytes(record);
        return true;
    }
    const FileDescriptor in = OpenFile(entry.spec.workPath, O_RDONLY);
    return in && ReadToEnd(in.get(), text);
}

constexpr const char* kNotCopiedMessage = "%s\nIt was not copied.";

void ReportCopyFailure(CopyResult result, const std::string& from, const std::string& to) {
    const char* kind = LoadMessage(msg::KindTemporary);
    switch (result) {
    case CopyResult::CannotOpen:
        ShowError(LoadMessage(msg::OpenError), kind, ShownPath(from));
        break;
    case CopyResult::CannotCreate:
        ShowError(LoadMessage(msg::CreateError), kind, ShownPath(to));
        break;
    case CopyResult::CannotWrite:
        ShowError(LoadMessage(msg::WriteError), kind, ShownPath(to));
        break;
    case CopyResult::Copied:
    case CopyResult::ReadReported:
        break;
    }
}

} // namespace

void TOrganizer::DropTopics(TTopicListBox& source) {
    TOrganizer* from = source.Organizer();
    if (!from || from == this)
        return;
    const std::vector<int> selected = source.SelectedIndices();
    if (selected.empty())
        return;

    topicList_->SetRedraw(false);
    BusyScope busy;
    bool stop = false;
    QElapsedTimer sinceShown;
    for (std::size_t i = 0; i < selected.size() && !stop; ++i) {
        const std::string sourceName = source.NameAt(selected[i]);
        const TStringDict::Entry* sourceEntry = from->book_.topics.Find(sourceName);
        if (!sourceEntry)
            continue;
        // Copied: receiving a topic may ask a question, and the source may change meanwhile.
        TStringDict::Entry sourceTopic = *sourceEntry;
        // From a notebook of the other encoding the topic comes converted, or not at all.
        std::optional<std::string> converted;
        if (from->book_.encoding != book_.encoding) {
            std::string text;
            if (!ReadTopicText(from->book_.topics, sourceTopic, text)) {
                busy.pause();
                if (!sourceTopic.spec.storedText)
                    ShowError(LoadMessage(msg::OpenError), LoadMessage(msg::KindTemporary),
                              ShownPath(sourceTopic.spec.workPath));
                break;
            }
            TopicConversion topic =
                ConvertTopic(sourceName, text, from->book_.encoding, book_.encoding);
            if (!topic.ok()) {
                busy.pause();
                ShowError(kNotCopiedMessage,
                          ConversionFailureMessage(sourceName, from->book_.encoding, topic));
                busy.resume();
                continue;
            }
            sourceTopic.name = std::move(topic.name);
            converted = std::move(topic.text);
        }
        const std::string& name = sourceTopic.name;
        const std::string workPath = NextWorkFileName(book_);

        // A name this notebook has already is asked about; once replaced, it is added again.
        for (bool replaced = false;;) {
            if (book_.topics.AddTopic(name, workPath)) {
                if (!sinceShown.isValid() || sinceShown.hasExpired(kDropRepaintMs)) {
                    ShowDropProgress();
                    sinceShown.start();
                }
                stop = !ReceiveDroppedTopic(busy, from->book_.topics, sourceTopic, workPath,
                                            converted ? &*converted : nullptr);
                break;
            }
            if (book_.topics.Failed() || replaced)
                break; // out of memory (reported): on with the next topic
            busy.pause();
            const Answer answer = AskYesNoCancel(kBoxTitle, LoadMessage(message::ReplaceDropped),
                                                 ShownPath(notebookName_), ShownName(name));
            if (answer == Answer::Yes && ReplaceForDrop(name)) {
                replaced = true;
                busy.resume();
                continue;
            }
            if (answer == Answer::No)
                busy.resume();
            else
                stop = true; // Cancel, or a replacement that failed
            break;
        }
    }
    busy.pause();
    topicList_->SetRedraw(true);
}

bool TOrganizer::ReceiveDroppedTopic(BusyScope& busy, const TStringDict& from,
                                     const TStringDict::Entry& source,
                                     const std::string& workPath,
                                     const std::string* convertedText) {
    const std::string& name = source.name;
    book_.topics.SetTopicFlags(name, source.spec.flags);
    // A topic whose text did not arrive is not kept: an empty copy would pass for the real one.
    if (const CopyResult copied = convertedText ? WriteWorkBytes(*convertedText, workPath)
                                                : CopyTopicText(from, source, workPath);
        copied != CopyResult::Copied) {
        book_.topics.RemoveTopic(name);
        ::unlink(workPath.c_str());
        busy.pause();
        ReportCopyFailure(copied, source.spec.workPath, workPath);
        return false;
    }
    book_.changed = true;
    const int at = topicList_->AddName(name);
    topicList_->ClearSelection();
    topicList_->Select(at);
    return true;
}

bool TOrganizer::ReplaceForDrop(const std::string& name) {
    if (!book_.topics.Contains(name))
        return false;
    BusyScope busy;
    // A topic whose text is still only in the notebook file has no work file to delete.
    if (const std::optional<std::string> stored = book_.topics.MadeWorkPathOf(name)) {
        const std::string& path = *stored;
        if (TopicEditorAt(path)) {
            busy.pause();
            InfoBox(kBoxTitle, LoadMessage(message::EditedNoReplace), ShownName(name));
            return false;
        }
        // A work file that is gone already counts as deleted.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            busy.pause();
            ShowError(LoadMessage(msg::DeleteError), LoadMessage(msg::KindTemporary),
                      ShownPath(path));
            return false;
        }
    }
    book_.topics.RemoveTopic(name);
    // The line may differ from the dropped name in letter case.
    if (const int row = topicList_->FindName(name); row >= 0)
        topicList_->RemoveAt(row);
    book_.changed = true;
    return true;
}

void TOrganizer::ShowDropProgress() {
    topicList_->SetRedraw(true);
    FlushPaints(nullptr);
    topicList_->SetRedraw(false);
}

} // namespace lfb
