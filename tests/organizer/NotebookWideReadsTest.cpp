// Print All, Print Topic of several topics and Merge read every text where it lies: a topic
// with a work file (edited since the notebook was read) from that file, any other from its
// record in the notebook file, making no work file. What comes out is what the work files
// give.
#include "CaseName.h"
#include "PrintTitlesFixture.h"
#include "PdfText.h"
#include "RecordingPrinter.h"
#include "TextsOfEveryKind.h"
#include "organizer/PrintTitles.h"
#include "printing/PdfPrinting.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace lfb::test {
namespace {

using ::testing::HasSubstr;

enum class Command { PrintAll, PrintSelected, PrintAllToPdf, Merge };

struct Case {
    const char* label;
    Command command;
    NotebookKind notebook;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.label;
}

// The contents page's date line holds the second the printout was made: two printouts
// compared may fall on either side of one.
std::string WithoutTimeOfDay(const std::string& printout) {
    static const std::regex kTime("\\d\\d:\\d\\d:\\d\\d (\\d{4})");
    return std::regex_replace(printout, kTime, "hh:mm:ss $1");
}

class NotebookWideReads : public OrganizerPrintTest, public ::testing::WithParamInterface<Case> {
protected:

    // What the command gives: every drawing call of the printout, the PDF's text or the
    // merged file.
    std::string Output(TOrganizer* organizer, const std::string& run) {
        switch (GetParam().command) {
        case Command::PrintAll:
        case Command::PrintSelected: {
            printers.log = PrinterLog();
            if (GetParam().command == Command::PrintSelected)
                SelectOnly(organizer, {0, 1, 3, 4, 5, 6, 8});
            ui.inputs.push_back("Title");
            Run(organizer, GetParam().command == Command::PrintAll ? CommandId::PrintAllTopics
                                                                   : CommandId::PrintTopic);
            std::ostringstream out;
            for (const DrawCall& d : printers.log.draws)
                out << d.page << ' ' << static_cast<int>(d.kind) << ' ' << d.x << ' ' << d.y << ' '
                    << d.font.weight << ' ' << d.text << '\n';
            return WithoutTimeOfDay(out.str());
        }
        case Command::PrintAllToPdf: {
            const std::string pdf = dir.file(run + ".pdf");
            const PdfPrinterProvider printer(pdf);
            ui.inputs.push_back("Title");
            Run(organizer, CommandId::PrintAllTopics);
            return WithoutTimeOfDay(PdfText(pdf));
        }
        case Command::Merge:
            ui.files.push_back(dir.file(run + ".txt"));
            ui.inputs.push_back("#T");
            Run(organizer, CommandId::MergeTopics);
            return ReadBytes(dir.file(run + ".txt"));
        }
        return {};
    }

    RecordingPrinterProvider printers;
};

TEST_P(NotebookWideReads, GiveWhatTheWorkFilesGiveAndMakeNone) {
    if (GetParam().command == Command::PrintAllToPdf &&
        std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::string path = "book.lfb";
    WriteBytes(path, TextsOfEveryKind(GetParam().notebook));
    TOrganizer* organizer = Open(path);
    ASSERT_EQ(organizer->Book().encoding, GetParam().notebook.encoding);
    const std::string& workDir = organizer->Book().workDir;
    // An editor open on a topic whose changes are not saved in the notebook yet: the command
    // closes it, and its work file holds the text.
    ASSERT_NE(OpenEditorOn(organizer, kEdited), nullptr);
    std::ofstream(WorkPath(organizer, kEdited), std::ios::binary) << kEditedText;
    ASSERT_EQ(FilesIn(workDir), 1u);

    const std::string inPlace = Output(organizer, "in-place");
    EXPECT_EQ(FilesIn(workDir), 1u) << "no work file made for a topic read from the notebook";
    EXPECT_THAT(inPlace, HasSubstr("after the edit"));

    for (const std::string& name : organizer->Book().topics.SortedNames())
        ASSERT_FALSE(WorkPath(organizer, name).empty()) << name;
    EXPECT_EQ(Output(organizer, "from-work-files"), inPlace);
    EXPECT_THAT(ui.boxes, ::testing::IsEmpty());
    EXPECT_FALSE(organizer->IsChanged());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NotebookWideReads,
    ::testing::Values(Case{"print all", Command::PrintAll, kWindows1252Notebook},
                      Case{"print all UTF-8", Command::PrintAll, kUtf8Notebook},
                      Case{"print selected", Command::PrintSelected, kWindows1252Notebook},
                      Case{"print selected UTF-8", Command::PrintSelected, kUtf8Notebook},
                      Case{"print all to PDF", Command::PrintAllToPdf, kWindows1252Notebook},
                      Case{"print all to PDF UTF-8", Command::PrintAllToPdf, kUtf8Notebook},
                      Case{"merge", Command::Merge, kWindows1252Notebook},
                      Case{"merge UTF-8", Command::Merge, kUtf8Notebook}),
    NamedBy(&Case::label));

} // namespace
} // namespace lfb::test
