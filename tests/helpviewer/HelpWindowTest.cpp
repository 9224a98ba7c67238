// The help window driven as a user drives it: buttons, clicks on jumps and popups, the
// index, Back across topics and files.
#include "HelpFileBuilder.h"
#include "RecordingPrinter.h"
#include "ScriptedUi.h"
#include "ViewerTestSupport.h"

#include "helpviewer/HelpPopup.h"
#include "helpviewer/HelpWindow.h"
#include "helpviewer/IndexPanel.h"
#include "helpviewer/TopicDocument.h"

#include <gmock/gmock.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QScrollBar>
#include <QTextBrowser>

#include <chrono>
#include <filesystem>

using namespace lfb::helpview;
using namespace lfb::helpview::test;
using lfb::help::test::HelpPlan;
using lfb::help::test::ParagraphPlan;
using lfb::help::test::TopicPlan;
using ::testing::HasSubstr;

namespace {

std::string title(const HelpWindow& w) {
    return w.currentTopic() ? w.currentTopic()->title : "(none)";
}

// The character format inside the first occurrence of `text`.
QTextCharFormat formatOf(QTextDocument* doc, const QString& text) {
    const QTextCursor found = doc->find(text, 0, QTextDocument::FindCaseSensitively);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor inside(doc);
    inside.setPosition(found.selectionStart() + 1);
    return inside.charFormat();
}

void click(QPushButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

class GuideWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.openFile(halibutFile("guide.hlp")));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    lfb::test::ScriptedUi ui;
    HelpWindow window;
};

TEST_F(GuideWindow, OpensAtTheContentsWithTheFilesButtons) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Garden Planner Help"));
    EXPECT_EQ(title(window), "Contents");
    EXPECT_TRUE(window.fixedView()->isVisible());
    EXPECT_EQ(viewText(window.fixedView()), QStringLiteral("Garden Planner Help"));
    EXPECT_THAT(viewText(window.topicView()).toStdString(),
                HasSubstr("Chapter 3: The watering schedule"));
    // The file asks for browse buttons and creates "About" and "Up"; the contents topic
    // disables "Up".
    EXPECT_TRUE(window.button(kPreviousButton)->isVisible());
    EXPECT_FALSE(window.button(kPreviousButton)->isEnabled());
    EXPECT_TRUE(window.button(kNextButton)->isEnabled());
    EXPECT_FALSE(window.button(kBackButton)->isEnabled());
    ASSERT_NE(window.button("btn_up"), nullptr);
    EXPECT_FALSE(window.button("btn_up")->isEnabled());
    EXPECT_EQ(window.button("btn_about")->text(), QStringLiteral("&About"));
}

TEST_F(GuideWindow, JumpsFollowClicksAndBackReturns) {
    ASSERT_TRUE(clickText(window.topicView(), QStringLiteral("Chapter 1: Planning beds")));
    EXPECT_EQ(title(window), "Chapter 1: Planning beds");
    EXPECT_TRUE(window.button("btn_up")->isEnabled());
    ASSERT_TRUE(clickText(window.topicView(), QStringLiteral("Section 1.1: Making a new bed")));
    EXPECT_EQ(title(window), "Section 1.1: Making a new bed");
    // "Up" was bound by the topic's entry macro to its chapter.
    click(window.button("btn_up"));
    EXPECT_EQ(title(window), "Chapter 1: Planning beds");

    click(window.button(kBackButton));
    EXPECT_EQ(title(window), "Section 1.1: Making a new bed");
    click(window.button(kBackButton));
    EXPECT_EQ(title(window), "Chapter 1: Planning beds");
    click(window.button(kBackButton));
    EXPECT_EQ(title(window), "Contents");
    EXPECT_FALSE(window.button(kBackButton)->isEnabled());
    // Plain text is no hotspot.
    ASSERT_TRUE(clickText(window.topicView(), QStringLiteral("This help explains")));
    EXPECT_EQ(title(window), "Contents");
}

