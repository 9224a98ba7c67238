// Topics dropped from one Organizer's list onto another notebook: copies with their settings
// and text, the questions about names the receiver has already, and what stops a drop.
#include "OrganizerFixture.h"

#include "TextSamples.h"
#include "fileio/TextFile.h"

#include <QElapsedTimer>

#include <fstream>
#include <numeric>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Binary mode keeps line ends as they are on disk, so "\r\n" is not folded on any platform. A file
// that cannot be opened gives an empty string and reports nothing.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A work file's text as the program reads it.
std::string TextOf(const std::string& path) {
    // The expectation is not fatal: on a failed read the test goes on with whatever the text
    // holds. Unlike ReadBytes, this gives line ends as "\n" and shows the newline that closes a
    // work file, so a topic written as "mine" reads back as "mine\n".
    std::string text;
    EXPECT_TRUE(ReadTextFile(path, text)) << path;
    return text;
}

class TopicTransferTest : public OrganizerTest {
protected:
    // Drops the topics at `rows` of `from`'s list onto `to`, as the list delivers a drop.
    void Drop(TOrganizer* from, const std::vector<int>& rows, TOrganizer* to) {
        // DropTopics is handed a list and no rows, so the selection is what says which topics to
        // copy. It has to be set before the call, and an empty `rows` stands for a drop with
        // nothing selected.
        SelectOnly(from, rows);
        to->DropTopics(*from->TopicList());
    }

    // A topic's work file name within its work directory.
    static std::string WorkFileOf(TOrganizer* organizer, const std::string& topic) {
        return fs::path(WorkPath(organizer, topic)).filename().string();
    }

    // Everything of the source that a drop must leave alone.
    struct Snapshot {
        // The defaulted comparison covers all three members, so a renamed topic, one differing
        // byte in a work file or a flipped changed flag makes two snapshots unequal.
        Names names;
        std::vector<std::string> texts;
        bool changed;
        bool operator==(const Snapshot&) const = default;
    };
    // Reading the texts goes through WorkPath, which gives a topic a work file if its text was
    // still only in the notebook file. After a snapshot the source's topics are therefore in work
    // files, and a drop copies from there.
    static Snapshot Take(TOrganizer* organizer) {
        Snapshot s{ListNames(organizer), {}, organizer->IsChanged()};
        for (const auto& name : s.names)
            s.texts.push_back(ReadBytes(WorkPath(organizer, name)));
        return s;
    }
};

TEST_F(TopicTransferTest, CopiesNameSettingsAndTextIntoTheNextNumberedWorkFiles) {
    TOrganizer* source =
        Open(WriteNotebook("A.LFB", {{"a", "first\n\nlast"}, {"b", "x"}, {"c", "3"}}));
    source->SetTopicWordWrap("a", true);
    source->SetTopicAutoIndent("a", false);
    TOrganizer* target = Open(WriteNotebook("B.LFB", {{"m", "mine"}, {"n", "mine too"}}));
    // Taken after the two settings are made, so that whatever they do to the changed flag is
    // already in the snapshot and only the drop could cause a difference.
    const Snapshot before = Take(source);

    Drop(source, {0, 2}, target);

    EXPECT_EQ(ListNames(target), (Names{"a", "c", "m", "n"}));
    // The target's own topics have no work files yet (their texts are in its notebook file).
    EXPECT_EQ(WorkFileOf(target, "a"), "N0000000");
    EXPECT_EQ(WorkFileOf(target, "c"), "N0000001");
    EXPECT_EQ(fs::path(WorkPath(target, "a")).parent_path(), fs::path(target->WorkDir()));
    EXPECT_EQ(ReadBytes(WorkPath(target, "a")), ReadBytes(WorkPath(source, "a")));
    EXPECT_EQ(ReadBytes(WorkPath(target, "c")), ReadBytes(WorkPath(source, "c")));
    // Topic "a" carries two settings given explicitly and "c" none, so the pair shows both that
    // flags travel with their topic and that they do not leak into the next one copied.
    const TopicFlags flags = target->Book().topics.GetTopicFlags("a").value();
    EXPECT_EQ(flags.wordWrap, 1);
    EXPECT_EQ(flags.autoIndent, 0);
    EXPECT_EQ(target->Book().topics.GetTopicFlags("c"), TopicFlags{});

    EXPECT_TRUE(target->IsChanged());
    EXPECT_EQ(Take(source), before) << "the source notebook is not changed";
    EXPECT_EQ(source->TopicList()->SelectedNames(), (Names{"a", "c"}));
    EXPECT_EQ(target->TopicList()->SelectedNames(), Names{"c"}) << "the last one arrived";
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(ui.busyCursor);
    EXPECT_TRUE(target->TopicList()->IsRedrawOn());

    // The copies are the receiver's own: they are saved with it.
    ASSERT_TRUE(Run(target, CommandId::SaveLeafbook));
    // Opening the saved file a second time gives an Organizer that knows only what was written, so
    // the names and the text checked here come from the file and not from the target's memory.
    TOrganizer* reread = Open("B.LFB");
    EXPECT_EQ(ListNames(reread), (Names{"a", "c", "m", "n"}));
    EXPECT_EQ(TextOf(WorkPath(reread, "a")), TextOf(WorkPath(source, "a")));
}

