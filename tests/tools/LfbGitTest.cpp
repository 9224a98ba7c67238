// Notebooks in a git repository, with the real git and the real lfb: two clones change one
// notebook, one merges the other's work through `lfb merge3`, and the result is read back
// with `lfb list` and `lfb show`; `git diff` shows topic text through `lfb textconv`.
#include "NotebookBytes.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "platform/ProcessRunner.h"
#include "store/NotebookFile.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <vector>

namespace lfb {
namespace {

using Topics = std::map<std::string, std::string>; // name -> text

// The upper-case extension makes the notebook fall under the `*.LFB` attribute line. The backup
// check in the merge test spells out book.BAK by hand, so a new name here has to be changed there
// too.
constexpr const char* kBook = "book.LFB";

// git as PATH finds it; empty when it is not installed.
const std::string& Git() {
    // PATH is searched once per process. The empty path that stands for a missing git is what
    // SetUp tests before any test body runs.
    static const std::string path = FindProgram("git").value_or("");
    return path;
}

class LfbGit : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running at all. LfbMerge3 below does not use
        // this fixture, so it runs even without git.
        if (Git().empty())
            GTEST_SKIP() << "git is not installed";
    }

    // `repo` is a name below the temporary folder, and an empty one means that folder itself, as
    // the clone step needs. The fixed author and committer let `git commit` work on a machine
    // where no identity is configured.
    test::ProgramResult git(const std::string& repo, std::vector<std::string> args) {
        // No user or system configuration, so that nothing but this test's settings count.
        return test::RunProgram(Git(),
                                test::ProgramRun{.args = std::move(args),
                                                 .env = {{"HOME", tmp.path().string()},
                                                         {"GIT_CONFIG_NOSYSTEM", "1"},
                                                         {"GIT_AUTHOR_NAME", "A"},
                                                         {"GIT_AUTHOR_EMAIL", "a@example.org"},
                                                         {"GIT_COMMITTER_NAME", "A"},
                                                         {"GIT_COMMITTER_EMAIL", "a@example.org"}},
                                                 .folder = tmp.file(repo)});
    }
    // Only git-setup depends on the folder it runs in, so only those calls name a repository; list
    // and show get the notebook's path as an argument.
    test::ProgramResult lfb(std::vector<std::string> args, const std::string& repo = "") {
        return test::RunProgram(LFB_BINARY,
                                test::ProgramRun{.args = std::move(args),
                                                 .env = {{"HOME", tmp.path().string()}},
                                                 .folder = repo.empty() ? "" : tmp.file(repo)});
    }

    void writeBook(const std::string& repo, const Topics& topics) {
        test::NotebookBytes bytes(kNotebookVersion);
        // The map hands topics over in byte order, capitals before small letters. The names in
        // these tables all start with a capital, so this agrees with an order that ignores case; a
        // small first letter would not.
        for (const auto& [name, text] : topics)
            bytes.topic(name, 0, 1, text);
        test::WriteBytes(tmp.file(repo + "/" + kBook), bytes.str());
    }
    // `add -A` also takes in the .gitattributes that git-setup wrote, which is how the clones come
    // to have it. git refuses a commit without changes, so each merge case must differ from its
    // base on both sides. A failed ASSERT leaves only this helper, and the calling test goes on.
    void commit(const std::string& repo, const std::string& message) {
        ASSERT_EQ(git(repo, {"add", "-A"}).status, 0);
        const test::ProgramResult r = git(repo, {"commit", "-q", "-m", message});
        ASSERT_EQ(r.status, 0) << r.err;
    }

    // A repository holding `base`, set up with lfb git-setup, and two clones of it.
    void makeClones(const Topics& base) {
        std::filesystem::create_directory(tmp.file("origin"));
        // The branch name is fixed because the merge test later fetches `main` by name, whatever
        // git's own default is.
        ASSERT_EQ(git("origin", {"init", "-q", "-b", "main"}).status, 0);
        // Setup has to come before the first commit, so that the attributes are part of the base
        // both clones share.
        const test::ProgramResult setup = lfb({"git-setup"}, "origin");
        ASSERT_EQ(setup.status, 0) << setup.err;
        EXPECT_NE(setup.out.find("*.LFB diff=lfb merge=lfb"), std::string::npos) << setup.out;
        EXPECT_NE(setup.out.find("merge.lfb.driver"), std::string::npos) << setup.out;
        writeBook("origin", base);
        commit("origin", "base");
        for (const char* clone : {"ours", "theirs"}) {
            // The clone runs in the temporary folder, which makes origin, ours and theirs
            // siblings; the merge test relies on this when it fetches from `../theirs`.
            ASSERT_EQ(git("", {"clone", "-q", "origin", clone}).status, 0);
            // The driver settings live in each repository's own configuration.
            ASSERT_EQ(lfb({"git-setup"}, clone).status, 0);
        }
    }