TEST_F(GuideWindow, KeyboardMovesBetweenJumpsAndFollowsOne) {
    QTextBrowser* view = window.topicView();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("Chapter 2: Sowing seeds"));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(title(window), "Chapter 2: Sowing seeds");
    // A button's underlined letter with Alt chooses it (after the button's press animation).
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return title(window) == "Contents"; }, 2000));
}

TEST_F(GuideWindow, BrowseButtonsWalkTheSequenceToItsEnds) {
    std::vector<std::string> seen{title(window)};
    while (window.button(kNextButton)->isEnabled() && seen.size() < 10) {
        click(window.button(kNextButton));
        seen.push_back(title(window));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "Contents", "Chapter 1: Planning beds", "Section 1.1: Making a new bed",
                        "Section 1.2: Choosing the soil", "Chapter 2: Sowing seeds",
                        "Chapter 3: The watering schedule"}));
    EXPECT_TRUE(window.button(kPreviousButton)->isEnabled());
    click(window.button(kPreviousButton));
    EXPECT_EQ(title(window), "Chapter 2: Sowing seeds");
    click(window.button(kBackButton));
    EXPECT_EQ(title(window), "Chapter 3: The watering schedule");
}

TEST_F(GuideWindow, KeywordsShowTheirTopicOrTheIndex) {
    ASSERT_TRUE(window.showKeyword("SEEDS"));
    EXPECT_FALSE(window.indexShown());
    EXPECT_EQ(title(window), "Chapter 2: Sowing seeds");

    // Two topics: the index lists both to choose from.
    ASSERT_TRUE(window.showKeyword("watering"));
    ASSERT_TRUE(window.indexShown());
    QListWidget* topics = window.indexPanel()->topicList();
    ASSERT_EQ(topics->count(), 2);
    EXPECT_EQ(topics->item(0)->text(), QStringLiteral("Contents"));
    topics->setCurrentRow(1);
    click(window.indexPanel()->goToButton());
    EXPECT_FALSE(window.indexShown());
    EXPECT_EQ(title(window), "Chapter 2: Sowing seeds");

    // Unknown: the index at the nearest keyword, nothing listed yet.
    ASSERT_TRUE(window.showKeyword("so"));
    ASSERT_TRUE(window.indexShown());
    EXPECT_EQ(window.indexPanel()->wordLine()->text(), QStringLiteral("so"));
    EXPECT_EQ(window.indexPanel()->keywordList()->currentItem()->text(),
              QStringLiteral("soil types"));
    EXPECT_EQ(window.indexPanel()->topicList()->count(), 0);
}

TEST_F(GuideWindow, IndexFollowsTypedPrefixAndGoesToTheChosenTopic) {
    click(window.button(kIndexButton));
    ASSERT_TRUE(window.indexShown());
    QLineEdit* line = window.indexPanel()->wordLine();
    QTest::keyClicks(line, QStringLiteral("sc"));
    EXPECT_EQ(window.indexPanel()->keywordList()->currentItem()->text(),
              QStringLiteral("schedule"));
    QTest::keyClicks(
        line,
        QStringLiteral("z")); // no keyword starts QStringLiteral("scz"): the next one in order
    EXPECT_EQ(window.indexPanel()->keywordList()->currentItem()->text(), QStringLiteral("seeds"));
    QTest::keyClick(line, Qt::Key_Backspace);
    click(window.indexPanel()->showTopicsButton());
    ASSERT_EQ(window.indexPanel()->topicList()->count(), 1);
    click(window.indexPanel()->goToButton());
    EXPECT_EQ(title(window), "Chapter 3: The watering schedule");

    click(window.button(kIndexButton));
    click(window.indexPanel()->closeButton());
    EXPECT_FALSE(window.indexShown());
    EXPECT_EQ(title(window), "Chapter 3: The watering schedule");
}

