// The Merge and Import commands: their dialogs and questions, and where each step stops.
#include "OrganizerFixture.h"

#include <fstream>
#include <sstream>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Binary mode leaves the CR LF pairs visible to the comparisons. A file that cannot be opened
// reads as an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST_F(OrganizerTest, MergeWritesEveryTopicAfterItsIdentifyingLine) {
    fs::create_directory("books");
    TOrganizer* organizer = Open(WriteNotebook("books/X.LFB", {{"b", "two\n"}, {"a", "one"}}));
    OpenEditorOn(organizer, "a");
    // Answers are queued before the command runs, because its dialogs take them while it is
    // running.
    ui.files.push_back("out.txt");
    ui.inputs.push_back("#T");
    Run(organizer, CommandId::MergeTopics);
    // The closed editor is deleted through the event queue, so its QPointer turns null only after
    // this.
    Settle();

    EXPECT_TRUE(editors[0].isNull()) << "merge closes the notebook's editors first";
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    const FileRequest& request = ui.fileRequests[0];
    EXPECT_EQ(request.kind, FileRequest::Kind::Save);
    EXPECT_EQ(request.title, "Merge To A Text File");
    EXPECT_EQ(request.filterDescription, "Text Files (*.TXT)");
    EXPECT_EQ(request.filterPattern, "*.TXT");
    // The directory is dropped and the extension replaced: books/X.LFB offers X.TXT.
    EXPECT_EQ(request.initialName, "X.TXT");
    EXPECT_EQ(request.flags, 0x8804u);
    // The notebook's own bytes stay the type offered first; UTF-8 is the other.
    EXPECT_EQ(request.otherTypes, Names{"Text Files, UTF-8 (*.TXT)"});
    EXPECT_EQ(request.type, 0);
    EXPECT_FALSE(request.accept);
    ASSERT_EQ(ui.inputRequests.size(), 1u);
    EXPECT_EQ(ui.inputRequests[0].title, "Merge To A Text File");
    EXPECT_EQ(ui.inputRequests[0].prompt, "Enter an identifying line which precedes each topic");
    EXPECT_EQ(ui.inputRequests[0].limit, 18);
    // The notebook was given b before a, but the topics come out sorted by name. The stored
    // "two\n" gets CR LF, and "one", which has no line end, is given one so that the next
    // identifying line starts on its own line.
    EXPECT_EQ(Slurp("out.txt"), "#T\r\na\r\none\r\n#T\r\nb\r\ntwo\r\n");
    EXPECT_FALSE(ui.busyCursor);
    // Merging only reads the notebook, so there is nothing new to save.
    EXPECT_FALSE(organizer->IsChanged());

    // The line is offered again next time.
    ui.files.push_back(std::nullopt);
    // This run stops at the file dialog and the next one at the input box; neither cancel clears
    // the remembered line. It outlives the command, which is why the fixture empties it after each
    // test.
    Run(organizer, CommandId::MergeTopics);
    ui.files.push_back("out2.txt");
    ui.inputs.push_back(std::nullopt);
    Run(organizer, CommandId::MergeTopics);
    EXPECT_EQ(ui.inputRequests.back().initial, "#T");
}

TEST_F(OrganizerTest, MergeOfAnUntitledNotebookOffersUntitledTxt) {
    TOrganizer* organizer = Open("Untitled");
    Run(organizer, CommandId::MergeTopics);
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].initialName, "UNTITLED.TXT");
}

