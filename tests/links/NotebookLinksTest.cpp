// Links over a whole notebook: the topics linking to a topic, the links that name no topic,
// and the rewrite of a rename, in work files and in open editors.
#include "LinksFixture.h"
#include "NotebookBytes.h"
#include "links/LinkRename.h"
#include "links/LinkReport.h"
#include "store/NotebookFile.h"
#include "store/NotebookRewrite.h"

#include <gtest/gtest.h>

#include <optional>

namespace lfb {
namespace {

using NotebookLinks = test::LinksFixture;

// The three counted markups in Guide differ in keyword and letter case, so names are compared
// without regard to case. Setup, which holds no markup, is not in the result, and neither is
// Index.
TEST_F(NotebookLinks, TopicsLinkingToATopicWithTheirCountAndFirstMarkup) {
    add("Setup", "the topic itself\n");
    add("Guide", "read [~JUMP setup] first\nthen [~REF SETUP] and [~JUMP Setup]\n");
    // Names must match as a whole: "Setup up" is longer than the target and "Set" is only its
    // beginning.
    add("Index", "[~JUMP Setup up] [~JUMP Set] [~JUMP Guide]\n");
    add("Notes", "nothing here\n");
    // The saved text of Notes has no link, so Notes can be found only if the text in the open
    // editor is read in place of the saved one.
    open["Notes"] = "unsaved\n  [~ref Setup]\n";
    TopicTexts t = texts();
    const std::vector<LinkingTopic> linking = TopicsLinkingTo(t, "Setup");
    ASSERT_EQ(linking.size(), 2u);
    EXPECT_EQ(linking[0].topic, "Guide");
    EXPECT_EQ(linking[0].count, 3u);
    EXPECT_EQ(linking[0].first.line, 0u);
    EXPECT_EQ(linking[0].first.column, 5u);
    EXPECT_EQ(linking[0].first.length, std::string("[~JUMP setup]").size());
    EXPECT_EQ(linking[1].topic, "Notes");
    EXPECT_EQ(linking[1].count, 1u);
    EXPECT_EQ(linking[1].first.line, 1u);
    EXPECT_EQ(linking[1].first.column, 2u);
}

TEST_F(NotebookLinks, BrokenLinksAreThoseNamingNoTopic) {
    add("Setup", "[~JUMP setup] [~REF Missing]\n\n[~JUMP ] [~JUMPnot markup]\n");
    add("Guide", "[~REF Setup] [~JUMP Set]\n");
    TopicTexts t = texts();
    std::vector<std::string> found;
    // Places count lines from 0; adding 1 gives the number a reader would see.
    for (const BrokenLink& b : FindBrokenLinks(t))
        found.push_back(b.topic + ":" + std::to_string(b.place.line + 1) + ":" + b.markup);
    // Topics are reported in name order, Guide before Setup, although Setup was added first.
    EXPECT_EQ(found, (std::vector<std::string>{"Guide:1:[~JUMP Set]", "Setup:1:[~REF Missing]",
                                               "Setup:3:[~JUMP ]"}));
}

TEST_F(NotebookLinks, RenameRewritesOnlyTheMarkupsOfTheOldName) {
    // The topic already bears its new name here and still links to itself by the old one. The plan
    // is made after the rename of the topic, and its own text is rewritten like the others.
    add("New name", "self: [~JUMP old]\n");
    // Only the first two markups name "Old". "Older" is another name, the blank in "old " belongs
    // to the name, and a markup broken over a line end is none.
    add("Guide", "[~jump OLD] and [~REF Old], [~JUMP Older], [~JUMP old ]\nold [~JUMP\nold]\n");
    add("Other", "plain old text\n");
    const std::string otherBefore = bytesOf("Other");
    TopicTexts t = texts();
    const LinkRenamePlan plan = PlanLinkRename(t, "Old");
    // The plan counts topics, not markups: Guide has two matching markups and "New name" has one,
    // which makes 2.
    ASSERT_EQ(plan.Count(), 2u);
    // No text is open in an editor here, so the callback for editors can be left empty.
    const LinkRenameResult result = ApplyLinkRename(book, plan, "New name", {});
    EXPECT_EQ(result.rewritten, 2u);
    EXPECT_FALSE(result.failed);
    EXPECT_TRUE(book.changed);
    // The keyword keeps its spelling; line ends stay CR LF; nothing else moves.
    EXPECT_EQ(bytesOf("Guide"), "[~jump New name] and [~REF New name], [~JUMP Older], "
                                "[~JUMP old ]\r\nold [~JUMP\r\nold]\r\n");
    EXPECT_EQ(bytesOf("New name"), "self: [~JUMP New name]\r\n");
    EXPECT_EQ(bytesOf("Other"), otherBefore);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(NotebookLinks, RenameGivesOpenEditorsTheirOwnRewrite) {
    add("Guide", "saved [~JUMP Old]\n");
    add("Index", "[~REF old]\n");
    // The unsaved text has two links where the saved one has one, so the sizes below tell which of
    // them the plan was made from.
    open["Guide"] = "unsaved\n[~JUMP Old] [~JUMP Old]\n";
    const std::string guideBefore = bytesOf("Guide");
    TopicTexts t = texts();
    const LinkRenamePlan plan = PlanLinkRename(t, "Old");
    std::vector<std::string> toEditor;
    const LinkRenameResult result = ApplyLinkRename(
        book, plan, "Fresh", [&](const LinkRenamePlan::Topic& topic, std::string_view newName) {
            toEditor.push_back(WithNamesReplaced(topic.text, topic.names, newName));
            EXPECT_EQ(topic.names.size(), 2u);
            EXPECT_EQ(topic.names[1].line, 1u);
            // A name's place is that of the name, not of its bracket: the second markup opens at
            // column 12, and "[~JUMP " takes 7 more characters.
            EXPECT_EQ(topic.names[1].column, 19u);
            return true;
        });
    // A topic whose callback returned true counts as rewritten: Guide through the editor and Index
    // in its work file.
    EXPECT_EQ(result.rewritten, 2u);
    EXPECT_EQ(toEditor, std::vector<std::string>{"unsaved\n[~JUMP Fresh] [~JUMP Fresh]\n"});
    EXPECT_EQ(bytesOf("Guide"), guideBefore); // the editor saves it, or not
    EXPECT_EQ(bytesOf("Index"), "[~REF Fresh]\r\n");
}

TEST_F(NotebookLinks, RenameLeavesTextsThatWouldGrowTooLong) {
    // With its markup and LF, Big has 32,748 + 10 = 32,758 characters. The name grows from 1 to
    // 40, so the text would reach 32,797, which the rewrite refuses.
    const std::string filler(32760 - 12, 'x');
    add("Big", filler + "[~JUMP a]\n");
    add("Small", "[~JUMP a]\n");
    const std::string bigBefore = bytesOf("Big");
    TopicTexts t = texts();
    const LinkRenameResult result =
        ApplyLinkRename(book, PlanLinkRename(t, "a"), std::string(40, 'n'), {});
    // A text that is too long is passed over and named in `tooLong`; the remaining topics are
    // still rewritten.
    EXPECT_EQ(result.rewritten, 1u);
    EXPECT_EQ(result.tooLong, std::vector<std::string>{"Big"});
    EXPECT_EQ(bytesOf("Big"), bigBefore);
}

TEST_F(NotebookLinks, AFailedWriteLeavesTheTopicAsItWasAndStops) {
    add("A", "[~JUMP x]\n");
    add("B", "[~JUMP x]\n");
    TopicTexts t = texts();
    // The plan must be made while the work folder is still in place, so that the failure comes
    // from writing and not from reading.
    const LinkRenamePlan plan = PlanLinkRename(t, "x");
    const std::string before = bytesOf("A");
    // The fresh work files cannot be made: their folder is gone.
    book.workDir = tmp.file("gone");
    const LinkRenameResult result = ApplyLinkRename(book, plan, "y", {});
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.rewritten, 0u);
    EXPECT_EQ(bytesOf("A"), before);
    // Both topics were added with the same text, so the bytes of A serve for B too.
    EXPECT_EQ(bytesOf("B"), before);
    // A single box shows that the rewrite stopped at A; going on to B would have failed the same
    // way and added another.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find(pathOf("A")), std::string::npos);
    // The notebook is marked as changed only when a topic was rewritten, and here none was.
    EXPECT_FALSE(book.changed);
}

} // namespace
} // namespace lfb

