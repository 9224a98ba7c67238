// The Organizer's commands over every topic with editors open: the link rewrite a rename
// offers, Links to This Topic, Find in Topics and Check Links (also before Create Help).
#include "EditingFixture.h"
#include "links/qt/FindInTopicsDialog.h"
#include "links/qt/TopicPlacesDialog.h"
#include "platform/qt/AnsiText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace lfb::test {
namespace {

class LinksInEditors : public EditingTest {
protected:
    TOrganizer* OpenLinkedBook() {
        return OpenBook({{"Setup", "how to set up\n"},
                         {"Guide", "read [~JUMP setup] first\nthen [~JUMP Setup up]\n"},
                         {"Index", "[~REF Setup] and [~REF Nowhere]\n"},
                         {"Other", "no links, a budget\n"}});
    }
    // Brings the Organizer forward (its commands go to the active child) and selects `name`.
    static void SelectTopic(TOrganizer* organizer, const std::string& name) {
        organizer->ActivateChild();
        TTopicListBox* list = organizer->TopicList();
        list->ClearSelection();
        list->Select(list->FindExact(name));
    }
    static std::string Selected(TTopicEditor* editor) {
        return QStringToAnsi(editor->Editor()->textCursor().selectedText());
    }
    // The lists are windows of their own, not the Organizer's children.
    template <class Dialog> Dialog* Find(TOrganizer*, const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<Dialog*>(w); d && d->objectName() == QLatin1StringView(name))
                return d;
        return nullptr;
    }
};

TEST_F(LinksInEditors, RenameRewritesLinksInOpenEditorsAsAnEditThatCanBeUndone) {
    TOrganizer* organizer = OpenLinkedBook();
    ASSERT_NE(organizer, nullptr);
    TTopicEditor* guide = Edit(organizer, "Guide");
    ASSERT_NE(guide, nullptr);
    const std::string guideFile = ReadBytes(WorkPath(organizer, "Guide"));
    SelectTopic(organizer, "Setup");
    ui.inputs.push_back("Install");
    ui.answers.push_back(Answer::Yes);
    Run(CommandId::RenameTopic);

    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "2 topics link to 'Setup'. Change their links to 'Install'?");
    EXPECT_EQ(ui.boxes[0].style, box::YesNo);
    EXPECT_EQ(guide->Editor()->Text(), "read [~JUMP Install] first\r\nthen [~JUMP Setup up]\r\n");
    EXPECT_TRUE(guide->Editor()->IsModified());
    EXPECT_EQ(ReadBytes(WorkPath(organizer, "Guide")), guideFile); // saved only when the user saves
    EXPECT_EQ(ReadBytes(WorkPath(organizer, "Index")), "[~REF Install] and [~REF Nowhere]\r\n");
    EXPECT_TRUE(organizer->IsChanged());

    guide->Editor()->undo();
    EXPECT_EQ(guide->Editor()->Text(), "read [~JUMP setup] first\r\nthen [~JUMP Setup up]\r\n");
}

TEST_F(LinksInEditors, RenameQuestionNamesOneLinkingTopicInTheSingular) {
    TOrganizer* organizer = OpenBook({{"Alpha", "text\n"}, {"Beta", "see [~REF Alpha]\n"}});
    SelectTopic(organizer, "Alpha");
    ui.inputs.push_back("Gamma");
    ui.answers.push_back(Answer::Yes);
    Run(CommandId::RenameTopic);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "1 topic links to 'Alpha'. Change its links to 'Gamma'?");
    EXPECT_EQ(ReadBytes(WorkPath(organizer, "Beta")), "see [~REF Gamma]\r\n");
}

TEST_F(LinksInEditors, RenameAnsweredNoLeavesTheLinks) {
    TOrganizer* organizer = OpenLinkedBook();
    TTopicEditor* guide = Edit(organizer, "Guide");
    const std::string index = ReadBytes(WorkPath(organizer, "Index"));
    SelectTopic(organizer, "Setup");
    ui.inputs.push_back("Install");
    ui.answers.push_back(Answer::No);
    Run(CommandId::RenameTopic);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_FALSE(guide->Editor()->IsModified());
    EXPECT_EQ(ReadBytes(WorkPath(organizer, "Index")), index);
    EXPECT_TRUE(organizer->Book().topics.Contains("Install"));

    // No question for a topic nothing links to, nor for a name markup cannot hold.
    SelectTopic(organizer, "Other");
    ui.inputs.push_back("Others");
    Run(CommandId::RenameTopic);
    SelectTopic(organizer, "Install");
    ui.inputs.push_back("Set]up");
    Run(CommandId::RenameTopic);
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(organizer->Book().topics.Contains("Set]up"));
    EXPECT_EQ(ReadBytes(WorkPath(organizer, "Index")), index);
}

