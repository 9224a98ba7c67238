// lfb grep, links, check and rename as a script runs them: the real program, what it prints
// and its exit status.
#include "NotebookBytes.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "store/NotebookFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace lfb {
namespace {

using test::NotebookBytes;

using Outcome = test::ProgramResult;

class LfbLinks : public ::testing::Test {
protected:
    LfbLinks() {
        test::WriteBytes(nb,
                         NotebookBytes(kNotebookVersion)
                             .topic("Guide", 0, 1, "Start at [~JUMP setup].\nSee [~REF Notes]\n")
                             .topic("Index", 0, 1, "[~JUMP Setup] [~JUMP Setup up]\n[~REF Gone]\n")
                             .topic("Notes", 0, 1, "budget: NOTES\n")
                             .topic("Setup", 0, 1, "Setup text, budget here\n")
                             .str());
    }

    Outcome lfb(std::vector<std::string> args) { return test::RunProgram(LFB_BINARY, args); }

    test::TempDir tmp;
    const std::string nb = tmp.file("book.LFB");
};

TEST_F(LfbLinks, HelpShowsTheCommands) {
    const Outcome r = lfb({"--help"});
    for (const char* usage : {"lfb grep NOTEBOOK TEXT [-i]", "lfb links NOTEBOOK TOPIC",
                              "lfb check NOTEBOOK", "lfb rename NOTEBOOK OLD NEW [--update-links]"})
        EXPECT_NE(r.out.find(usage), std::string::npos) << usage;
}

TEST_F(LfbLinks, GrepPrintsTopicLineAndTextAndExitsAsGrepDoes) {
    Outcome r = lfb({"grep", nb, "budget"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Notes:1:budget: NOTES\nSetup:1:Setup text, budget here\n");
    r = lfb({"grep", nb, "notes", "-i"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Guide:2:See [~REF Notes]\nNotes:1:budget: NOTES\n");
    r = lfb({"grep", nb, "notes"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(lfb({"grep", tmp.file("missing.LFB"), "x"}).status, 2);
    EXPECT_EQ(lfb({"grep", nb}).status, 2);
    EXPECT_EQ(lfb({"grep", nb, "x", "--bogus"}).status, 2);
}

TEST_F(LfbLinks, LinksPrintsTheTopicsThatLinkToATopic) {
    Outcome r = lfb({"links", nb, "SETUP"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Guide\nIndex\n");
    r = lfb({"links", nb, "Gone"}); // a topic that does not exist may still be linked to
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Index\n");
    EXPECT_EQ(lfb({"links", nb, "Nobody"}).out, "");
}

TEST_F(LfbLinks, CheckPrintsBrokenLinksAndExitsOneWhenThereAreAny) {
    Outcome r = lfb({"check", nb});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Index:1:[~JUMP Setup up]\nIndex:2:[~REF Gone]\n");
    EXPECT_EQ(lfb({"check", tmp.file("missing.LFB")}).status, 2);
    test::WriteBytes(nb, NotebookBytes(kNotebookVersion).topic("A", 0, 1, "[~JUMP a]\n").str());
    r = lfb({"check", nb});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
}

TEST_F(LfbLinks, RenameChangesLinksOnlyWhenAsked) {
    Outcome r = lfb({"rename", nb, "setup", "Install"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("2 topics link to 'Setup'"), std::string::npos) << r.err;
    EXPECT_EQ(lfb({"links", nb, "Setup"}).out, "Guide\nIndex\n");
    EXPECT_EQ(lfb({"show", nb, "Install"}).out, "Setup text, budget here\n");

    r = lfb({"rename", nb, "Notes", "Remarks  ", "--update-links"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(lfb({"show", nb, "Guide"}).out, "Start at [~JUMP setup].\nSee [~REF Remarks]\n");
    EXPECT_EQ(lfb({"links", nb, "Remarks"}).out, "Guide\n");

    r = lfb({"rename", nb, "Install", "Setup", "--update-links"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lfb({"show", nb, "Index"}).out, "[~JUMP Setup] [~JUMP Setup up]\n[~REF Gone]\n");
}

TEST_F(LfbLinks, RenameKeepsTheOrganizersRules) {
    const std::string before = test::ReadBytes(nb);
    Outcome r = lfb({"rename", nb, "Guide", "INDEX"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Topic 'INDEX' already exists !"), std::string::npos) << r.err;
    r = lfb({"rename", nb, "Guide", "guide"});
    EXPECT_EQ(r.status, 1);
    r = lfb({"rename", nb, "Absent", "New"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Can not find 'Absent' !"), std::string::npos) << r.err;
    EXPECT_EQ(lfb({"rename", nb, "Guide", "   "}).status, 2);
    EXPECT_EQ(lfb({"rename", nb, "Guide", std::string(255, 'n')}).status, 2);
    EXPECT_EQ(test::ReadBytes(nb), before);
}

} // namespace
} // namespace lfb
