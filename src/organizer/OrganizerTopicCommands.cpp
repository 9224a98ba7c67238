// The commands on selected topics: New, Open, Delete, Rename, Find, Find Next and Select
// Topic.
#include "organizer/Organizer.h"

#include "fileio/TextFile.h"
#include "organizer/OrganizerTexts.h"
#include "organizer/SelectTopicDialog.h"
#include "organizer/TopicListBox.h"
#include "platform/qt/FindDialog.h"
#include "store/WorkArea.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <unistd.h>

namespace lfb {

using namespace organizer;

namespace {

// Capitals of a-z only, as topic names compare.
std::string Capitals(std::string text) {
    for (char& c : text)
        c = FoldCase(c);
    return text;
}

} // namespace

void TOrganizer::NewTopic() {
    std::optional<std::string> name =
        ui().inputStoredText(this, LoadMessage(message::AddTopicTitle),
                             LoadMessage(message::AddTopicPrompt), {}, kTopicNameLimit,
                             book_.encoding);
    if (!name || TrimRight(*name).empty())
        return;
    if (HasLineEnd(*name)) {
        InfoBox(kBoxTitle, kNameWithLineEnd);
        return;
    }
    // The focus goes to the editor once the frame is enabled again.
    if (MdiChildInterface* editor = AddNewTopic(*name))
        editor->Widget()->setFocus();
}

MdiChildInterface* TOrganizer::AddNewTopic(const std::string& name) {
    BusyScope busy;
    const std::string path = NextWorkFileName(book_);
    if (!book_.topics.AddTopic(name, path)) {
        busy.pause();
        if (!book_.topics.Failed())
            InfoBox(kBoxTitle, LoadMessage(message::TopicExists), ShownName(name));
        return nullptr;
    }
    book_.topics.SetTopicFlags(name, DefaultFlags());
    book_.changed = true;

    TextWriter file;
    if (!file.createExclusive(path)) {
        busy.pause();
        book_.topics.RemoveTopic(name);
        ShowError(LoadMessage(msg::CannotCreateTemp));
        return nullptr;
    }
    file.write(" ");
    if (!file.close()) {
        busy.pause();
        book_.topics.RemoveTopic(name);
        // A half-written work file belongs to no topic; leaving it would keep the work
        // directory from being removed.
        ::unlink(path.c_str());
        ShowError(LoadMessage(msg::WriteError), LoadMessage(msg::KindTemporary), ShownPath(path));
        return nullptr;
    }

    const int at = topicList_->AddName(name);
    topicList_->ClearSelection();
    topicList_->Select(at);
    return OpenEditor(name, path, defaultWordWrap_, defaultAutoIndent_);
}

void TOrganizer::OpenTopic() {
    const int selected = topicList_->SelectedCount();
    if (selected == 0)
        return;
    if (selected > 1) {
        InfoBox(kBoxTitle, LoadMessage(message::OpenOnlyOne));
        return;
    }
    OpenTopicByName(topicList_->SelectedNames().front());
}

void TOrganizer::DeleteTopic() {
    const std::vector<int> selected = topicList_->SelectedIndices();
    if (selected.empty())
        return;
    const Answer answer = selected.size() == 1
                              ? AskYesNoCancel(kBoxTitle, LoadMessage(message::DeleteOne),
                                               ShownName(topicList_->NameAt(selected.front())))
                              : AskYesNoCancel(kBoxTitle, LoadMessage(message::DeleteSelected));
    if (answer != Answer::Yes)
        return;

    topicList_->SetRedraw(false);
    BusyScope busy;
    auto stop = [&] {
        busy.pause();
        topicList_->SetRedraw(true);
    };
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const std::string topic = topicList_->NameAt(*it);
        // A topic whose text is still only in the notebook file has no work file to delete.
        if (const std::optional<std::string> stored = book_.topics.MadeWorkPathOf(topic)) {
            const std::string& path = *stored;
            if (TopicEditorAt(path)) {
                stop();
                InfoBox(kBoxTitle, LoadMessage(message::EditedNoDelete), ShownName(topic));
                return;
            }
            // A work file that is gone already counts as deleted.
            if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
                stop();
                ShowError(LoadMessage(msg::DeleteError), LoadMessage(msg::KindTemporary),
                          ShownPath(path));
                return;
            }
        }
        book_.topics.RemoveTopic(topic);
        topicList_->RemoveAt(*it);
        book_.changed = true;
    }
    stop();

    topicList_->ClearSelection();
    const int count = topicList_->Count();
    if (count > 0)
        topicList_->Select(std::min(selected.front(), count - 1));
}