// Enter on a keyword goes to its topic; with several, the choice list takes the keyboard
// and Enter there goes to the selected one.
TEST_F(GuideWindow, EnterInTheIndexGoesToTheTopic) {
    IndexPanel* index = window.indexPanel();
    const struct {
        const char* typed;
        QWidget* (*enterIn)(IndexPanel*);
        int downs; // in the choice list, when the keyword has several topics
        const char* reached;
    } cases[] = {
        {"schedule", [](IndexPanel* p) -> QWidget* { return p->wordLine(); }, 0,
         "Chapter 3: The watering schedule"},
        {"schedule", [](IndexPanel* p) -> QWidget* { return p->keywordList(); }, 0,
         "Chapter 3: The watering schedule"},
        {"wat", [](IndexPanel* p) -> QWidget* { return p->keywordList(); }, 1,
         "Chapter 2: Sowing seeds"},
        {"watering", [](IndexPanel* p) -> QWidget* { return p->wordLine(); }, 0, "Contents"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(window.showContext("new_bed"));
        click(window.button(kIndexButton));
        ASSERT_TRUE(window.indexShown());
        index->wordLine()->clear();
        QTest::keyClicks(index->wordLine(), QString::fromLatin1(c.typed));
        QWidget* target = c.enterIn(index);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        if (c.downs > 0 || std::string(c.reached) == "Contents") {
            ASSERT_TRUE(window.indexShown()) << c.typed;
            ASSERT_EQ(index->topicList()->count(), 2);
            EXPECT_TRUE(index->topicList()->hasFocus());
            for (int i = 0; i < c.downs; ++i)
                QTest::keyClick(index->topicList(), Qt::Key_Down);
            QTest::keyClick(index->topicList(), Qt::Key_Return);
        }
        EXPECT_FALSE(window.indexShown()) << c.typed;
        EXPECT_EQ(title(window), c.reached) << c.typed;
    }

    // A keyword asked for by name with several topics: the choice takes Enter at once.
    ASSERT_TRUE(window.showKeyword("watering"));
    ASSERT_TRUE(index->topicList()->hasFocus());
    QTest::keyClick(index->topicList(), Qt::Key_Down);
    QTest::keyClick(index->topicList(), Qt::Key_Return);
    EXPECT_EQ(title(window), "Chapter 2: Sowing seeds");
}

TEST_F(GuideWindow, TopicTextKeepsFontsAndTabStops) {
    ASSERT_TRUE(window.showContext("new_bed"));
    QTextDocument* doc = window.topicView()->document();
    EXPECT_TRUE(formatOf(doc, QStringLiteral("New Bed")).fontItalic());
    EXPECT_FALSE(formatOf(doc, QStringLiteral("Choose")).fontItalic());
    EXPECT_TRUE(formatOf(doc, QStringLiteral("Garden"))
                    .fontFamilies()
                    .toStringList()
                    .contains(QStringLiteral("Courier New")));
    // The numbered steps: hanging indent with a tab stop where the text continues.
    const QTextBlock step =
        doc->find(QStringLiteral("1."), 0, QTextDocument::FindCaseSensitively).block();
    EXPECT_EQ(step.text(), QStringLiteral("1.\tChoose New Bed from the Garden menu."));
    EXPECT_DOUBLE_EQ(step.blockFormat().leftMargin(), halfPointsToPixels(72));
    EXPECT_DOUBLE_EQ(step.blockFormat().textIndent(), halfPointsToPixels(-36));
    ASSERT_EQ(step.blockFormat().tabPositions().size(), 1);
    EXPECT_DOUBLE_EQ(step.blockFormat().tabPositions()[0].position, halfPointsToPixels(36));
}

TEST_F(GuideWindow, ButtonsStandInTheOrderTheFilesMacrosMakeThem) {
    // The file creates About and Up, then asks for the browse buttons.
    QLayout* row = window.findChild<QWidget*>(QStringLiteral("buttonBar"))->layout();
    std::vector<std::string> captions;
    for (int i = 0; i < row->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(row->itemAt(i)->widget()))
            captions.push_back(b->text().toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"&Contents", "&Index", "&Back", "&About", "&Up",
                                                  "&<<", "&>>"}));
}

