// The print commands: Print Topic and Print All Topics.
#include "organizer/Organizer.h"

#include "organizer/OrganizerTexts.h"
#include "organizer/PrintTitles.h"
#include "organizer/TopicListBox.h"
#include "printing/PrintServices.h"
#include "printing/TopicSource.h"

#include <filesystem>

namespace lfb {

using namespace organizer;

namespace {

// An empty title becomes the notebook's name, as far as it fits.
void DefaultTitle(std::string& title, const std::string& notebookName) {
    if (title.empty())
        title = notebookName.substr(0, kPrintTitleCapacity);
}

// Asks for the printout's title in `title`; false when cancelled or left blank. The title
// kept is the trimmed answer, also when that is empty.
bool AskTitle(QWidget* owner, int dialogTitle, std::string& title, TextEncoding encoding) {
    std::optional<std::string> answer = ui().inputStoredText(
        owner, LoadMessage(dialogTitle), LoadMessage(message::PrintTitlePrompt), title,
        kPrintTitleInputLimit, encoding);
    if (!answer)
        return false;
    title = TrimRight(*answer);
    if (title.empty())
        return false;
    FlushPaints(owner);
    return true;
}

// Printing to a file goes beside the notebook by default.
std::string OutputFolder(const std::string& notebook, bool untitled) {
    return untitled ? std::string() : std::filesystem::path(notebook).parent_path().string();
}

} // namespace

std::string& PrintAllTitle() {
    static std::string title;
    return title;
}

std::string& PrintTopicTitle() {
    static std::string title;
    return title;
}

void TOrganizer::PrintAllTopics() {
    if (!CloseTopicEditors())
        return;
    std::string& title = PrintAllTitle();
    DefaultTitle(title, notebookName_);
    if (!AskTitle(this, message::PrintAllTitle, title, book_.encoding))
        return;
    const std::vector<std::string> names = book_.topics.SortedNames();
    if (book_.topics.Failed())
        return;
    PrintTopicList(this, title, title, NotebookTopicTexts(book_.topics), names, true,
                   OutputFolder(notebookName_, untitled_), book_.encoding);
}

void TOrganizer::PrintTopic() {
    if (!CloseTopicEditors())
        return;
    std::string& title = PrintTopicTitle();
    DefaultTitle(title, notebookName_);
    const std::vector<std::string> selected = topicList_->SelectedNames();
    if (selected.empty())
        return;
    const NotebookTopicTexts topics(book_.topics);
    if (selected.size() == 1) {
        PrintTopicList(this, selected.front(), {}, topics, selected, false,
                       OutputFolder(notebookName_, untitled_), book_.encoding);
        return;
    }
    if (!AskTitle(this, message::PrintSelectedTitle, title, book_.encoding))
        return;
    PrintTopicList(this, title, title, topics, selected, true,
                   OutputFolder(notebookName_, untitled_), book_.encoding);
}

} // namespace lfb