// One way for a merge to stop. The two dialog counts tell how far the command got: 0 and 0 means
// it ended before asking for a file, 1 and 0 that it ended before asking for the identifying line.
struct MergeStop {
    const char* label;
    bool editorRefuses;
    bool targetExists;
    std::vector<std::optional<std::string>> files;
    std::vector<Answer> answers;
    std::vector<std::optional<std::string>> inputs;
    std::size_t fileDialogs;
    std::size_t inputDialogs;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the label for a failing
// case instead of the raw bytes of the struct.
void PrintTo(const MergeStop& c, std::ostream* os) {
    *os << c.label;
}

class MergeCancel : public OrganizerTest, public ::testing::WithParamInterface<MergeStop> {};

TEST_P(MergeCancel, WritesNothing) {
    const MergeStop& c = GetParam();
    TOrganizer* organizer = Open(WriteNotebook("X.LFB", {{"a", "one"}}));
    // Open editors are asked first, so a refusal ends the command before any dialog.
    if (c.editorRefuses)
        OpenEditorOn(organizer, "a")->allowClose = false;
    if (c.targetExists)
        std::ofstream("out.txt") << "old";
    ui.files.assign(c.files.begin(), c.files.end());
    ui.answers.assign(c.answers.begin(), c.answers.end());
    ui.inputs.assign(c.inputs.begin(), c.inputs.end());
    Run(organizer, CommandId::MergeTopics);

    EXPECT_EQ(ui.fileRequests.size(), c.fileDialogs);
    EXPECT_EQ(ui.inputRequests.size(), c.inputDialogs);
    // A stop leaves an existing target with its old text, and no backup has been made of it by
    // then either.
    EXPECT_EQ(fs::exists("out.txt") ? Slurp("out.txt") : "", c.targetExists ? "old" : "");
    EXPECT_FALSE(fs::exists("out.BAK"));
    // Only the overwrite cases have queued an answer, so only they have a question box to look at.
    if (c.targetExists && !c.answers.empty()) {
        EXPECT_EQ(ui.boxes.front().title, "Merge To A Text File");
        EXPECT_EQ(ui.boxes.front().text,
                  "Text file 'out.txt' exists !\n\nDo you want to overwrite it ?");
    }
}

// Cases that must stop early still queue "#T", so a command that wrongly went on would find its
// answer, write the file and fail the test. The labels become part of the test names and may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, MergeCancel,
    ::testing::Values(
        MergeStop{"EditorRefuses", true, false, {"out.txt"}, {}, {"#T"}, 0, 0},
        MergeStop{"FileDialogCancelled", false, false, {std::nullopt}, {}, {"#T"}, 1, 0},
        MergeStop{"OverwriteNo", false, true, {"out.txt"}, {Answer::No}, {"#T"}, 1, 0},
        MergeStop{"OverwriteCancel", false, true, {"out.txt"}, {Answer::Cancel}, {"#T"}, 1, 0},
        MergeStop{"InputCancelled", false, false, {"out.txt"}, {}, {std::nullopt}, 1, 1}),
    [](const auto& info) { return std::string(info.param.label); });

// An accepted empty line differs from a cancelled box: std::nullopt stops the merge, while "" goes
// on and puts a bare CR LF before the topic. Import, in contrast, stops at a blank line.
TEST_F(OrganizerTest, MergeUsesAnEmptyIdentifyingLineAsTyped) {
    TOrganizer* organizer = Open(WriteNotebook("X.LFB", {{"a", "one"}}));
    ui.files.push_back("out.txt");
    ui.inputs.push_back("");
    Run(organizer, CommandId::MergeTopics);
    EXPECT_EQ(Slurp("out.txt"), "\r\na\r\none\r\n");
}

TEST_F(OrganizerTest, ImportAddsTheTopicsToTheListAndMarksTheNotebookChanged) {
    // The line after each identifying line is the topic's name and the lines below it are its
    // text. What comes before the first identifying line makes no topic.
    std::ofstream("in.txt") << "preamble\n#T\nzeta\nlast\n#T\nAlpha\nfirst\n";
    TOrganizer* organizer = Open(WriteNotebook("X.LFB", {{"m", "middle"}}));
    FakeEditor* editor = OpenEditorOn(organizer, "m");
    ui.files.push_back("in.txt");
    // The trailing spaces are trimmed, so this matches the "#T" lines of the file, and the trimmed
    // form is the one remembered.
    ui.inputs.push_back("#T  ");
    Run(organizer, CommandId::ImportTopics);

    ASSERT_EQ(ui.fileRequests.size(), 1u);
    const FileRequest& request = ui.fileRequests[0];
    EXPECT_EQ(request.kind, FileRequest::Kind::Open);
    EXPECT_EQ(request.title, "Import Topics From A Text File");
    EXPECT_EQ(request.filterDescription, "Text Files (*.TXT)");
    EXPECT_EQ(request.initialName, "*.TXT");
    EXPECT_EQ(request.flags, 0x1004u);
    EXPECT_EQ(request.otherTypes, Names{"Text Files, UTF-8 (*.TXT)"});
    EXPECT_EQ(request.type, 0);
    ASSERT_EQ(ui.inputRequests.size(), 1u);
    EXPECT_EQ(ui.inputRequests[0].title, "Import Topics From A Text File");
    EXPECT_EQ(ui.inputRequests[0].limit, 18);
    EXPECT_TRUE(ui.boxes.empty());
    // The new topics are sorted in among the old one: zeta comes first in the file but last here.
    EXPECT_EQ(ListNames(organizer), (Names{"Alpha", "m", "zeta"}));
    EXPECT_TRUE(organizer->IsChanged());
    EXPECT_EQ(ImportIdLine(), "#T");
    EXPECT_FALSE(editors[0].isNull()) << "import leaves open editors alone";
    // Counts the calls of CanClose, so zero shows that import did not even try to close the
    // editor.
    EXPECT_EQ(editor->asked, 0);
}

