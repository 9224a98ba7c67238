// The commands on the links and texts of every topic: the link rewrite a rename offers, Links
// to This Topic, Find in Topics and Check Links (also a warning before Create Help).
#include "organizer/Organizer.h"

#include "helpgen/qt/HelpRtf.h"
#include "links/LinkRename.h"
#include "links/LinkReport.h"
#include "links/TextSearch.h"
#include "links/qt/FindInTopicsDialog.h"
#include "links/qt/TopicPlacesDialog.h"
#include "organizer/OpenTopicText.h"
#include "organizer/OrganizerTexts.h"
#include "organizer/TopicListBox.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/FindDialog.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>

namespace lfb {

using namespace organizer;

namespace {

constexpr const char* kLinkUpdateQuestion = "%u topics link to '%s'. Change their links to '%s'?";
constexpr const char* kLinkUpdateQuestionOne = "1 topic links to '%s'. Change its links to '%s'?";
constexpr const char* kLinksLeft =
    "The links in %u topics were left as they were: their texts would grow too long.";
constexpr const char* kLinksLeftOne =
    "The links in 1 topic were left as they were: its text would grow too long.";

QStringList PlaceRow(const std::string& topic, std::size_t line, const std::string& what,
                     TextEncoding encoding) {
    return {StoredTextToQString(topic, encoding), QString::number(line + 1),
            StoredTextToQString(what, encoding)};
}

// The line and column of byte `at` of `text` (lines end at LF).
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t at) {
    const std::string_view before = text.substr(0, at);
    const std::size_t lf = before.rfind('\n');
    const auto line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    return {line, lf == std::string_view::npos ? at : at - lf - 1};
}

// Where line `line` of `text` begins, or the end of the text.
std::size_t LineStart(std::string_view text, std::size_t line) {
    std::size_t at = 0;
    for (; line > 0 && at < text.size(); --line) {
        const std::size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos)
            return text.size();
        at = lf + 1;
    }
    return at;
}

} // namespace

OpenTopicText* TOrganizer::OpenTextOf(const std::string& workPath) const {
    return dynamic_cast<OpenTopicText*>(TopicEditorAt(workPath));
}

std::unique_ptr<TopicTexts> TOrganizer::CurrentTexts() {
    return std::make_unique<TopicTexts>(
        book_, [this](const std::string& workPath) -> std::optional<std::string> {
            if (const OpenTopicText* open = OpenTextOf(workPath))
                return open->CurrentText();
            return std::nullopt;
        });
}

OpenTopicText* TOrganizer::OpenForPlace(const std::string& topic) {
    const std::optional<std::string> stored = book_.topics.WorkPathOf(topic);
    if (!stored) {
        InfoBox(kBoxTitle, LoadMessage(message::CannotFind), ShownName(topic));
        return nullptr;
    }
    const std::string& path = *stored;
    OpenTopicByName(topic);
    // The place is shown in the frame, in front of the list it was chosen from.
    window()->raise();
    window()->activateWindow();
    return OpenTextOf(path);
}

void TOrganizer::ShowListOfPlaces(QWidget* list) {
    std::erase_if(listsOfPlaces_, [](const QPointer<QWidget>& p) { return p.isNull(); });
    listsOfPlaces_.emplace_back(list);
    list->show();
    list->raise();
    list->activateWindow();
}

void TOrganizer::CloseListsOfPlaces() {
    for (const QPointer<QWidget>& list : listsOfPlaces_)
        delete list.data();
    listsOfPlaces_.clear();
}

void TOrganizer::OpenPlace(const std::string& topic, std::size_t line, std::size_t column,
                           std::size_t length) {
    if (OpenTopicText* editor = OpenForPlace(topic))
        editor->SelectPlace(line, column, length);
}

// The text may have changed since the search read it: the match is looked for where it was,
// then after that, then from the top.
void TOrganizer::OpenMatch(const TopicMatch& match, const std::string& pattern,
                           bool caseSensitive) {
    OpenTopicText* editor = OpenForPlace(match.topic);
    if (!editor)
        return;
    const std::string text = editor->CurrentText();
    const TextFinder finder(pattern, caseSensitive, book_.encoding);
    std::size_t at = finder.FindFrom(text, LineStart(text, match.line) + match.column);
    if (at == std::string::npos)
        at = finder.FindFrom(text, 0);
    editor->SetFindText(pattern, caseSensitive);
    if (at == std::string::npos) {
        InfoBox(kBoxTitle, LoadMessage(message::CannotFind), MessageText(pattern, book_.encoding));
        return;
    }
    const auto [line, column] = LineAndColumn(text, at);
    editor->SelectPlace(line, column, pattern.size());
}

LinkRenamePlan TOrganizer::LinksToRename(const std::string& oldName, const std::string& newName) {
    // A name holding "]" cannot be named in markup: the links are left to the user.
    if (newName.find(kMarkupClose) != std::string::npos)
        return {};
    return PlanLinkRename(*CurrentTexts(), oldName);
}

void TOrganizer::OfferLinkUpdate(const LinkRenamePlan& plan, const std::string& newName) {
    if (plan.Count() == 0)
        return;
    const std::string& oldName = plan.oldName;
    const std::string question =
        plan.Count() == 1
            ? FormatCut(kMessageBufferSize, kLinkUpdateQuestionOne, ShownName(oldName),
                        ShownName(newName))
            : FormatCut(kMessageBufferSize, kLinkUpdateQuestion,
                        static_cast<unsigned>(plan.Count()), ShownName(oldName),
                        ShownName(newName));
    if (ui().messageBox(this, kBoxTitle, question, box::YesNo) != Answer::Yes)
        return;
    LinkRenameResult result;
    {
        BusyScope busy;
        result = ApplyLinkRename(book_, plan, newName,
                                 [this](const LinkRenamePlan::Topic& topic, std::string_view name) {
                                     OpenTopicText* editor = OpenTextOf(topic.where.workPath);
                                     return editor && editor->ReplaceSpans(topic.names, name);
                                 });
    }
    if (result.tooLong.size() == 1)
        InfoBox(kBoxTitle, kLinksLeftOne);
    else if (!result.tooLong.empty())
        InfoBox(kBoxTitle, kLinksLeft, static_cast<unsigned>(result.tooLong.size()));
}

