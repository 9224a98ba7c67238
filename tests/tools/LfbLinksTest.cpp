// lfb grep, links, check and rename as a script runs them: the real program, what it prints
// and its exit status.
#include "NotebookBytes.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "fileio/SafeReplace.h"
#include "store/NotebookFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace lfb {
namespace {

using test::NotebookBytes;

using Outcome = test::ProgramResult;

class LfbLinks : public ::testing::Test {
protected:
    LfbLinks() {
        // The links are chosen for the tests below: Guide links to setup in small letters and to
        // Notes, Index links to Setup and to two topics that don't exist, "Setup up" and Gone.
        // Each test gets a fresh copy.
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
    // Built from `tmp`, so it must stay declared after it; both are ready when the constructor's
    // body writes the file.
    const std::string nb = tmp.file("book.LFB");
};

TEST_F(LfbLinks, HelpShowsTheCommands) {
    const Outcome r = lfb({"--help"});
    for (const char* usage : {"lfb grep NOTEBOOK TEXT [-i]", "lfb links NOTEBOOK TOPIC",
                              "lfb check NOTEBOOK", "lfb rename NOTEBOOK OLD NEW [--update-links]"})
        EXPECT_NE(r.out.find(usage), std::string::npos) << usage;
}

TEST_F(LfbLinks, GrepPrintsTopicLineAndTextAndExitsAsGrepDoes) {
    // Each match is printed as topic, line number within the topic and the whole line, in topic
    // order.
    Outcome r = lfb({"grep", nb, "budget"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Notes:1:budget: NOTES\nSetup:1:Setup text, budget here\n");
    // With -i the search also finds "Notes" inside a link on Guide's second line and the capitals
    // in the topic Notes.
    r = lfb({"grep", nb, "notes", "-i"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Guide:2:See [~REF Notes]\nNotes:1:budget: NOTES\n");
    // Nothing is spelled in small letters, so there is no match: status 1 with both streams empty.
    // Real errors, below, give 2, so a script can tell them apart.
    r = lfb({"grep", nb, "notes"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(lfb({"grep", tmp.file("missing.LFB"), "x"}).status, 2);
    EXPECT_EQ(lfb({"grep", nb}).status, 2);
    EXPECT_EQ(lfb({"grep", nb, "x", "--bogus"}).status, 2);
}

TEST_F(LfbLinks, LinksPrintsTheTopicsThatLinkToATopic) {
    // The name is matched without regard to case, both in the argument and in the links. Index is
    // printed once, and its "Setup up" link is not one to Setup.
    Outcome r = lfb({"links", nb, "SETUP"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Guide\nIndex\n");
    r = lfb({"links", nb, "Gone"}); // a topic that does not exist may still be linked to
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Index\n");
    EXPECT_EQ(lfb({"links", nb, "Nobody"}).out, "");
}

TEST_F(LfbLinks, CheckPrintsBrokenLinksAndExitsOneWhenThereAreAny) {
    // Topic, line and the link itself are printed, not the whole line. The first line of Index
    // holds a good link as well, and only the broken one is shown.
    Outcome r = lfb({"check", nb});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Index:1:[~JUMP Setup up]\nIndex:2:[~REF Gone]\n");
    EXPECT_EQ(lfb({"check", tmp.file("missing.LFB")}).status, 2);
    // A topic that links to itself in another case is not broken, so the check passes and prints
    // nothing.
    test::WriteBytes(nb, NotebookBytes(kNotebookVersion).topic("A", 0, 1, "[~JUMP a]\n").str());
    r = lfb({"check", nb});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
}

// The texts are looked at while the file is still being checked: a file found damaged after
// topics that match prints only the failure, as when it was checked first.
TEST_F(LfbLinks, ADamagedNotebookPrintsNothingButItsFailure) {
    // A and B are whole, and each of the three commands would have something to print from them:
    // both contain budget, A has a broken link, and B links to A. The damage comes only in C,
    // after those results have been found.
    test::WriteBytes(nb, NotebookBytes(kNotebookVersion)
                             .topic("A", 0, 1, "budget [~JUMP gone]\n")
                             .topic("B", 0, 1, "budget [~JUMP A]\n")
                             .name("C")
                             .word(0)
                             .word(1)
                             .word(40)
                             .raw("cut short")
                             .str());
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"grep", nb, "budget"}, {"check", nb}, {"links", nb, "A"}}) {
        const Outcome r = lfb(args);
        EXPECT_NE(r.status, 0) << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_NE(r.err.find("corrupted"), std::string::npos) << args[0] << ": " << r.err;
    }
}

// The commands that only read a notebook read its file in place: they need no temporary folder
// and print what they print with one.
TEST_F(LfbLinks, ReadingCommandsMakeNoWorkFiles) {
    const std::vector<std::vector<std::string>> commands = {
        {"list", nb}, {"show", nb, "index"}, {"grep", nb, "budget"}, {"links", nb, "Setup"},
        {"check", nb}};
    for (const auto& args : commands) {
        const Outcome usual = lfb(args);
        // TMPDIR names a folder that doesn't exist, so an attempt to create a work file there
        // would fail and show in the status or the messages.
        const Outcome without = test::RunProgram(
            LFB_BINARY, {.args = args, .env = {{"TMPDIR", tmp.file("no such folder")}}});
        // The status is compared with the usual run and not with 0, because check finds broken
        // links in this notebook and exits with 1.
        EXPECT_EQ(without.status, usual.status) << args[0];
        EXPECT_EQ(without.out, usual.out) << args[0];
        EXPECT_EQ(without.err, "") << args[0];
        // Makes sure that the equal outputs above aren't just two empty ones.
        EXPECT_NE(usual.out, "") << args[0];
    }
    // The notebook must still be the only entry in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// The commands that change a notebook write its new file from the old one: they too need no
// temporary folder, and each leaves the notebook and its backup as it does with one.
TEST_F(LfbLinks, ChangingCommandsMakeNoWorkFiles) {
    test::WriteBytes(tmp.file("in.txt"), "#T\nImported\ntext\n");
    const std::string copy = tmp.file("copy.LFB");
    // NB holds the place of the notebook, which is filled in at index 1 of each command, once with
    // the book and once with its copy. in.txt serves both as a topic's text for add and as an
    // import file.
    const std::vector<std::vector<std::string>> commands = {
        {"add", "NB", "Added", tmp.file("in.txt")},
        {"rename", "NB", "Setup", "Install", "--update-links"},
        {"import", "NB", tmp.file("in.txt"), "--id", "#T"},
        {"merge", "NB", tmp.file("out.txt"), "--id", "#T", "--yes"}};
    const std::string original = test::ReadBytes(nb);
    for (std::vector<std::string> args : commands) {
        // Both notebooks go back to the same bytes before each command, so that one command's
        // changes don't reach the next.
        test::WriteBytes(nb, original);
        test::WriteBytes(copy, original);
        std::vector<std::string> withCopy = args;
        args[1] = nb;
        withCopy[1] = copy;
        // Removed before each of the two runs, so that both merges create the output new and
        // neither meets the other's file.
        std::filesystem::remove(tmp.file("out.txt"));
        const Outcome usual = lfb(args);
        const std::string usualOut = test::ReadBytes(tmp.file("out.txt"));
        std::filesystem::remove(tmp.file("out.txt"));
        const Outcome without = test::RunProgram(
            LFB_BINARY, {.args = withCopy, .env = {{"TMPDIR", tmp.file("no such folder")}}});
        EXPECT_EQ(without.status, 0) << args[0] << ": " << without.err;
        EXPECT_EQ(without.status, usual.status) << args[0];
        EXPECT_EQ(without.err, usual.err) << args[0];
        EXPECT_EQ(test::ReadBytes(copy), test::ReadBytes(nb)) << args[0];
        // The backups must agree too, not only the notebooks.
        EXPECT_EQ(test::ReadBytes(BackupPathOf(copy)), test::ReadBytes(BackupPathOf(nb)))
            << args[0];
        EXPECT_EQ(test::ReadBytes(tmp.file("out.txt")), usualOut) << args[0];
    }
    EXPECT_FALSE(std::filesystem::exists(tmp.file("no such folder")));
}

TEST_F(LfbLinks, RenameChangesLinksOnlyWhenAsked) {
    // The topic is found by its name in small letters, while the message gives the name as stored.
    // Guide and Index are the two topics counted, and their links go on naming Setup, which no
    // longer exists.
    Outcome r = lfb({"rename", nb, "setup", "Install"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("2 topics link to 'Setup'"), std::string::npos) << r.err;
    EXPECT_EQ(lfb({"links", nb, "Setup"}).out, "Guide\nIndex\n");
    EXPECT_EQ(lfb({"show", nb, "Install"}).out, "Setup text, budget here\n");

    // The blanks at the end of the new name are removed before it is stored and put into links.
    // Only the links to Notes change; Guide's link to setup, left without a topic by the first
    // rename, stays as it is.
    r = lfb({"rename", nb, "Notes", "Remarks  ", "--update-links"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(lfb({"show", nb, "Guide"}).out, "Start at [~JUMP setup].\nSee [~REF Remarks]\n");
    EXPECT_EQ(lfb({"links", nb, "Remarks"}).out, "Guide\n");

    // No link names Install, so nothing is rewritten, and the links left alone by the first rename
    // have their topic again.
    r = lfb({"rename", nb, "Install", "Setup", "--update-links"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lfb({"show", nb, "Index"}).out, "[~JUMP Setup] [~JUMP Setup up]\n[~REF Gone]\n");

    r = lfb({"rename", nb, "Remarks", "Notes"}); // Guide alone links to it
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("1 topic links to 'Remarks'; its links are left"), std::string::npos)
        << r.err;
}

TEST_F(LfbLinks, RenameKeepsTheOrganizersRules) {
    const std::string before = test::ReadBytes(nb);
    // A new name that differs from another topic's only in case counts as taken.
    Outcome r = lfb({"rename", nb, "Guide", "INDEX"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Topic 'INDEX' already exists !"), std::string::npos) << r.err;
    // This holds even for the topic's own name, so a rename can't be used to change only the case.
    r = lfb({"rename", nb, "Guide", "guide"});
    EXPECT_EQ(r.status, 1);
    r = lfb({"rename", nb, "Absent", "New"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Can not find 'Absent' !"), std::string::npos) << r.err;
    // Names that could never be valid, blank or 255 characters long, are refused as bad arguments
    // with status 2; the refusals above depend on what the notebook contains and give 1.
    EXPECT_EQ(lfb({"rename", nb, "Guide", "   "}).status, 2);
    EXPECT_EQ(lfb({"rename", nb, "Guide", std::string(255, 'n')}).status, 2);
    // None of the five refused renames may have changed a byte.
    EXPECT_EQ(test::ReadBytes(nb), before);
}

} // namespace
} // namespace lfb
