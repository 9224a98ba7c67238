// Print Topic and Print All Topics: the titles asked for and kept, which topics print in which
// order, with which header and whether a table of contents follows.
#include "PrintTitlesFixture.h"
#include "PdfText.h"
#include "RecordingPrinter.h"
#include "TextSamples.h"
#include "organizer/PrintTitles.h"
#include "printing/PdfPrinting.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace lfb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Names = std::vector<std::string>;

const Topics kTopics = {{"Beta", "beta text\n"}, {"alpha", "alpha text\n"}, {"Gamma", "gamma\n"}};

class PrintCommands : public OrganizerPrintTest {
protected:

    TOrganizer* OpenBook(const std::string& path = "book.lfb") {
        return Open(WriteNotebook(path, kTopics));
    }

    const PrinterLog& log() const { return printers.log; }

    // The lines printed in bold: topic names, and the title of a table of contents.
    Names BoldTexts() const {
        Names out;
        for (const DrawCall& d : log().draws)
            if (d.font.weight == weight::Bold)
                out.push_back(d.text);
        return out;
    }
    // The header lines: centred, in the normal font.
    Names Headers() const {
        Names out;
        for (const DrawCall& d : log().draws)
            if (d.kind == DrawCall::Kind::Centred && d.font.weight == weight::Normal &&
                !d.text.ends_with('\n'))
                out.push_back(d.text);
        return out;
    }
    // The entries of the table of contents, each cut back to its topic name.
    Names ContentsNames() const {
        Names out;
        for (const DrawCall& d : log().draws)
            if (d.text.find("...") != std::string::npos)
                out.push_back(d.text.substr(0, d.text.find('.')));
        return out;
    }
    std::vector<std::string> DocumentsStarted() const {
        std::vector<std::string> out;
        for (const std::string& e : log().events)
            if (e.starts_with("startDoc "))
                out.push_back(e.substr(9));
        return out;
    }

    RecordingPrinterProvider printers;
};

TEST_F(PrintCommands, AUnicodeNotebookPrintsEveryCharacterToPdf) {
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Topics topics;
    for (const TextSample& s : kTextSamples)
        topics.push_back({std::string(s.label) + " " + s.utf8, std::string("text ") + s.utf8 + "\n"});
    TOrganizer* organizer = Open(WriteNotebook("u.lfb", topics, TextEncoding::Utf8));
    const std::string pdf = dir.file("u.pdf");
    const PdfPrinterProvider printer(pdf);
    ui.inputs.push_back(std::string("Title \xC5\x81\xC3\xB3" "d\xC5\xBA"));
    Run(organizer, CommandId::PrintAllTopics);
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Title \xC5\x81\xC3\xB3" "d\xC5\xBA"), std::string::npos) << text;
    // Text is printed composed (NFC), each mark on its letter as the printer's font has them.
    const auto composed = [](const std::string& utf8) {
        return QString::fromUtf8(utf8).normalized(QString::NormalizationForm_C).toStdString();
    };
    for (const TextSample& s : kTextSamples) {
        // pdftotext does not give back characters beyond U+FFFF from Qt's PDF (the emoji is
        // drawn, but Qt's map from glyphs to text stops at U+FFFF).
        if (std::string(s.label) == "emoji")
            continue;
        EXPECT_NE(text.find(composed(std::string("text ") + s.utf8)), std::string::npos)
            << s.label << "\n" << text;
        EXPECT_NE(text.find(composed(std::string(s.label) + " " + s.utf8)), std::string::npos)
            << s.label;
    }
}

TEST_F(PrintCommands, PrintAllAsksForTheTitleAndPrintsEveryTopicWithContents) {
    TOrganizer* organizer = OpenBook();
    ui.inputs.push_back("Notes of May  ");
    Run(organizer, CommandId::PrintAllTopics);

    ASSERT_EQ(ui.inputRequests.size(), 1u);
    const RecordedInput& input = ui.inputRequests[0];
    EXPECT_EQ(input.title, "Print All Items");
    EXPECT_EQ(input.prompt, "Enter Title for printout");
    EXPECT_EQ(input.initial, "book.lfb") << "an empty title starts as the notebook's name";
    EXPECT_EQ(input.limit, 79);
    EXPECT_THAT(printers.dialogOwners, ElementsAre(organizer));

    EXPECT_THAT(DocumentsStarted(), ElementsAre("Notes of May"));
    EXPECT_THAT(BoldTexts(), ElementsAre("alpha", "Beta", "Gamma", "Notes of May"))
        << "topics in notebook order, then the contents title";
    EXPECT_THAT(log().textsOnPage(1), ::testing::Contains("alpha text"));
    EXPECT_THAT(Headers(), ::testing::Each("Notes of May"));
    EXPECT_FALSE(Headers().empty());
    EXPECT_THAT(ContentsNames(), ElementsAre("alpha", "Beta", "Gamma"));
    EXPECT_TRUE(log().has("endDoc"));
    EXPECT_EQ(PrintAllTitle(), "Notes of May") << "kept trimmed";
    EXPECT_TRUE(ui.frameEnabled);
    EXPECT_THAT(ui.boxes, IsEmpty());
}