TEST_F(TopicTransferTest, BetweenEncodingsTopicsArriveConvertedOrAreRefusedByName) {
    Topics unicode;
    // The label in front keeps the names distinct, and the sample's characters stand in the name
    // as well as in the text, so both have to be converted.
    for (const TextSample& s : kTextSamples)
        unicode.push_back({std::string(s.label) + " " + s.utf8, std::string(s.utf8) + "\n"});
    TOrganizer* source = Open(WriteNotebook("U.LFB", unicode, TextEncoding::Utf8));
    TOrganizer* target = Open(WriteNotebook("A.LFB", {{"mine", "m"}}));
    std::vector<int> all(unicode.size());
    std::iota(all.begin(), all.end(), 0);
    Drop(source, all, target);

    Names arrived{"mine"};
    std::vector<std::string> refusals;
    for (const TextSample& s : kTextSamples) {
        // A null windows1252 marks a sample that has no form in that encoding. Such a topic costs
        // one message and is left out, while the others still arrive. The messages are compared
        // unsorted below, so the refused samples must stand in kTextSamples in the order in which
        // the drop meets them.
        if (!s.windows1252) {
            refusals.push_back("Topic '" +
                               ShortenedName(std::string(s.label) + " " +
                                             MessageText(s.utf8, TextEncoding::Utf8)) +
                               "' holds the character " + CodePointName(s.outside) +
                               ", which Windows-1252 does not have.\nIt was not copied.");
            continue;
        }
        const std::string name = std::string(s.label) + " " + s.windows1252;
        arrived.push_back(name);
        EXPECT_EQ(TextOf(WorkPath(target, name)), std::string(s.windows1252) + "\n") << s.label;
    }
    // The list has its own order and `arrived` follows the samples, so both are sorted by bytes
    // before they are compared.
    Names listed = ListNames(target);
    std::sort(listed.begin(), listed.end());
    std::sort(arrived.begin(), arrived.end());
    EXPECT_EQ(listed, arrived);
    EXPECT_EQ(ui.texts(), refusals);

    // Back into a Unicode notebook they come as they were.
    TOrganizer* back = Open(WriteNotebook("B.LFB", {}, TextEncoding::Utf8));
    // The refusals of the first drop are still recorded; without clearing them the check for no
    // boxes would fail.
    ui.boxes.clear();
    std::vector<int> rows(static_cast<std::size_t>(target->TopicList()->Count()));
    std::iota(rows.begin(), rows.end(), 0);
    Drop(target, rows, back);
    EXPECT_TRUE(ui.boxes.empty());
    for (const TextSample& s : kTextSamples) {
        if (s.windows1252) {
            EXPECT_EQ(TextOf(WorkPath(back, std::string(s.label) + " " + s.utf8)),
                      std::string(s.utf8) + "\n")
                << s.label;
        }
    }
}

TEST_F(TopicTransferTest, ADuplicateAnsweredNoIsSkippedAndTheRestArrive) {
    TOrganizer* source = Open(WriteNotebook("A.LFB", {{"a", "1"}, {"b", "theirs"}, {"c", "3"}}));
    TOrganizer* target = Open(WriteNotebook("B.LFB", {{"B", "mine"}}));
    // Asking for the path also makes the work file of "B", which uses up N0000000 before the drop
    // starts. The number expected for "c" below depends on this call.
    const std::string keptPath = WorkPath(target, "B");
    ui.answers = {Answer::No};

    Drop(source, {0, 1, 2}, target);

    ASSERT_EQ(ui.boxes.size(), 1u);
    // The question names the topic as the source spells it, 'b', although the receiver has it as
    // "B": names that differ only in letter case count as the same.
    EXPECT_EQ(ui.boxes[0].text,
              "(B.LFB) : Topic 'b' already exists !\nDo you want to replace it ?");
    EXPECT_EQ(ui.boxes[0].title, "LeafBooks");
    EXPECT_EQ(ui.boxes[0].style, box::YesNoCancel);
    EXPECT_EQ(ui.boxes[0].owner, target);
    EXPECT_EQ(ListNames(target), (Names{"a", "B", "c"}));
    EXPECT_EQ(TextOf(keptPath), "mine\n");
    // "B" has N0000000, "a" takes N0000001, "b" takes N0000002 before the question is answered No,
    // and so "c" gets N0000003.
    EXPECT_EQ(WorkFileOf(target, "c"), "N0000003") << "the skipped topic's number is spent";
    EXPECT_FALSE(ui.busyCursor);
}