TEST_F(GuideWindow, DamagedOrMissingFilesAreReportedAndTheShownFileStays) {
    QTemporaryDir dir;
    const std::string damaged = dir.filePath(QStringLiteral("damaged.hlp")).toStdString();
    ASSERT_TRUE(writeFile(damaged, {0x3F, 0x5F, 0x03, 0x00, 1, 2, 3}));
    EXPECT_FALSE(window.openFile(damaged));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_THAT(ui.boxes[0].text, HasSubstr("damaged.hlp"));
    EXPECT_EQ(ui.boxes[0].style, lfb::box::Error);
    EXPECT_EQ(window.file()->title, "Garden Planner Help");
    EXPECT_EQ(title(window), "Contents");

    EXPECT_FALSE(window.showContext("no_such_topic"));
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].text, "The help topic does not exist.");
    // The help is on the screen: its boxes stand over it, not over the frame.
    EXPECT_EQ(ui.boxes[1].owner, &window);
}

// A file with the hotspots halibut does not write: popups, macros, a jump into another file.
HelpPlan popupPlan() {
    HelpPlan s;
    s.title = "Popup Help";
    TopicPlan main;
    main.title = "Main";
    main.contexts = {"main"};
    main.keywords = {"main"};
    ParagraphPlan p;
    p.text("A ").popup("term", "popup word").text(", a ").macro("JI(`',`other')", "macro word");
    p.text(" and ").externalJump("SECOND.HLP", "far", "far word").text(".");
    main.paragraphs = {p};
    TopicPlan term;
    term.title = "Term";
    term.contexts = {"term"};
    term.inBrowse = false;
    ParagraphPlan definition;
    definition.text("A term is explained here; see ").jump("other", "the other topic").text(".");
    term.paragraphs = {definition};
    TopicPlan other;
    other.title = "Other";
    other.contexts = {"other"};
    ParagraphPlan text;
    text.text("The other topic.");
    other.paragraphs = {text};
    s.topics = {main, term, other};
    return s;
}

class PopupWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        first = dir.filePath(QStringLiteral("popup.hlp")).toStdString();
        ASSERT_TRUE(writeFile(first, lfb::help::test::buildHelpFile(popupPlan())));
        HelpPlan second;
        second.title = "Second Help";
        TopicPlan far;
        far.title = "Far Away";
        far.contexts = {"far"};
        second.topics = {far};
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("second.hlp")).toStdString(),
                              lfb::help::test::buildHelpFile(second)));
        ASSERT_TRUE(window.openFile(first));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    lfb::test::ScriptedUi ui;
    QTemporaryDir dir;
    std::string first;
    HelpWindow window;
};

TEST_F(PopupWindow, PopupShowsItsTopicAndAJumpInItMovesTheWindow) {
    EXPECT_FALSE(window.fixedView()->isVisible()); // this file has no fixed region
    ASSERT_TRUE(clickText(window.topicView(), QStringLiteral("popup word")));
    ASSERT_TRUE(window.popup()->isVisible());
    EXPECT_EQ(window.popup()->topic()->title, "Term");
    EXPECT_EQ(viewText(window.popup()->view()),
              QStringLiteral("A term is explained here; see the other topic."));
    EXPECT_EQ(title(window), "Main"); // a popup is no move

    ASSERT_TRUE(clickText(window.popup()->view(), QStringLiteral("the other topic")));
    EXPECT_FALSE(window.popup()->isVisible());
    EXPECT_EQ(title(window), "Other");
    click(window.button(kBackButton));
    EXPECT_EQ(title(window), "Main");
}