namespace lfb {
namespace {

// The rename's link rewrite as the notebook goes from its file to the new one gives the bytes
// the work-area rewrite and a save give, and leaves the same texts: record texts of every kind,
// copied after the checking pass or during it (where the new name's place comes before the
// renamed topic, and, in a file out of name order, where the pass starts the texts over).
TEST(StoredLinkRename, WritesWhatTheWorkAreaRewriteAndASaveWrite) {
    // The text has 32,753 characters. The new name is 19 longer than "Old", so the link would
    // bring it to 32,772, and D has to be reported as too long by both ways.
    const std::string nearLimit = std::string(32740, 'x') + " [~JUMP old]\n";
    const auto notebook = [&](bool inOrder) {
        // Out of order, a linking topic is passed before the order turns out wrong.
        test::NotebookBytes bytes(kNotebookVersion);
        if (inOrder)
            bytes.topic("0 first", 0, 1, "no links\n");
        bytes.topic("A", 0, 1, "[~JUMP Old] and [~ref OLD]\n");
        if (!inOrder)
            bytes.topic("0 first", 0, 1, "no links\n");
        // Mixed line ends, a missing final LF and a Ctrl-Z between two links are where a rewrite
        // of the stored record could part from one that goes through a work file.
        return bytes.topic("B", 0, 1, "crlf [~JUMP old]\r\nlone\r[~REF old]")
            .topic("C", 0, 1, std::string("[~JUMP Old]\x1a[~JUMP Old]\n"))
            .topic("D", 0, 1, nearLimit)
            .topic("E", 0, 1, "no links\n")
            .topic("Old", 1, 0, "myself: [~JUMP Old]\n")
            .str();
    };
    const std::string newName = "A much longer new name";
    for (const auto& [inOrder, onePass] : {std::pair{true, false}, std::pair{true, true},
                                           std::pair{false, true}}) {
        SCOPED_TRACE(std::string(inOrder ? "in order" : "out of order") +
                     (onePass ? " / in one pass" : " / after the pass"));
        test::TempDir tmp;
        test::ScriptedUi ui;
        const std::string bytes = notebook(inOrder);
        const std::string saved = tmp.file("SAVED.LFB"), written = tmp.file("WRITTEN.LFB");
        // Both files start from the same bytes, and each way of renaming then writes over its own.
        test::WriteBytes(saved, bytes);
        test::WriteBytes(written, bytes);

        Notebook book;
        book.workDir = *MakeWorkDir();
        ASSERT_TRUE(LoadNotebook(book, saved));
        // The topic is renamed first; the plan then looks for links that still carry the old name.
        ASSERT_TRUE(book.topics.RenameTopic("Old", newName));
        TopicTexts texts(book);
        const LinkRenamePlan plan = PlanLinkRename(texts, "Old");
        const LinkRenameResult result = ApplyLinkRename(book, plan, newName, {});
        ASSERT_TRUE(SaveNotebook(book, saved));

        StoredNotebook stored;
        NotebookRewrite rewrite(stored);
        rewrite.Rename("Old", newName);
        // Filled at the first text, because the encoding is asked of `stored`, which is not yet
        // open at this point.
        std::optional<StoredLinkRename> links;
        // The second callback runs when the texts start over. Dropping the object clears its
        // counts and its list of long topics, so a text passed twice is not counted twice.
        rewrite.ChangeTexts(
            [&](const std::string& name, std::string_view record, std::string& text) {
                if (!links)
                    links.emplace("Old", newName, true, stored.Encoding());
                return (*links)(name, record, text);
            },
            [&] { links.reset(); });
        // Without a stream the file is only checked here and `Write` copies the texts afterwards;
        // with one they are copied during the check.
        ASSERT_TRUE(stored.Open(written, nullptr, {}, onePass ? &rewrite.StreamFrom(written) : nullptr));
        ASSERT_TRUE(rewrite.Write(written));

        EXPECT_EQ(test::ReadBytes(written), test::ReadBytes(saved));
        // Guards the dereferences below: `links` stays empty if no text was ever handed over.
        ASSERT_TRUE(links);
        EXPECT_EQ(links->Count(), plan.Count());
        EXPECT_EQ(links->TooLong(), result.tooLong);
        EXPECT_EQ(links->TooLong(), std::vector<std::string>{"D"});
        EXPECT_TRUE(ui.boxes.empty());
        RemoveWorkArea(book);
    }
}

} // namespace
} // namespace lfb