TEST_F(LinksInEditors, LinksToThisTopicOpensTheFirstMarkupSelected) {
    TOrganizer* organizer = OpenLinkedBook();
    TTopicEditor* other = Edit(organizer, "Other");
    other->Editor()->SetText("unsaved\r\nhere [~jump SETUP]\r\n");
    SelectTopic(organizer, "Setup");
    Run(CommandId::LinksToTopic);
    auto* dialog = Find<TopicPlacesDialog>(organizer, "LinksToTopicDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->RowCount(), 3);
    EXPECT_EQ(dialog->Caption()->text(), QStringLiteral("3 topics link to 'Setup'."));
    EXPECT_EQ(dialog->List()->topLevelItem(0)->text(0), QStringLiteral("Guide"));
    EXPECT_EQ(dialog->List()->topLevelItem(1)->text(0), QStringLiteral("Index"));
    EXPECT_EQ(dialog->List()->topLevelItem(2)->text(0), QStringLiteral("Other"));
    emit dialog->placeChosen(0);
    TTopicEditor* guide = ActiveEditor();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->TopicName(), "Guide");
    EXPECT_EQ(Selected(guide), "[~JUMP setup]");
    emit dialog->placeChosen(2);
    EXPECT_EQ(Selected(other), "[~jump SETUP]");
}

