// "Select Topic Beginning with...": the prefix search as the user types, OK and Cancel, the
// entry's limit and Help; run by the Organizer's command 150.
#include "OrganizerFixture.h"

#include "RecordingHelpViewer.h"
#include "organizer/SelectTopicDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace lfb::test {
namespace {

using Names = std::vector<std::string>;

class SelectTopicTest : public OrganizerTest {
protected:
    TOrganizer* OpenShown(const Topics& topics) {
        TOrganizer* organizer = Open(WriteNotebook("A.LFB", topics));
        organizer->resize(400, 300);
        organizer->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(organizer));
        return organizer;
    }

    // Runs command 150 with `drive` working the dialog; returns the dialog's result.
    int RunSelect(TOrganizer* organizer, std::function<void(TSelectTopicDialog&)> drive) {
        int result = -1;
        ui.dialogs.push_back([&](QDialog* dialog) {
            auto* select = dynamic_cast<TSelectTopicDialog*>(dialog);
            EXPECT_NE(select, nullptr);
            if (!select)
                return 0;
            drive(*select);
            result = select->result();
            return result;
        });
        EXPECT_TRUE(Run(organizer, CommandId::SelectTopic));
        return result;
    }

    static void Type(TSelectTopicDialog& d, const char* text) {
        QTest::keyClicks(d.Entry(), QString::fromLatin1(text));
    }
    static void Clear(TSelectTopicDialog& d) { d.Entry()->clear(); }
};

TEST_F(SelectTopicTest, EachChangeOfTheTextSelectsTheFirstTopicBeginningWithIt) {
    TOrganizer* organizer = OpenShown({{"Alpha", "1"}, {"beta", "2"}, {"Beta two", "3"}});
    TTopicListBox* list = organizer->TopicList();
    std::vector<Names> seen;
    RunSelect(organizer, [&](TSelectTopicDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Select Topic Beginning with..."));
        EXPECT_EQ(d.objectName(), QStringLiteral("SEARCHTOPIC"));
        Type(d, "b");
        seen.push_back(list->SelectedNames());
        Clear(d);
        Type(d, "BETA ");
        seen.push_back(list->SelectedNames());
        Clear(d);
        Type(d, "x");
        seen.push_back(list->SelectedNames());
        QTest::keyClick(d.Entry(), Qt::Key_Backspace);
        seen.push_back(list->SelectedNames()) /* empty text: the first line */;
        Type(d, "betaz");
        seen.push_back(list->SelectedNames());
        QTest::keyClick(d.Entry(), Qt::Key_Backspace);
        seen.push_back(list->SelectedNames()) /* back to the shorter text's match */;
        d.reject();
    });
    EXPECT_EQ(seen, (std::vector<Names>{{"beta"}, {"Beta two"}, {}, {"Alpha"}, {}, {"beta"}}));
}

TEST_F(SelectTopicTest, TheFoundLineBecomesTheTopLineSelectedAlone) {
    Topics topics;
    for (int i = 0; i < 200; ++i)
        topics.push_back({"t" + std::to_string(1000 + i), "x"});
    TOrganizer* organizer = OpenShown(topics);
    TTopicListBox* list = organizer->TopicList();
    SelectOnly(organizer, {3, 4, 5});
    RunSelect(organizer, [&](TSelectTopicDialog& d) {
        Type(d, "t108");
        EXPECT_EQ(list->SelectedNames(), Names{"t1080"});
        EXPECT_EQ(list->indexAt(QPoint(1, 1)).row(), 80) << "scrolled to the top";
        Clear(d);
        Type(d, "t1199");
        // The last line cannot be the top one: the list scrolls as far as it goes.
        EXPECT_EQ(list->SelectedIndices(), std::vector<int>{199});
        EXPECT_TRUE(list->viewport()->rect().contains(list->LineRect(199)));
        d.reject();
    });
}

TEST_F(SelectTopicTest, OkOpensTheFoundTopicAsADoubleClickDoes) {
    TOrganizer* organizer = OpenShown({{"apple", "1"}, {"banana", "2"}});
    const int result = RunSelect(organizer, [&](TSelectTopicDialog& d) {
        Type(d, "ban");
        d.OkButton()->click();
        EXPECT_EQ(editorRequests.size(), 1u) << "opened before the dialog closed";
    });
    EXPECT_EQ(result, QDialog::Accepted);
    ASSERT_EQ(editorRequests.size(), 1u);
    EXPECT_EQ(editorRequests[0].topicName, "banana");
}

TEST_F(SelectTopicTest, EnterInTheEntryIsOk) {
    TOrganizer* organizer = OpenShown({{"apple", "1"}, {"banana", "2"}});
    RunSelect(organizer, [&](TSelectTopicDialog& d) {
        d.show();
        Type(d, "a");
        QTest::keyClick(d.Entry(), Qt::Key_Return);
    });
    ASSERT_EQ(editorRequests.size(), 1u);
    EXPECT_EQ(editorRequests[0].topicName, "apple");
}

TEST_F(SelectTopicTest, OkWithoutTextOrMatchOpensNothing) {
    TOrganizer* organizer = OpenShown({{"apple", "1"}});
    RunSelect(organizer, [&](TSelectTopicDialog& d) { d.OkButton()->click(); });
    RunSelect(organizer, [&](TSelectTopicDialog& d) {
        Type(d, "zz");
        d.OkButton()->click();
    });
    EXPECT_TRUE(editorRequests.empty());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SelectTopicTest, CancelKeepsTheSelectionAndOpensNothing) {
    TOrganizer* organizer = OpenShown({{"apple", "1"}, {"banana", "2"}, {"cherry", "3"}});
    const int result = RunSelect(organizer, [&](TSelectTopicDialog& d) {
        Type(d, "ch");
        d.CancelButton()->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(editorRequests.empty());
    EXPECT_EQ(organizer->TopicList()->SelectedNames(), Names{"cherry"});
}

TEST_F(SelectTopicTest, TheEntryRefusesAnEightiethCharacter) {
    TOrganizer* organizer = OpenShown({{std::string(79, 'a'), "1"}});
    RunSelect(organizer, [&](TSelectTopicDialog& d) {
        Type(d, std::string(80, 'a').c_str());
        EXPECT_EQ(d.Entry()->text().size(), 79);
        EXPECT_EQ(organizer->TopicList()->SelectedCount(), 1);
        d.reject();
    });
}

TEST_F(SelectTopicTest, HelpOpensTheProgramsHelpAtTheDialogsKeyword) {
    RecordingHelpViewer viewer;
    TOrganizer* organizer = OpenShown({{"apple", "1"}});
    RunSelect(organizer, [&](TSelectTopicDialog& d) {
        d.HelpButton()->click();
        EXPECT_EQ(d.result(), 0) << "Help does not close the dialog";
        d.reject();
    });
    EXPECT_EQ(viewer.requests,
              std::vector<std::string>{"keyword LEAFBOOK.HLP Select Topic Dialog Box"});
}

TEST_F(SelectTopicTest, AnEmptyListShowsNoDialog) {
    TOrganizer* organizer = Open("Untitled");
    EXPECT_TRUE(Run(organizer, CommandId::SelectTopic));
    EXPECT_EQ(ui.dialogsRun, 0);
}

} // namespace
} // namespace lfb::test