struct ImportStop {
    const char* label;
    std::vector<std::optional<std::string>> files;
    std::vector<std::optional<std::string>> inputs;
    std::size_t inputDialogs;
};
void PrintTo(const ImportStop& c, std::ostream* os) {
    *os << c.label;
}

class ImportCancel : public OrganizerTest, public ::testing::WithParamInterface<ImportStop> {};

TEST_P(ImportCancel, AddsNothing) {
    const ImportStop& c = GetParam();
    // Holds a topic that "#T" would find, so an import that failed to stop would show up in the
    // list.
    std::ofstream("in.txt") << "#T\nnew\ntext\n";
    TOrganizer* organizer = Open(WriteNotebook("X.LFB", {{"m", "middle"}}));
    ui.files.assign(c.files.begin(), c.files.end());
    ui.inputs.assign(c.inputs.begin(), c.inputs.end());
    Run(organizer, CommandId::ImportTopics);

    EXPECT_EQ(ui.inputRequests.size(), c.inputDialogs);
    EXPECT_EQ(ListNames(organizer), Names{"m"});
    EXPECT_FALSE(organizer->IsChanged());
    EXPECT_TRUE(ui.boxes.empty());
}

// BlankLine gets as far as the input box, but "   " trims to nothing and ends the import without a
// message, just like a cancel.
INSTANTIATE_TEST_SUITE_P(
    Steps, ImportCancel,
    ::testing::Values(ImportStop{"FileDialogCancelled", {std::nullopt}, {"#T"}, 0},
                      ImportStop{"InputCancelled", {"in.txt"}, {std::nullopt}, 1},
                      ImportStop{"BlankLine", {"in.txt"}, {"   "}, 1}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- The UTF-8 text file type -------------------------------------------------------------

constexpr int kUtf8Type = 1;

// The same UTF-8 file is imported into a notebook of each encoding; the typed line and the
// expected name and text are bytes in that notebook's encoding.
struct Utf8Import {
    const char* label;
    TextEncoding notebook;
    const char* idLine; // "§T" as typed into the notebook's input line
    const char* name;   // as the notebook stores it
    const char* text;
};
void PrintTo(const Utf8Import& c, std::ostream* os) {
    *os << c.label;
}

class ImportOfUtf8 : public OrganizerTest, public ::testing::WithParamInterface<Utf8Import> {};

// The file: a byte order mark, then "§T", "Café" and "naïve ß€" in UTF-8.
TEST_P(ImportOfUtf8, GoesIntoTheNotebooksEncoding) {
    const Utf8Import& c = GetParam();
    // The first line matches the identifying line only once the byte order mark is skipped. Its C2
    // A7 then has to become A7 for the Windows-1252 notebook and stay as it is for the UTF-8 one.
    std::ofstream("in.txt")
        << "\xEF\xBB\xBF\xC2\xA7T\nCaf\xC3\xA9\nna\xC3\xAFve \xC3\x9F\xE2\x82\xAC\n";
    TOrganizer* organizer = Open(WriteNotebook("X.LFB", {{"m", "middle"}}, c.notebook));
    ui.files.push_back("in.txt");
    ui.fileTypes.push_back(kUtf8Type);
    ui.inputs.push_back(c.idLine);
    Run(organizer, CommandId::ImportTopics);

    ASSERT_EQ(ui.inputRequests.size(), 1u);
    EXPECT_EQ(ui.inputRequests[0].encoding, c.notebook) << "the line is compared as stored";
    // The streamed text is evaluated only if the check fails, and then there is a box to take it
    // from; the vector is otherwise empty.
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text;
    EXPECT_EQ(ListNames(organizer), (Names{c.name, "m"}));
    // The file has bare LF line ends, but the work file gets CR LF.
    EXPECT_EQ(Slurp(WorkPath(organizer, c.name)), c.text);
    EXPECT_TRUE(organizer->IsChanged());
}

INSTANTIATE_TEST_SUITE_P(Notebooks, ImportOfUtf8,
                         ::testing::Values(Utf8Import{"IntoWindows1252", TextEncoding::Windows1252,
                                                      "\xA7T", "Caf\xE9", "na\xEFve \xDF\x80\r\n"},
                                           Utf8Import{"IntoUtf8", TextEncoding::Utf8, "\xC2\xA7T",
                                                      "Caf\xC3\xA9",
                                                      "na\xC3\xAFve \xC3\x9F\xE2\x82\xAC\r\n"}),
                         [](const auto& info) { return std::string(info.param.label); });

struct Utf8Refusal {
    const char* label;
    std::string bytes;
    const char* message;
};
void PrintTo(const Utf8Refusal& c, std::ostream* os) {
    *os << c.label;
}

class ImportOfUtf8Refused : public OrganizerTest,
                            public ::testing::WithParamInterface<Utf8Refusal> {};

// Topic A stands before the bad line and could be stored, yet it is not added either: one bad
// character refuses the whole file.
TEST_P(ImportOfUtf8Refused, NamesThePlaceAndAddsNothing) {
    const Utf8Refusal& c = GetParam();
    std::ofstream("in.txt") << c.bytes;
    TOrganizer* organizer = Open(WriteNotebook("X.LFB", {{"m", "middle"}}));
    ui.files.push_back("in.txt");
    ui.fileTypes.push_back(kUtf8Type);
    ui.inputs.push_back("#T");
    Run(organizer, CommandId::ImportTopics);

    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].style, box::Error);
    EXPECT_EQ(ui.boxes[0].text, c.message);
    EXPECT_EQ(ListNames(organizer), Names{"m"});
    EXPECT_FALSE(organizer->IsChanged());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportOfUtf8Refused,
    ::testing::Values(
        Utf8Refusal{"Windows1252Bytes", "#T\nA\nfine\n#T\nB\ncaf\xE9\n",
                    "Text file 'in.txt' is not UTF-8: byte 0xE9 at line 6, column 4."},
        Utf8Refusal{"CharacterWindows1252Lacks", "#T\nA\nfine\n#T\nB\nab \xC5\x81\n",
                    "Text file 'in.txt' holds the character U+0141 at line 6, column 4, which "
                    "the notebook cannot store (Windows-1252 has no such character)."}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(OrganizerTest, MergeOfAUtf8NotebookAsksForTheLineInUtf8) {
    // The d in the name is written \x64 because a plain d would be read as one more digit of the
    // \xB3 escape.
    TOrganizer* organizer = Open(
        WriteNotebook("X.LFB", {{"\xC5\x81\xC3\xB3\x64\xC5\xBA", "text"}}, TextEncoding::Utf8));
    // Both rounds write the same file name, so the second one meets the overwrite question and
    // needs an answer for it.
    for (const int type : {0, kUtf8Type}) {
        ui.files.push_back("out.txt");
        ui.fileTypes.push_back(type);
        if (type == kUtf8Type)
            ui.answers.push_back(Answer::Yes); // overwrites the first
        ui.inputs.push_back("\xC2\xA7T");
        Run(organizer, CommandId::MergeTopics);
        ASSERT_FALSE(ui.inputRequests.empty());
        EXPECT_EQ(ui.inputRequests.back().encoding, TextEncoding::Utf8);
        // A UTF-8 notebook's own bytes are UTF-8 already: both types give the same file.
        EXPECT_EQ(Slurp("out.txt"), "\xC2\xA7T\r\n\xC5\x81\xC3\xB3\x64\xC5\xBA\r\ntext\r\n")
            << type;
    }
}

TEST_F(OrganizerTest, MergeAsUtf8WritesUtf8ThatImportsBackTheSame) {
    const Topics topics = {{"Caf\xE9", "na\xEFve \x80\n"}, {"plain", "text"}};
    TOrganizer* organizer = Open(WriteNotebook("X.LFB", topics));
    ui.files.push_back("out.txt");
    ui.fileTypes.push_back(kUtf8Type);
    // Typed in the notebook's Windows-1252, where A7 is one byte; the merged file below holds it
    // as C2 A7.
    ui.inputs.push_back("#\xA7");
    Run(organizer, CommandId::MergeTopics);
    EXPECT_EQ(Slurp("out.txt"), "#\xC2\xA7\r\nCaf\xC3\xA9\r\nna\xC3\xAFve \xE2\x82\xAC\r\n"
                                "#\xC2\xA7\r\nplain\r\ntext\r\n");

    // Starts empty, so the list afterwards holds just what the import brought in.
    TOrganizer* again = Open(WriteNotebook("Y.LFB", {}));
    ui.files.push_back("out.txt");
    ui.fileTypes.push_back(kUtf8Type);
    ui.inputs.push_back("#\xA7");
    Run(again, CommandId::ImportTopics);
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text;
    EXPECT_EQ(ListNames(again), (Names{"Caf\xE9", "plain"}));
    // Characters survive the trip through UTF-8 and back, 80 by way of E2 82 AC, but line ends are
    // normalised: LF comes back as CR LF, and "text" gains a line end it did not have.
    EXPECT_EQ(Slurp(WorkPath(again, "Caf\xE9")), "na\xEFve \x80\r\n");
    EXPECT_EQ(Slurp(WorkPath(again, "plain")), "text\r\n");
}

} // namespace
} // namespace lfb::test