    // The notebook of `repo` as lfb list and lfb show read it.
    Topics readBook(const std::string& repo) {
        const std::string path = tmp.file(repo + "/" + kBook);
        const test::ProgramResult list = lfb({"list", path});
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(list.status, 0) << list.err;
        Topics topics;
        std::size_t start = 0;
        // Each name ends at a newline: for "Alpha\nBeta\n" the ends are 5 and 10, the starts 0 and
        // 6, and the search from 11 finds nothing and stops the loop. Text after the last newline
        // would be dropped.
        for (std::size_t end; (end = list.out.find('\n', start)) != std::string::npos;
             start = end + 1) {
            const std::string name = list.out.substr(start, end - start);
            // The exit status of show isn't looked at; a topic that can't be shown turns up as a
            // wrong text when the caller compares the maps.
            topics[name] = lfb({"show", path, name}).out;
        }
        return topics;
    }

    test::TempDir tmp;
};

// One merge: the common start, what each clone commits, and the notebook expected in `ours`
// afterwards. `merged` is compared whether or not there is a conflict, since the driver must leave
// a readable notebook in both cases.
struct MergeCase {
    const char* what;
    Topics base, ours, theirs;
    Topics merged;
    bool conflict;
};

// Alpha has three lines so that edits to its first and last are kept apart by an unchanged one.
// Gamma is the topic no case touches. The table below copies this map during start-up, so it must
// stay defined above it.
const Topics kBase = {{"Alpha", "a1\na2\na3\n"}, {"Beta", "b1\n"}, {"Gamma", "g1\n"}};

// When both sides change the same line, ours keeps the name and theirs is added as "Alpha
// (conflict)". A rename and an edit combine without conflict, the edited text going under the new
// name. A delete against an edit keeps the edited topic but still counts as a conflict.
const MergeCase kMergeCases[] = {
    {"different topics",
     kBase,
     {{"Alpha", "A1\na2\na3\n"}, {"Beta", "b1\n"}, {"Gamma", "g1\n"}},
     {{"Alpha", "a1\na2\na3\n"}, {"Beta", "b1\nb2\n"}, {"Gamma", "g1\n"}, {"New", "n\n"}},
     {{"Alpha", "A1\na2\na3\n"}, {"Beta", "b1\nb2\n"}, {"Gamma", "g1\n"}, {"New", "n\n"}},
     false},
    {"the same topic, different lines",
     kBase,
     {{"Alpha", "A1\na2\na3\n"}, {"Beta", "b1\n"}, {"Gamma", "g1\n"}},
     {{"Alpha", "a1\na2\nA3\n"}, {"Beta", "b1\n"}, {"Gamma", "g1\n"}},
     {{"Alpha", "A1\na2\nA3\n"}, {"Beta", "b1\n"}, {"Gamma", "g1\n"}},
     false},
    {"the same lines",
     kBase,
     {{"Alpha", "a1\nours\na3\n"}, {"Beta", "b1\n"}, {"Gamma", "g1\n"}},
     {{"Alpha", "a1\ntheirs\na3\n"}, {"Beta", "b1\n"}, {"Gamma", "g1\n"}},
     {{"Alpha", "a1\nours\na3\n"},
      {"Alpha (conflict)", "a1\ntheirs\na3\n"},
      {"Beta", "b1\n"},
      {"Gamma", "g1\n"}},
     true},
    {"a rename against an edit",
     kBase,
     {{"Alpha", "a1\na2\na3\n"}, {"Bee", "b1\n"}, {"Gamma", "g1\n"}},
     {{"Alpha", "a1\na2\na3\n"}, {"Beta", "b1\nmore\n"}, {"Gamma", "g1\n"}},
     {{"Alpha", "a1\na2\na3\n"}, {"Bee", "b1\nmore\n"}, {"Gamma", "g1\n"}},
     false},
    {"a delete against an edit",
     kBase,
     {{"Alpha", "a1\na2\na3\n"}, {"Gamma", "g1\n"}},
     {{"Alpha", "a1\na2\na3\n"}, {"Beta", "b1\nmore\n"}, {"Gamma", "g1\n"}},
     {{"Alpha", "a1\na2\na3\n"}, {"Beta", "b1\nmore\n"}, {"Gamma", "g1\n"}},
     true},
};

class LfbGitMerge : public LfbGit, public testing::WithParamInterface<MergeCase> {};

