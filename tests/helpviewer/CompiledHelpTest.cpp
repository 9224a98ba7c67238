// The viewer on a help file the program made itself: a notebook's help written by help
// generation and compiled by lfbhc's library, opened through the viewer seam and used as a
// reader of the notebook would: contents, a keyword, a jump, Back, the browse buttons, a
// popup.
#include "NotebookHelp.h"
#include "ScriptedUi.h"
#include "ViewerTestSupport.h"

#include "helpviewer/HelpPopup.h"
#include "helpviewer/HelpWindow.h"
#include "helpviewer/QtHelpViewer.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>

using namespace lfb::helpview;
using namespace lfb::helpview::test;
using ::testing::HasSubstr;

namespace {

std::string title(const HelpWindow* w) {
    return w && w->currentTopic() ? w->currentTopic()->title : "(none)";
}

void click(QPushButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

std::string Repeated(const std::string& words, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += words;
    return text;
}

// Sorted by name: Compost 1, Mulch 2, Seeds 3, Straw 4; the browse sequence follows the
// numbers. Mulch is written in short lines, as notebooks are; Straw is one long line.
const std::vector<lfb::help::test::NotebookTopic> kGarden = {
    {"Seeds", "Sow in spring. Feed with [~JUMP Compost], cover with [~REF Mulch].\n"},
    {"Compost", "Kitchen scraps turn into compost.\n\nSpread it under [~JUMP Mulch]; see "
                "[~REF Straw].\n"},
    {"Mulch", "A layer of straw or bark over the soil keeps the beds moist and warm\n"
              "through the summer, and it feeds the soil as it rots away slowly.\n"},
    {"Straw", "Straw " + Repeated("is cut and dried ", 40) + "before it is spread.\n"},
};

class CompiledHelp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const auto help = lfb::help::test::MakeNotebookHelp(dir.path().toStdString(), "GARDEN.LFB",
                                                            kGarden, {"Garden Notes", true, true});
        ASSERT_TRUE(help.compiledWithoutDiagnostics()) << help.diagnostics;
        path = help.paths.help;
        ASSERT_TRUE(viewer.openFile(path));
        window = viewer.window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override { viewer.quit(path); }

    lfb::test::ScriptedUi ui;
    QTemporaryDir dir;
    QtHelpViewer viewer;
    std::string path;
    HelpWindow* window = nullptr;
};

TEST_F(CompiledHelp, OpensAtTheContentsWithTheBrowseButtonsItAsksFor) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Garden Notes"));
    EXPECT_EQ(title(window), "Contents");
    const QString text = viewText(window->topicView());
    EXPECT_THAT(text.toStdString(), HasSubstr("Contents"));
    EXPECT_LT(text.indexOf(QStringLiteral("Compost")), text.indexOf(QStringLiteral("Mulch")));
    EXPECT_LT(text.indexOf(QStringLiteral("Mulch")), text.indexOf(QStringLiteral("Seeds")));
    EXPECT_LT(text.indexOf(QStringLiteral("Seeds")), text.indexOf(QStringLiteral("Straw")));
    // BrowseButtons() in [CONFIG]: shown, and the contents topic begins the sequence.
    EXPECT_TRUE(window->button(kPreviousButton)->isVisible());
    EXPECT_TRUE(window->button(kNextButton)->isVisible());
    EXPECT_FALSE(window->button(kPreviousButton)->isEnabled());
    EXPECT_TRUE(window->button(kNextButton)->isEnabled());
    EXPECT_FALSE(window->button(kBackButton)->isEnabled());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CompiledHelp, ContentsJumpsKeywordsAndBackWalkTheNotebook) {
    ASSERT_TRUE(clickText(window->topicView(), QStringLiteral("Seeds")));
    EXPECT_EQ(title(window), "Seeds");
    ASSERT_TRUE(clickText(window->topicView(), QStringLiteral("Compost")));
    EXPECT_EQ(title(window), "Compost");
    ASSERT_TRUE(clickText(window->topicView(), QStringLiteral("Mulch")));
    EXPECT_EQ(title(window), "Mulch");

    // A keyword is the topic's name, in any case.
    ASSERT_TRUE(viewer.showKeyword(path, "seeds"));
    EXPECT_EQ(viewer.window(), window);
    EXPECT_FALSE(window->indexShown());
    EXPECT_EQ(title(window), "Seeds");

    click(window->button(kBackButton));
    EXPECT_EQ(title(window), "Mulch");
    click(window->button(kBackButton));
    EXPECT_EQ(title(window), "Compost");
    click(window->button(kContentsButton));
    EXPECT_EQ(title(window), "Contents");
}