void TOrganizer::LinksToTopic() {
    if (topicList_->SelectedCount() != 1)
        return;
    const std::string topic = topicList_->SelectedNames().front();
    std::vector<LinkingTopic> linking;
    {
        BusyScope busy;
        linking = TopicsLinkingTo(*CurrentTexts(), topic);
    }
    const QString name = StoredTextToQString(topic, book_.encoding);
    const QString caption =
        linking.size() == 1
            ? QStringLiteral("1 topic links to '%1'.").arg(name)
            : QStringLiteral("%1 topics link to '%2'.").arg(QString::number(linking.size()), name);
    auto* dialog =
        new TopicPlacesDialog(nullptr, QStringLiteral("Links to '%1'").arg(name), caption,
                              {QStringLiteral("Topic"), QStringLiteral("Links")});
    dialog->setObjectName(QStringLiteral("LinksToTopicDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    std::vector<QStringList> rows;
    for (const LinkingTopic& l : linking)
        rows.push_back({StoredTextToQString(l.topic, book_.encoding), QString::number(l.count)});
    dialog->SetRows(rows);
    connect(dialog, &TopicPlacesDialog::placeChosen, this, [this, linking](int row) {
        const LinkingTopic& l = linking.at(static_cast<std::size_t>(row));
        OpenPlace(l.topic, l.first.line, l.first.column, l.first.length);
    });
    ShowListOfPlaces(dialog);
}

void TOrganizer::FindInTopics() {
    if (!findInTopics_) {
        findInTopics_ = new FindInTopicsDialog(
            nullptr, [this] { return CurrentTexts(); }, findText_, findCaseSensitive_,
            kFindTextLimit, book_.encoding);
        connect(findInTopics_, &FindInTopicsDialog::matchChosen, this, &TOrganizer::OpenMatch);
    }
    ShowListOfPlaces(findInTopics_);
    findInTopics_->TextField()->setFocus();
}

std::vector<QStringList> TOrganizer::BrokenLinkRows(const std::vector<BrokenLink>& broken) const {
    std::vector<QStringList> rows;
    for (const BrokenLink& b : broken)
        rows.push_back(PlaceRow(b.topic, b.place.line, b.markup, book_.encoding));
    return rows;
}

TopicPlacesDialog* TOrganizer::BrokenLinksDialog(const std::vector<BrokenLink>& broken,
                                                 bool beforeHelp) {
    QString caption = broken.size() == 1
                          ? QStringLiteral("1 jump or reference names no topic of this notebook.")
                          : QStringLiteral("%1 jumps and references name no topic of this "
                                           "notebook.")
                                .arg(broken.size());
    if (beforeHelp)
        caption += QStringLiteral(" Create Help anyway?");
    auto* dialog = new TopicPlacesDialog(
        beforeHelp ? this : nullptr, QStringLiteral("Check Links"), caption,
        {QStringLiteral("Topic"), QStringLiteral("Line"), QStringLiteral("Markup")},
        beforeHelp ? TopicPlacesDialog::Buttons::ContinueOrStop : TopicPlacesDialog::Buttons::Close,
        QStringLiteral("&Create Help"));
    dialog->setObjectName(QStringLiteral("CheckLinksDialog"));
    dialog->SetRows(BrokenLinkRows(broken));
    return dialog;
}

void TOrganizer::CheckLinks() {
    std::vector<BrokenLink> broken;
    {
        BusyScope busy;
        broken = FindBrokenLinks(*CurrentTexts());
    }
    TopicPlacesDialog* dialog = BrokenLinksDialog(broken, false);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &TopicPlacesDialog::placeChosen, this, [this, broken](int row) {
        const BrokenLink& b = broken.at(static_cast<std::size_t>(row));
        OpenPlace(b.topic, b.place.line, b.place.column, b.place.length);
    });
    ShowListOfPlaces(dialog);
}

void TOrganizer::CreateHelpChecked() {
    if (CheckLinksBeforeHelp())
        CreateHelp(this, notebookName_, untitled_, book_.topics, book_.encoding);
}

// Help generation reads the work files, so the saved texts are checked. Choosing a place
// stops Create Help and opens it.
bool TOrganizer::CheckLinksBeforeHelp() {
    if (untitled_)
        return true; // Create Help asks for a saved notebook first
    std::vector<BrokenLink> broken;
    {
        BusyScope busy;
        TopicTexts saved(book_);
        broken = FindBrokenLinks(saved);
    }
    if (broken.empty())
        return true;
    TopicPlacesDialog* dialog = BrokenLinksDialog(broken, true);
    int chosen = -1;
    connect(dialog, &TopicPlacesDialog::placeChosen, dialog, [dialog, &chosen](int row) {
        chosen = row;
        dialog->reject();
    });
    const int result = ui().runDialog(dialog);
    delete dialog;
    if (chosen >= 0) {
        const BrokenLink& b = broken.at(static_cast<std::size_t>(chosen));
        OpenPlace(b.topic, b.place.line, b.place.column, b.place.length);
        return false;
    }
    return result == QDialog::Accepted;
}

} // namespace lfb