TEST_P(LfbGitMerge, MergesTheOtherClonesWorkTopicByTopic) {
    const MergeCase& c = GetParam();
    makeClones(c.base);
    writeBook("ours", c.ours);
    commit("ours", "ours");
    writeBook("theirs", c.theirs);
    commit("theirs", "theirs");
    // The two clones never push, so each has one commit of its own on top of the base. That rules
    // out a fast-forward and forces git to merge the notebook's contents.
    ASSERT_EQ(git("ours", {"fetch", "-q", "../theirs", "main"}).status, 0);
    // Without --no-edit git could open an editor for the message of the merge commit and wait.
    const test::ProgramResult merge = git("ours", {"merge", "-q", "--no-edit", "FETCH_HEAD"});
    EXPECT_EQ(merge.status != 0, c.conflict) << c.what << "\n" << merge.out << merge.err;
    // After a conflict nothing is committed, so this reads the file as the merge driver left it in
    // the work tree.
    const Topics merged = readBook("ours");
    EXPECT_EQ(merged, c.merged) << c.what;
    // Never lost: a topic both sides have, or one a side added.
    for (const Topics* side : {&c.ours, &c.theirs})
        for (const auto& [name, text] : *side) {
            // A topic is let off only if the base had it and just one side still does. In the
            // rename case Beta is in the base and in theirs but not in ours, so it may go, while
            // Bee is new and must be there.
            if (!c.base.count(name) || c.ours.count(name) == c.theirs.count(name)) {
                EXPECT_TRUE(merged.count(name)) << c.what << ": lost " << name;
            }
        }
    EXPECT_FALSE(tmp.exists("ours/book.BAK")) << "a merge leaves no backup in the work tree";
}

INSTANTIATE_TEST_SUITE_P(Cases, LfbGitMerge, testing::ValuesIn(kMergeCases),
                         test::NamedBy(&MergeCase::what));

TEST_F(LfbGit, DiffShowsTopicText) {
    makeClones(kBase);
    writeBook("ours", {{"Alpha", "a1\nchanged\na3\n"}, {"Beta", "b1\n"}, {"Gamma", "g1\n"}});
    // The change is not committed, so git compares the work tree with the index, and both versions
    // have to pass through the text conversion.
    const test::ProgramResult diff = git("ours", {"diff"});
    ASSERT_EQ(diff.status, 0) << diff.err;
    // The heading is searched for without the blank that git puts before unchanged lines, so it
    // matches as context around the changed line.
    for (const char* line : {"-a2\n", "+changed\n", "=== Alpha\n"})
        EXPECT_NE(diff.out.find(line), std::string::npos) << line << " in\n" << diff.out;
    EXPECT_EQ(diff.out.find("Binary files"), std::string::npos) << diff.out;
}

TEST_F(LfbGit, SetupTwiceAddsTheAttributesOnce) {
    makeClones(kBase);
    // makeClones has already run the setup in origin once; this is the second run there.
    const test::ProgramResult again = lfb({"git-setup"}, "origin");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out.find(".gitattributes:"), std::string::npos) << again.out;
    const std::vector<std::uint8_t> bytes = tmp.read("origin/.gitattributes");
    // The whole file is compared, so a repeated line fails as well as a missing one. Both
    // spellings are listed because attribute patterns normally distinguish case.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "*.lfb diff=lfb merge=lfb\n*.LFB diff=lfb merge=lfb\n");
}

TEST_F(LfbGit, SetupOutsideARepositoryFails) {
    // A bare folder where no `git init` has run.
    std::filesystem::create_directory(tmp.file("plain"));
    const test::ProgramResult r = lfb({"git-setup"}, "plain");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(tmp.exists("plain/.gitattributes"));
}

// A side that is no notebook leaves OURS as it was and fails.
TEST(LfbMerge3, ADamagedInputLeavesOursAlone) {
    test::TempDir tmp;
    const std::string book = test::NotebookBytes(kNotebookVersion).topic("A", 0, 1, "a\n").str();
    test::WriteBytes(tmp.file("base"), book);
    test::WriteBytes(tmp.file("ours"), book);
    // Base and ours are identical, so with a readable third file there would be nothing to
    // disagree about; the damaged input alone is the reason for failing.
    test::WriteBytes(tmp.file("theirs"), "not a notebook");
    EXPECT_EQ(test::RunProgram(LFB_BINARY,
                               {"merge3", tmp.file("base"), tmp.file("ours"), tmp.file("theirs")})
                  .status,
              2);
    const std::vector<std::uint8_t> after = tmp.read("ours");
    EXPECT_EQ(std::string(after.begin(), after.end()), book);
}

} // namespace
} // namespace lfb