TEST_F(PopupWindow, EscapeOrAClickOutsideClosesThePopup) {
    ASSERT_TRUE(clickText(window.topicView(), QStringLiteral("popup word")));
    ASSERT_TRUE(window.popup()->isVisible());
    QTest::keyClick(window.popup()->view(), Qt::Key_Escape);
    EXPECT_FALSE(window.popup()->isVisible());
    ASSERT_TRUE(clickText(window.topicView(), QStringLiteral("popup word")));
    ASSERT_TRUE(window.popup()->isVisible());
    QTest::mouseClick(window.popup(), Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    EXPECT_FALSE(window.popup()->isVisible());
    EXPECT_EQ(title(window), "Main");
}

TEST_F(PopupWindow, HotspotsAreMarkedByKind) {
    QTextDocument* doc = window.topicView()->document();
    const QTextCharFormat popup = formatOf(doc, QStringLiteral("popup word"));
    EXPECT_TRUE(popup.isAnchor());
    EXPECT_EQ(popup.foreground().color(), kHotspotColor);
    EXPECT_EQ(popup.underlineStyle(), QTextCharFormat::DotLine);
    const QTextCharFormat jump = formatOf(doc, QStringLiteral("far word"));
    EXPECT_EQ(jump.underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_FALSE(formatOf(doc, QStringLiteral("A ")).isAnchor());
}

TEST_F(PopupWindow, MacroHotspotRunsItsMacro) {
    ASSERT_TRUE(clickText(window.topicView(), QStringLiteral("macro word")));
    EXPECT_EQ(title(window), "Other");
}

TEST_F(PopupWindow, JumpIntoAnotherFileAndBackAgain) {
    // The jump names SECOND.HLP; the file beside this one is second.hlp.
    ASSERT_TRUE(clickText(window.topicView(), QStringLiteral("far word")));
    EXPECT_EQ(window.file()->title, "Second Help");
    EXPECT_EQ(title(window), "Far Away");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Second Help"));
    click(window.button(kBackButton));
    EXPECT_EQ(window.filePath(), first);
    EXPECT_EQ(title(window), "Main");
    EXPECT_TRUE(ui.boxes.empty());
}

QAction* fileAction(HelpWindow& w, const char* name) {
    auto* action = w.findChild<QAction*>(QLatin1StringView(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
}

TEST_F(PopupWindow, FileMenuOpensAnotherFileAndCancelKeepsTheShownOne) {
    ui.files.push_back(std::nullopt);
    fileAction(window, "openAction")->trigger();
    EXPECT_EQ(window.file()->title, "Popup Help");
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].filterPattern, "*.HLP");
    EXPECT_EQ(ui.fileRequests[0].owner, &window);

    ui.files.push_back(dir.filePath(QStringLiteral("second.hlp")).toStdString());
    fileAction(window, "openAction")->trigger();
    EXPECT_EQ(window.file()->title, "Second Help");
    EXPECT_EQ(title(window), "Far Away");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PopupWindow, PrintTopicPrintsTheShownTopicThroughThePrinter) {
    lfb::test::RecordingPrinterProvider printers;
    fileAction(window, "printAction")->trigger();
    EXPECT_EQ(printers.dialogsShown, 1);
    EXPECT_TRUE(printers.log.has("startDoc Main"));
    EXPECT_TRUE(printers.log.has("endDoc"));
    EXPECT_THAT(printers.log.textsOnPage(1),
                ::testing::ElementsAre("A popup word, a macro word and far word.", "1"));
}

TEST_F(PopupWindow, CopyTakesTheSelectionElseTheWholeTopic) {
    fileAction(window, "copyAction")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("A popup word, a macro word and far word.\n"));
    QTextCursor cursor = window.topicView()->document()->find(QStringLiteral("macro word"));
    window.topicView()->setTextCursor(cursor);
    fileAction(window, "copyAction")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("macro word"));
}

TEST_F(PopupWindow, NoBrowseButtonsUnlessTheFileAsksForThem) {
    EXPECT_EQ(window.button(kPreviousButton), nullptr);
    EXPECT_EQ(window.button(kNextButton), nullptr);
    EXPECT_TRUE(window.button(kContentsButton)->isVisible());
}

TEST(LongTopic, OpensAtItsTop) {
    lfb::test::ScriptedUi ui;
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("long.hlp")).toStdString();
    HelpPlan plan;
    TopicPlan topic{"Long", {}, {}, {}, {}, true, {}};
    for (int i = 0; i < 200; ++i)
        topic.paragraphs.push_back(ParagraphPlan().text("Line " + std::to_string(i)));
    plan.topics = {topic};
    ASSERT_TRUE(writeFile(path, lfb::help::test::buildHelpFile(plan)));
    HelpWindow window;
    window.resize(400, 300);
    ASSERT_TRUE(window.openFile(path)); // shown after the topic is in place, as the viewer does
    window.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = window.topicView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
}