TEST_F(CompiledHelp, BrowseButtonsFollowTheTopicNumbers) {
    std::vector<std::string> seen{title(window)};
    while (window->button(kNextButton)->isEnabled() && seen.size() < 10) {
        click(window->button(kNextButton));
        seen.push_back(title(window));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Contents", "Compost", "Mulch", "Seeds", "Straw"}));
    click(window->button(kPreviousButton));
    EXPECT_EQ(title(window), "Seeds");
    for (int i = 0; i < 3; ++i)
        click(window->button(kPreviousButton));
    EXPECT_EQ(title(window), "Contents");
    EXPECT_FALSE(window->button(kPreviousButton)->isEnabled());
}

TEST_F(CompiledHelp, AReferenceOpensItsTopicInAPopup) {
    ASSERT_TRUE(viewer.showKeyword(path, "Seeds"));
    ASSERT_TRUE(clickText(window->topicView(), QStringLiteral("Mulch")));
    ASSERT_TRUE(window->popup()->isVisible());
    ASSERT_NE(window->popup()->topic(), nullptr);
    EXPECT_EQ(window->popup()->topic()->title, "Mulch");
    EXPECT_THAT(viewText(window->popup()->view()).toStdString(),
                HasSubstr("A layer of straw or bark over the soil keeps the beds"));
    EXPECT_EQ(title(window), "Seeds"); // a popup is no move
    QTest::keyClick(window->popup()->view(), Qt::Key_Escape);
    EXPECT_FALSE(window->popup()->isVisible());

    // The jump beside it still moves the window.
    ASSERT_TRUE(clickText(window->topicView(), QStringLiteral("Compost")));
    EXPECT_EQ(title(window), "Compost");
}

// The lines of a block as laid out.
int lineCount(const QTextBlock& block) {
    return block.layout() ? block.layout()->lineCount() : 0;
}

TEST_F(CompiledHelp, APopupKeepsShortLinesAndWrapsLongOnes) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(viewer.showKeyword(path, "Seeds"));
    ASSERT_TRUE(clickText(window->topicView(), QStringLiteral("Mulch")));
    ASSERT_TRUE(window->popup()->isVisible());
    QTextDocument* doc = window->popup()->view()->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        EXPECT_EQ(lineCount(b), 1) << b.text().toStdString();
    EXPECT_LE(window->popup()->width(), screen.width());
    QTest::keyClick(window->popup()->view(), Qt::Key_Escape);

    ASSERT_TRUE(viewer.showKeyword(path, "Compost"));
    ASSERT_TRUE(clickText(window->topicView(), QStringLiteral("Straw")));
    ASSERT_TRUE(window->popup()->isVisible());
    doc = window->popup()->view()->document();
    const QTextBlock longLine =
        doc->find(QStringLiteral("before it is spread"), 0, QTextDocument::FindCaseSensitively)
            .block();
    EXPECT_GT(lineCount(longLine), 2);
    EXPECT_LE(window->popup()->width(), screen.width() * 2 / 3 + 10);
    EXPECT_TRUE(screen.contains(window->popup()->geometry()));
}

} // namespace