TEST_F(PrintCommands, TitlesLastForTheRunAreSharedByOrganizersAndKeptApart) {
    TOrganizer* first = OpenBook("one.lfb");
    ui.inputs.push_back("All of one");
    Run(first, CommandId::PrintAllTopics);

    TOrganizer* second = OpenBook("two.lfb");
    SelectOnly(second, {0, 2});
    ui.inputs.push_back("Some of two");
    Run(second, CommandId::PrintTopic);
    ui.inputs.push_back(std::nullopt);
    Run(second, CommandId::PrintAllTopics);
    SelectOnly(first, {1, 2});
    ui.inputs.push_back(std::nullopt);
    Run(first, CommandId::PrintTopic);

    ASSERT_EQ(ui.inputRequests.size(), 4u);
    EXPECT_EQ(ui.inputRequests[1].title, "Print Selected Topics");
    EXPECT_EQ(ui.inputRequests[1].prompt, "Enter Title for printout");
    EXPECT_EQ(ui.inputRequests[1].initial, "two.lfb") << "Print Topic has a title of its own";
    EXPECT_EQ(ui.inputRequests[1].limit, 79);
    EXPECT_EQ(ui.inputRequests[2].initial, "All of one") << "shared with every Organizer";
    EXPECT_EQ(ui.inputRequests[3].initial, "Some of two");
    EXPECT_THAT(DocumentsStarted(), ElementsAre("All of one", "Some of two"));
}

TEST_F(PrintCommands, CancelOrBlankTitlePrintsNothing) {
    TOrganizer* organizer = OpenBook();
    const int flushes = ui.flushes;
    ui.inputs.push_back(std::nullopt);
    Run(organizer, CommandId::PrintAllTopics);
    EXPECT_EQ(PrintAllTitle(), "book.lfb") << "a cancel leaves the title as offered";

    ui.inputs.push_back("   ");
    Run(organizer, CommandId::PrintAllTopics);
    EXPECT_EQ(printers.dialogsShown, 0);
    EXPECT_THAT(log().events, IsEmpty());

    // A blank title is kept as empty, so the notebook's name is offered again.
    ui.inputs.push_back(std::nullopt);
    Run(organizer, CommandId::PrintAllTopics);
    ASSERT_EQ(ui.inputRequests.size(), 3u);
    EXPECT_EQ(ui.inputRequests[1].initial, "book.lfb");
    EXPECT_EQ(ui.inputRequests[2].initial, "book.lfb");
    EXPECT_EQ(ui.flushes, flushes) << "nothing to repaint for a printout that does not happen";
}

TEST_F(PrintCommands, OneSelectedTopicPrintsUnderItsNameWithoutHeaderOrContents) {
    TOrganizer* organizer = OpenBook();
    SelectOnly(organizer, {1});
    Run(organizer, CommandId::PrintTopic);

    EXPECT_THAT(ui.inputRequests, IsEmpty());
    EXPECT_EQ(printers.dialogsShown, 1);
    EXPECT_THAT(DocumentsStarted(), ElementsAre("Beta"));
    EXPECT_THAT(BoldTexts(), ElementsAre("Beta"));
    EXPECT_THAT(Headers(), IsEmpty());
    EXPECT_THAT(ContentsNames(), IsEmpty());
    EXPECT_EQ(log().pagesStarted(), 1);
    // The title is still filled in for a later printout of several topics.
    EXPECT_EQ(PrintTopicTitle(), "book.lfb");
}

TEST_F(PrintCommands, SeveralSelectedTopicsPrintInListOrderWithContents) {
    TOrganizer* organizer = OpenBook();
    SelectOnly(organizer, {2, 0});
    const int flushes = ui.flushes;
    ui.inputs.push_back("Two of three");
    Run(organizer, CommandId::PrintTopic);

    EXPECT_THAT(DocumentsStarted(), ElementsAre("Two of three"));
    EXPECT_THAT(BoldTexts(), ElementsAre("alpha", "Gamma", "Two of three"));
    EXPECT_THAT(Headers(), ::testing::Each("Two of three"));
    EXPECT_THAT(ContentsNames(), ElementsAre("alpha", "Gamma"));
    EXPECT_EQ(ui.flushes, flushes + 1) << "the window repaints after the title dialog";
}

TEST_F(PrintCommands, NothingSelectedPrintsNothing) {
    TOrganizer* organizer = OpenBook();
    organizer->TopicList()->ClearSelection();
    Run(organizer, CommandId::PrintTopic);
    EXPECT_THAT(ui.inputRequests, IsEmpty());
    EXPECT_EQ(printers.dialogsShown, 0);
}

TEST_F(PrintCommands, EditorsCloseFirstAndARefusalStopsThePrintout) {
    for (const CommandId command : {CommandId::PrintAllTopics, CommandId::PrintTopic}) {
        TOrganizer* organizer = OpenBook();
        SelectOnly(organizer, {0});
        FakeEditor* refusing = OpenEditorOn(organizer, "Gamma");
        refusing->allowClose = false;
        Run(organizer, command);
        EXPECT_EQ(refusing->asked, 1);
        EXPECT_THAT(ui.inputRequests, IsEmpty());
        EXPECT_EQ(printers.dialogsShown, 0);

        // Once it agrees, every editor is closed before the printout reads the work files.
        refusing->allowClose = true;
        OpenEditorOn(organizer, "alpha");
        ui.inputs.push_back("T");
        Run(organizer, command);
        EXPECT_EQ(TopicEditorAt(WorkPath(organizer, "Gamma")), nullptr);
        EXPECT_EQ(TopicEditorAt(WorkPath(organizer, "alpha")), nullptr);
        EXPECT_EQ(printers.dialogsShown, 1);
        printers.dialogsShown = 0;
        ui.inputRequests.clear();
        ui.inputs.clear();
    }
}

} // namespace
} // namespace lfb::test