// Where the text after a list item's tab begins, in pixels from the left of the text area.
TEST(HangingIndent, TextAfterTheFirstTabStartsAtTheLeftIndent) {
    struct Case {
        const char* what;
        int leftIndent, firstLineIndent;
        std::vector<std::pair<int, int>> tabs;
        int textAt; // half-points
    } cases[] = {
        {"list item, stop at the indent", 72, -36, {{72, 0}}, 72},
        {"nested item, only stop left of the line", 144, -36, {{72, 0}}, 144},
        {"nested item, no stops", 144, -36, {}, 144},
        {"stop before the indent comes first", 144, -72, {{108, 0}}, 108},
        {"no hanging indent: the default stops", 72, 0, {}, 144},
    };
    lfb::test::ScriptedUi ui;
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("lists.hlp")).toStdString();
    HelpPlan plan;
    TopicPlan topic{"Lists", {}, {}, {}, {}, true, {}};
    for (const Case& c : cases) {
        ParagraphPlan p;
        p.leftIndent = c.leftIndent;
        p.firstLineIndent = c.firstLineIndent;
        p.tabs = c.tabs;
        p.text("*").tab().text(c.what);
        topic.paragraphs.push_back(p);
    }
    plan.topics = {topic};
    ASSERT_TRUE(writeFile(path, lfb::help::test::buildHelpFile(plan)));
    HelpWindow window;
    ASSERT_TRUE(window.openFile(path));
    window.show();
    QCoreApplication::processEvents();
    QTextDocument* doc = window.topicView()->document();
    doc->size(); // lays the document out
    for (const Case& c : cases) {
        const QTextBlock block =
            doc->find(QString::fromLatin1(c.what), 0, QTextDocument::FindCaseSensitively).block();
        ASSERT_TRUE(block.isValid()) << c.what;
        const QTextLine line = block.layout()->lineAt(0);
        const double x = line.cursorToX(block.text().indexOf(QLatin1Char('\t')) + 1);
        EXPECT_NEAR(x, halfPointsToPixels(c.textAt), 0.5) << c.what;
    }
}

TEST(ChangedFile, IsReadAgainWhenOpenedAfterItChanged) {
    lfb::test::ScriptedUi ui;
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("notes.hlp")).toStdString();
    HelpPlan plan;
    plan.title = "First Build";
    plan.topics = {TopicPlan{"Only", {}, {}, {}, {}, true, {}}};
    ASSERT_TRUE(writeFile(path, lfb::help::test::buildHelpFile(plan)));
    HelpWindow window;
    ASSERT_TRUE(window.openFile(path));
    EXPECT_EQ(window.file()->title, "First Build");

    // Compiled again: the viewer must not show the old build.
    const auto before = std::filesystem::last_write_time(path);
    plan.title = "Second Build";
    plan.topics[0].title = "Renamed";
    ASSERT_TRUE(writeFile(path, lfb::help::test::buildHelpFile(plan)));
    std::filesystem::last_write_time(path, before + std::chrono::seconds(2));
    ASSERT_TRUE(window.openFile(path));
    EXPECT_EQ(window.file()->title, "Second Build");
    EXPECT_EQ(title(window), "Renamed");
}

TEST(BuiltInHelpOnHelp, ReadsLikeAHelpFileAndBackLeadsToTheFileBefore) {
    lfb::test::ScriptedUi ui;
    HelpWindow window;
    ASSERT_TRUE(window.openFile(halibutFile("guide.hlp")));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.openBuiltInHelpOnHelp();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("How to Use Help"));
    EXPECT_EQ(title(window), "How to Use Help");
    ASSERT_TRUE(clickText(window.topicView(), QStringLiteral("The buttons")));
    EXPECT_EQ(title(window), "The buttons");
    ASSERT_TRUE(window.showKeyword("keyboard"));
    EXPECT_EQ(title(window), "Using the keyboard");
    click(window.button(kBackButton));
    click(window.button(kBackButton));
    click(window.button(kBackButton));
    EXPECT_EQ(window.file()->title, "Garden Planner Help");
    EXPECT_EQ(title(window), "Contents");
    EXPECT_TRUE(ui.boxes.empty());
}

} // namespace