TEST_F(LinksInEditors, FindInTopicsCoversUnsavedTextsAndFindNextGoesOn) {
    TOrganizer* organizer = OpenLinkedBook();
    TTopicEditor* other = Edit(organizer, "Other");
    other->Editor()->SetText("a BUDGET\r\nnone\r\nbudget again\r\n");
    organizer->ActivateChild();
    Run(CommandId::FindInTopics);
    auto* dialog = Find<FindInTopicsDialog>(organizer, "FindInTopicsDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->TextField()->setText(QStringLiteral("budget"));
    dialog->Start();
    while (dialog->RunSlice()) {
    }
    ASSERT_EQ(dialog->Results().size(), 2u);
    EXPECT_EQ(dialog->List()->topLevelItem(1)->text(1), QStringLiteral("3"));
    EXPECT_EQ(dialog->List()->topLevelItem(1)->text(2), QStringLiteral("budget again"));

    emit dialog->placeChosen(0);
    EXPECT_EQ(ActiveEditor(), other);
    EXPECT_EQ(Selected(other), "BUDGET");
    EXPECT_EQ(other->Editor()->CaretByte(), 2u);
    Run(CommandId::EditFindNext);
    EXPECT_EQ(Selected(other), "budget");
    EXPECT_EQ(other->Editor()->CaretByte(), std::string("a BUDGET\r\nnone\r\n").size());
}

// In a UTF-8 notebook a letter beyond a-z matches in either case too, as the editor's own
// Find Next matches it.
TEST_F(LinksInEditors, FindInTopicsFoldsEveryLetterOfAUtf8Notebook) {
    TOrganizer* organizer =
        OpenBook({{"\xC3\x84rger", "\xC3\x84rger mit \xC3\x96len\n"},
                  {"Notiz", "kein \xC3\x84RGER\nnur \xC3\xA4rger\n"}},
                 "U.LFB", TextEncoding::Utf8);
    ASSERT_NE(organizer, nullptr);
    Run(CommandId::FindInTopics);
    auto* dialog = Find<FindInTopicsDialog>(organizer, "FindInTopicsDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->TextField()->setText(QString::fromUtf8("\xC3\xA4rger"));
    dialog->Start();
    while (dialog->RunSlice()) {
    }
    ASSERT_EQ(dialog->Results().size(), 3u);
    EXPECT_EQ(dialog->List()->topLevelItem(0)->text(2), QString::fromUtf8("kein \xC3\x84RGER"));
    EXPECT_EQ(dialog->List()->topLevelItem(2)->text(0), QString::fromUtf8("\xC3\x84rger"));

    emit dialog->placeChosen(0);
    TTopicEditor* notiz = ActiveEditor();
    ASSERT_NE(notiz, nullptr);
    EXPECT_EQ(notiz->Editor()->textCursor().selectedText(), QString::fromUtf8("\xC3\x84RGER"));
    EXPECT_EQ(notiz->Editor()->CaretByte(), 5u);
    Run(CommandId::EditFindNext);
    EXPECT_EQ(notiz->Editor()->textCursor().selectedText(), QString::fromUtf8("\xC3\xA4rger"));
}

// The caption counts the topics that hold the lines found, out of the topics searched.
TEST_F(LinksInEditors, FindInTopicsCountsTheTopicsThatHoldTheLines) {
    TOrganizer* organizer = OpenLinkedBook();
    Run(CommandId::FindInTopics);
    auto* dialog = Find<FindInTopicsDialog>(organizer, "FindInTopicsDialog");
    ASSERT_NE(dialog, nullptr);
    const struct {
        const char* text;
        const char* caption;
    } cases[] = {
        {"setup", "3 lines found in 2 of 4 topics."}, // both lines of Guide, Index
        {"up", "4 lines found in 3 of 4 topics."},    // and Setup's "set up"
        {"first", "1 line found in 1 of 4 topics."},
        {"nothing like it", "No line found in 4 topics."},
    };
    for (const auto& c : cases) {
        dialog->TextField()->setText(QLatin1StringView(c.text));
        dialog->Start();
        while (dialog->RunSlice()) {
        }
        EXPECT_EQ(dialog->Caption()->text(), QLatin1StringView(c.caption)) << c.text;
    }
}

// The list says where a line was when it was searched; choosing it after the text changed
// selects the match where it is now, and a topic deleted since is reported.
TEST_F(LinksInEditors, ResultsOfTextsThatChangedSince) {
    TOrganizer* organizer = OpenLinkedBook();
    Run(CommandId::FindInTopics);
    auto* dialog = Find<FindInTopicsDialog>(organizer, "FindInTopicsDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->TextField()->setText(QStringLiteral("first"));
    dialog->Start();
    while (dialog->RunSlice()) {
    }
    ASSERT_EQ(dialog->Results().size(), 1u);
    TTopicEditor* guide = Edit(organizer, "Guide");
    guide->Editor()->SetText("new line\r\nread it first\r\n");
    emit dialog->placeChosen(0);
    EXPECT_EQ(Selected(guide), "first");
    EXPECT_EQ(guide->Editor()->CaretByte(), std::string("new line\r\nread it ").size());

    guide->Editor()->SetText("gone\r\n");
    emit dialog->placeChosen(0);
    EXPECT_EQ(ui.texts(), Texts{"Can not find 'first' !"});
}

TEST_F(LinksInEditors, CheckLinksListsBrokenLinksAndOpensTheirPlace) {
    TOrganizer* organizer = OpenLinkedBook();
    Run(CommandId::CheckLinks);
    auto* dialog = Find<TopicPlacesDialog>(organizer, "CheckLinksDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->RowCount(), 2);
    EXPECT_EQ(dialog->Caption()->text(),
              QStringLiteral("2 jumps and references name no topic of this notebook."));
    EXPECT_EQ(dialog->List()->topLevelItem(0)->text(2), QStringLiteral("[~JUMP Setup up]"));
    EXPECT_EQ(dialog->List()->topLevelItem(1)->text(0), QStringLiteral("Index"));
    emit dialog->placeChosen(1);
    ASSERT_NE(ActiveEditor(), nullptr);
    EXPECT_EQ(Selected(ActiveEditor()), "[~REF Nowhere]");
}

TEST_F(LinksInEditors, TheListsGoWithTheirOrganizer) {
    TOrganizer* organizer = OpenLinkedBook();
    Run(CommandId::FindInTopics);
    Run(CommandId::CheckLinks);
    QPointer<QWidget> find = Find<FindInTopicsDialog>(organizer, "FindInTopicsDialog");
    QPointer<QWidget> check = Find<TopicPlacesDialog>(organizer, "CheckLinksDialog");
    ASSERT_TRUE(find && check);
    EXPECT_EQ(find->parentWidget(), nullptr);
    Run(CommandId::CloseChild);
    Settle();
    EXPECT_TRUE(find.isNull());
    EXPECT_TRUE(check.isNull());
}

// The program ends when its frame closes and no other window shows: the lists must be gone
// when the close returns, not only after the deferred deletes.
TEST_F(LinksInEditors, ClosingTheFrameClosesTheListsAtOnce) {
    TOrganizer* organizer = OpenLinkedBook();
    Run(CommandId::FindInTopics);
    SelectTopic(organizer, "Setup");
    Run(CommandId::LinksToTopic);
    Run(CommandId::CheckLinks);
    const QPointer<QWidget> lists[] = {Find<FindInTopicsDialog>(organizer, "FindInTopicsDialog"),
                                       Find<TopicPlacesDialog>(organizer, "LinksToTopicDialog"),
                                       Find<TopicPlacesDialog>(organizer, "CheckLinksDialog")};
    for (const QPointer<QWidget>& list : lists)
        ASSERT_TRUE(list && list->isVisible());
    ASSERT_TRUE(frame->close());
    for (const QPointer<QWidget>& list : lists)
        EXPECT_TRUE(list.isNull() || !list->isVisible());
}

// A link that names no topic makes the help writers stop at it, but the user may still go on
// after the list (the list is a warning); choosing a row or Cancel stops before the dialog.
TEST_F(LinksInEditors, CreateHelpWarnsOfBrokenLinksFirst) {
    TOrganizer* organizer = OpenLinkedBook();
    int listed = 0;
    ui.dialogs.push_back([&](QDialog* d) {
        listed = static_cast<TopicPlacesDialog*>(d)->RowCount();
        return int(QDialog::Rejected);
    });
    Run(CommandId::CreateHelp);
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(ui.dialogsRun, 1); // stopped: the help dialog did not run

    ui.dialogs.push_back([](QDialog*) { return int(QDialog::Accepted); });
    Run(CommandId::CreateHelp);
    EXPECT_EQ(ui.dialogsRun, 3); // the warning, then the help dialog
    (void)organizer;
}

} // namespace
} // namespace lfb::test