void TOrganizer::RenameTopic() {
    const int selected = topicList_->SelectedCount();
    if (selected == 0)
        return;
    if (selected > 1) {
        InfoBox(kBoxTitle, LoadMessage(message::RenameOnlyOne));
        return;
    }
    const std::string oldName = topicList_->SelectedNames().front();
    const std::optional<std::string> stored = book_.topics.WorkPathOf(oldName);
    if (!stored)
        return;
    const std::string& path = *stored;
    if (TopicEditorAt(path)) {
        InfoBox(kBoxTitle, LoadMessage(message::EditedNoRename), ShownName(oldName));
        return;
    }

    std::optional<std::string> newName =
        ui().inputStoredText(this, LoadMessage(message::RenameTitle),
                             LoadMessage(message::RenamePrompt), oldName, kTopicNameLimit,
                             book_.encoding);
    if (!newName || TrimRight(*newName).empty())
        return;
    if (HasLineEnd(*newName)) {
        InfoBox(kBoxTitle, kNameWithLineEnd);
        return;
    }
    if (!book_.topics.RenameTopic(oldName, *newName)) {
        if (!book_.topics.Failed())
            InfoBox(kBoxTitle, LoadMessage(message::TopicExists), ShownName(*newName));
        return;
    }

    LinkRenamePlan links;
    {
        BusyScope busy;
        book_.changed = true;
        const int oldAt = topicList_->FindExact(oldName);
        if (oldAt >= 0)
            topicList_->RemoveAt(oldAt);
        const int at = topicList_->AddName(*newName);
        topicList_->ClearSelection();
        topicList_->Select(at);
        links = LinksToRename(oldName, *newName);
    }
    OfferLinkUpdate(links, *newName);
}

// --- Find ---------------------------------------------------------------------------------

void TOrganizer::Find() {
    FindDialog dialog(this, findText_, findCaseSensitive_, kFindTextLimit, book_.encoding);
    if (ui().runDialog(&dialog) != QDialog::Accepted)
        return;
    findText_ = dialog.Text();
    findCaseSensitive_ = dialog.CaseSensitive();
    if (findText_.empty())
        return;
    FlushPaints(nullptr);
    Search();
}

void TOrganizer::FindNext() {
    if (findText_.empty())
        Find();
    else
        Search();
}

void TOrganizer::Search() {
    const int count = topicList_->Count();
    if (count == 0)
        return;
    std::vector<int> selected = topicList_->SelectedIndices();
    if (selected.size() != 1) {
        topicList_->ClearSelection();
        topicList_->Select(0);
        selected = {0};
    }
    const std::string pattern = findCaseSensitive_ ? findText_ : Capitals(findText_);
    for (int i = selected.front() + 1; i < count; ++i) {
        const std::string text =
            findCaseSensitive_ ? topicList_->NameAt(i) : Capitals(topicList_->NameAt(i));
        if (text.find(pattern) != std::string::npos) {
            topicList_->ClearSelection();
            topicList_->Select(i);
            return;
        }
    }
    InfoBox(kBoxTitle, LoadMessage(message::CannotFind), MessageText(findText_, book_.encoding));
}

} // namespace lfb

namespace lfb {

void TOrganizer::SelectTopic() {
    if (topicList_->Count() == 0)
        return;
    try {
        TSelectTopicDialog dialog(this, topicList_);
        ui().runDialog(&dialog);
    } catch (const std::bad_alloc&) {
        ShowError(LoadMessage(msg::NoMemory));
    }
}

} // namespace lfb