TEST_F(TopicTransferTest, YesReplacesTheReceiversTopicWhateverItsLetterCase) {
    TOrganizer* source = Open(WriteNotebook("A.LFB", {{"Beta", "theirs"}}));
    TOrganizer* target = Open(WriteNotebook("B.LFB", {{"alpha", "a"}, {"beta", "mine"}}));
    // Kept from before the drop because the replacement has a work file of its own; afterwards
    // this path is the only way to check that the old file is gone.
    const std::string oldPath = WorkPath(target, "beta");
    ui.answers = {Answer::Yes};

    Drop(source, {0}, target);

    EXPECT_EQ(ui.boxes.size(), 1u);
    // The replaced topic takes the arriving spelling, "Beta", and the count stays at 2: one topic
    // went and one came.
    EXPECT_EQ(ListNames(target), (Names{"alpha", "Beta"}));
    EXPECT_FALSE(fs::exists(oldPath));
    EXPECT_EQ(TextOf(WorkPath(target, "Beta")), "theirs\n");
    EXPECT_EQ(target->Book().topics.Count(), 2u);
    EXPECT_TRUE(target->IsChanged());
}

TEST_F(TopicTransferTest, YesOnATopicBeingEditedStopsTheDrop) {
    TOrganizer* source = Open(WriteNotebook("A.LFB", {{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    TOrganizer* target = Open(WriteNotebook("B.LFB", {{"b", "mine"}}));
    // The open editor is what forbids deleting "b". Yes therefore leads to a second box, and the
    // drop ends there instead of going on to "c" as it does after No.
    OpenEditorOn(target, "b");
    ui.answers = {Answer::Yes};

    Drop(source, {0, 1, 2}, target);

    EXPECT_EQ(ui.texts(), (std::vector<std::string>{
                              "(B.LFB) : Topic 'b' already exists !\nDo you want to replace it ?",
                              "Topic 'b' is being edited ! Can not delete."}));
    EXPECT_EQ(ui.boxes[1].style, box::Information);
    EXPECT_EQ(ListNames(target), (Names{"a", "b"})) << "a came before the stop, c never";
    EXPECT_EQ(TextOf(WorkPath(target, "b")), "mine\n");
    EXPECT_FALSE(ui.busyCursor);
    EXPECT_TRUE(target->TopicList()->IsRedrawOn());
}

TEST_F(TopicTransferTest, CancelStopsTheDrop) {
    TOrganizer* source = Open(WriteNotebook("A.LFB", {{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    TOrganizer* target = Open(WriteNotebook("B.LFB", {{"a", "mine"}}));
    // The clash is on the first topic, so Cancel comes before anything was copied. That is why the
    // target must still count as unchanged and "b" and "c" must be missing, although neither
    // clashes.
    ui.answers = {Answer::Cancel};
    Drop(source, {0, 1, 2}, target);
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ListNames(target), Names{"a"});
    EXPECT_FALSE(target->IsChanged());
    EXPECT_FALSE(ui.busyCursor);
}

TEST_F(TopicTransferTest, AnOldWorkFileThatCannotBeDeletedStopsTheDrop) {
    TOrganizer* source = Open(WriteNotebook("A.LFB", {{"a", "1"}, {"b", "2"}}));
    TOrganizer* target = Open(WriteNotebook("B.LFB", {{"a", "mine"}}));
    // A directory in place of the work file: deleting it fails whoever runs the test.
    const std::string path = WorkPath(target, "a");
    fs::remove(path);
    // The inner directory makes the outer one non-empty, so a plain delete of the path fails even
    // where it could remove an empty directory.
    fs::create_directories(fs::path(path) / "inside");
    ui.answers = {Answer::Yes};

    Drop(source, {0, 1}, target);

    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].text, "Error occurred when deleting Temporary file : '" + path + "' !");
    EXPECT_EQ(ui.boxes[1].style, box::Error);
    EXPECT_EQ(ListNames(target), Names{"a"});
    // The failed delete leaves the receiver's entry in place with its old path, and "b", which has
    // no clash, is not reached.
    EXPECT_EQ(WorkPath(target, "a"), path);
    EXPECT_FALSE(ui.busyCursor);
}

TEST_F(TopicTransferTest, ATopicWhoseTextCannotBeReadIsNotAddedAndStopsTheDrop) {
    TOrganizer* source = Open(WriteNotebook("A.LFB", {{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    TOrganizer* target = Open("Untitled");
    // This call puts the text of "b" into a work file, which is then removed. Without it the text
    // would still be in the notebook file only, and the drop would read it from there and succeed.
    const std::string lost = WorkPath(source, "b");
    fs::remove(lost);

    Drop(source, {0, 1, 2}, target);

    EXPECT_EQ(ui.texts(),
              std::vector<std::string>{"Error occurred when opening Temporary file : " + lost});
    EXPECT_EQ(ListNames(target), Names{"a"});
    EXPECT_FALSE(target->Book().topics.Contains("b"));
    // The one file is the copy of "a", which arrived before the stop.
    EXPECT_EQ(FilesIn(target->WorkDir()), 1u) << "no empty copy is left behind";
    EXPECT_FALSE(ui.busyCursor);
}

// Topics whose texts are still only in the source's notebook file arrive with the bytes their
// work files would hold, and the source makes no work files for them.
TEST_F(TopicTransferTest, TopicsStillInTheSourceFileArriveWithTheirTexts) {
    TOrganizer* source =
        Open(WriteNotebook("A.LFB", {{"a", "first\n\nlast"}, {"b", ""}, {"c", "3\n"}}));
    TOrganizer* target = Open("Untitled");

    Drop(source, {0, 1, 2}, target);

    // This check must come before the comparison of bytes below, because WorkPath on the source
    // makes the very files that are counted here.
    EXPECT_EQ(FilesIn(source->WorkDir()), 0u);
    EXPECT_EQ(ListNames(target), (Names{"a", "b", "c"}));
    // The text "3\n" already ends its line, so it gets no second line end; in the work file the
    // "\n" stands as "\r\n".
    EXPECT_EQ(ReadBytes(WorkPath(target, "c")), "3\r\n");
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(ReadBytes(WorkPath(target, name)), ReadBytes(WorkPath(source, name))) << name;
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TopicTransferTest, ALongDropShowsTheListAsItGrowsAtMostEveryFewMilliseconds) {
    Topics topics;
    // Starting at 100 gives all names three digits, so sorting by name keeps the order of the
    // numbers: row 0 is "t100" and row 59 is "t159", the last to arrive and the one left selected.
    for (int i = 0; i < 60; ++i)
        topics.push_back({"t" + std::to_string(100 + i), "text"});
    TOrganizer* source = Open(WriteNotebook("A.LFB", topics));
    TOrganizer* target = Open("Untitled");
    std::vector<int> rows(60);
    std::iota(rows.begin(), rows.end(), 0);
    // Opening the notebooks may have flushed already, so only the difference counts.
    const int flushesBefore = ui.flushes;
    QElapsedTimer took;
    took.start();

    Drop(source, rows, target);

    const qint64 elapsed = took.elapsed();
    EXPECT_EQ(target->TopicList()->Count(), 60);
    // One when the busy state begins, one before the first topic, then one for each time the
    // interval passed.
    EXPECT_GE(ui.flushes - flushesBefore, 2);
    // The division drops the remainder, so a drop shorter than one interval allows exactly 2
    // flushes. With an interval of 50 ms, for example, 120 ms would allow 2 + 2 = 4. The bound
    // grows with the measured time, so a slow machine does not fail the test.
    EXPECT_LE(ui.flushes - flushesBefore, 2 + elapsed / TOrganizer::kDropRepaintMs);
    EXPECT_TRUE(target->TopicList()->IsRedrawOn());
    EXPECT_TRUE(target->TopicList()->viewport()->updatesEnabled());
    EXPECT_EQ(target->TopicList()->SelectedNames(), Names{"t159"});
}

TEST_F(TopicTransferTest, NothingHappensWithoutASelectionOrFromTheSameNotebook) {
    TOrganizer* source = Open(WriteNotebook("A.LFB", {{"a", "1"}}));
    TOrganizer* target = Open("Untitled");
    Drop(source, {}, target);
    // Every name would clash with itself here, so the absence of boxes shows that a drop on its
    // own notebook ends before the question about duplicates.
    Drop(source, {0}, source);
    EXPECT_EQ(target->TopicList()->Count(), 0);
    EXPECT_EQ(ListNames(source), Names{"a"});
    EXPECT_FALSE(source->IsChanged());
    EXPECT_FALSE(target->IsChanged());
    EXPECT_TRUE(ui.boxes.empty());
}

} // namespace
} // namespace lfb::test
