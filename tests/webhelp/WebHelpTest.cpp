// Web help written from a notebook: the folder and its pages, what each page links to, the
// text as written (Unicode, hostile text), the failures, and the folder replaced as a whole.
#include "NotebookBytes.h"
#include "ScriptedUi.h"
#include "TempDir.h"
#include "helpgen/HelpFixture.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"
#include "webhelp/HelpBook.h"
#include "webhelp/HtmlPages.h"
#include "webhelp/WebHelpWriter.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using webhelp::TopicEncoding;

// Fixture for running the web help writer on a small notebook. A test adds topics to `book`, calls
// Write(), then looks at the folder `paths.web` and at the messages `ui` collected. The members
// depend on their order: `paths` is initialised from `book`, so `book` has to be declared before
// it.
class WebHelp : public ::testing::Test {
protected:
    ScriptedUi ui;
    lfb::test::HelpBook book;
    HelpPaths paths = DeriveHelpPaths(book.Notebook("MYBOOK.LFB"));
    HelpSettings settings;

    void SetUp() override { settings.title = "My Help"; }

    // Returns the writer's own result without asserting it, so the same helper serves tests that
    // expect a failure. Topic names and texts are taken as Windows-1252 unless the test passes
    // Utf8.
    bool Write(TopicEncoding encoding = TopicEncoding::Windows1252) {
        SilentHelpProgress progress;
        return webhelp::WriteWebHelp(book.topics, paths, settings, progress, encoding);
    }
    std::string Page(const std::string& name) const {
        return ReadFileBytes(paths.web + "/" + name);
    }
    // The names in the help folder, sorted. Iterating a folder that does not exist throws, so call
    // this only after a run that made the folder.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(paths.web))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives entries in no specified order; without the sort the
        // ElementsAre checks would depend on the file system.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Everything in the notebook's folder besides the notebook's own work files.
    std::vector<std::string> Beside() const {
        std::vector<std::string> names;
        // Work files are told by their leading 'N' alone. The notebook's name must therefore not
        // begin with 'N', or the help folder derived from it would drop out of this list.
        for (const auto& entry : fs::directory_iterator(book.dir.path()))
            if (entry.path().filename().string()[0] != 'N')
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(WebHelp, TheWorkedExampleGivesAPagePerTopicAndTheContents) {
    book.Add("Alpha", "See [~JUMP Beta] now.\n");
    book.Add("Beta", "Back to [~REF Alpha].");
    ASSERT_TRUE(Write());
    EXPECT_THAT(ui.boxes, IsEmpty());
    EXPECT_EQ(paths.web, book.dir.file("MYBOOK-help"));
    // Topic pages are numbered from 1 in name order: Alpha is 0001 and Beta 0002. Neither topic is
    // called Contents, so index.html is a contents page the writer adds itself.
    EXPECT_THAT(Files(), ElementsAre("MYBOOK0001.html", "MYBOOK0002.html", "about.html", "help.css",
                                     "help.js", "index.html", "keywords.html"));
    const std::string contents = Page("index.html");
    EXPECT_THAT(contents, HasSubstr("<title>Contents - My Help</title>"));
    EXPECT_THAT(contents, HasSubstr("<h1>Contents</h1>"));
    // The added contents page holds one jump per topic, with a newline between them and none after
    // the last.
    EXPECT_THAT(contents,
                HasSubstr("<div class=\"text\"><a class=\"jump\" href=\"MYBOOK0001.html\">"
                          "Alpha</a>\n<a class=\"jump\" href=\"MYBOOK0002.html\">Beta</a>"
                          "</div>"));
    const std::string alpha = Page("MYBOOK0001.html");
    // The newline that ends Alpha's text in the notebook does not reach the page: "now." is
    // followed directly by the closing tag.
    EXPECT_THAT(alpha, HasSubstr("<div class=\"text\">See <a class=\"jump\" "
                                 "href=\"MYBOOK0002.html\">Beta</a> now.</div>"));
    // The contents page comes first in the browse sequence, so the page before the first topic is
    // index.html.
    EXPECT_THAT(alpha, HasSubstr("rel=\"prev\" href=\"index.html\""));
    EXPECT_THAT(alpha, HasSubstr("rel=\"next\" href=\"MYBOOK0002.html\""));
    // The reference: a link to the topic, which the script shows in place from the template.
    const std::string beta = Page("MYBOOK0002.html");
    // The href is a working link by itself; `data-popup` has to equal the id of a template in the
    // same page, which is checked next.
    EXPECT_THAT(beta, HasSubstr("Back to <a class=\"ref\" href=\"MYBOOK0001.html\" "
                                "data-popup=\"popup-MYBOOK0001\">Alpha</a>."));
    // The template holds Alpha's whole text with its own jump already turned into a link, so
    // showing the popup needs no other page.
    EXPECT_THAT(beta, HasSubstr("<template id=\"popup-MYBOOK0001\"><p class=\"popup-title\">Alpha"
                                "</p><div class=\"text\">See <a class=\"jump\" "
                                "href=\"MYBOOK0002.html\">Beta</a> now.</div></template>"));
    // Beta is the last page, so its Next is a disabled span instead of a link.
    EXPECT_THAT(beta, HasSubstr("<span class=\"button\" aria-disabled=\"true\" title=\"Next"));
    // Every topic in the index, the added contents among them in name order.
    EXPECT_THAT(Page("keywords.html"), HasSubstr("<li><a href=\"MYBOOK0001.html\">Alpha</a></li>\n"
                                                 "<li><a href=\"MYBOOK0002.html\">Beta</a></li>\n"
                                                 "<li><a href=\"index.html\">Contents</a></li>\n"));
    EXPECT_THAT(Page("about.html"), HasSubstr("<p class=\"about-title\">My Help</p>\n"
                                              "<p>(Help was generated using LeafBooks 1.0)</p>"));
    EXPECT_EQ(Page("help.js"), webhelp::HtmlPages::script());
    // Nothing is left beside the folder.
    EXPECT_THAT(Beside(), ElementsAre("MYBOOK-help"));
}

TEST_F(WebHelp, ATopicNamedContentsIsTheFirstPageAndHeadsTheBrowseSequence) {
    book.Add("Zinnia", "Last; up to [~JUMP contents].\n");
    book.Add("CONTENTS", "The topics: [~JUMP Aster], [~JUMP Zinnia]\n");
    book.Add("Aster", "First.\n");
    settings.copyright = "(c) Us";
    ASSERT_TRUE(Write());
    // In name order Aster is 1, CONTENTS 2 and Zinnia 3. CONTENTS is written as index.html but
    // still uses up its number, so there is no MYBOOK0002.html and Zinnia keeps 0003.
    EXPECT_THAT(Files(), ElementsAre("MYBOOK0001.html", "MYBOOK0003.html", "about.html", "help.css",
                                     "help.js", "index.html", "keywords.html"));
    const std::string index = Page("index.html");
    EXPECT_THAT(index, HasSubstr("<h1>CONTENTS</h1>"));
    EXPECT_THAT(index, HasSubstr("rel=\"next\" href=\"MYBOOK0001.html\""));
    // The sequence runs index.html, 0001, 0003: the topic used as contents is moved to the front
    // and skipped at its place in name order.
    EXPECT_THAT(Page("MYBOOK0001.html"), HasSubstr("rel=\"next\" href=\"MYBOOK0003.html\""));
    // The jump says "contents" and the topic is "CONTENTS": names match whatever their case, while
    // the link shows the spelling used in the text.
    EXPECT_THAT(Page("MYBOOK0003.html"),
                HasSubstr("<a class=\"jump\" href=\"index.html\">contents"));
    EXPECT_THAT(Page("keywords.html"),
                HasSubstr("Aster</a></li>\n<li><a href=\"index.html\">CONTENTS</a></li>\n"));
    EXPECT_THAT(Page("about.html"), HasSubstr("<p>(c) Us</p>"));
}

TEST_F(WebHelp, TopicTextAndNamesShowAsWrittenWithNothingTheyHoldTakenAsMarkup) {
    book.Add("<script>alert(1)</script>",
             "<img src=x onerror=\"alert('x')\"> & [~REF Tom & \"Jerry\"]\n");
    book.Add("Tom & \"Jerry\"", "</template><script>alert(2)</script>\n");
    ASSERT_TRUE(Write());
    const std::string hostile = Page("MYBOOK0001.html");
    EXPECT_THAT(hostile, HasSubstr("<title>&lt;script&gt;alert(1)&lt;/script&gt; - My Help"));
    EXPECT_THAT(hostile, HasSubstr("&lt;img src=x onerror=&quot;alert(&#39;x&#39;)&quot;&gt; "
                                   "&amp; <a class=\"ref\""));
    // This is the second topic's text inside the first page's popup template. Unescaped, its
    // "</template>" would end the template early and the script after it would be live markup.
    EXPECT_THAT(hostile, HasSubstr("&lt;/template&gt;&lt;script&gt;alert(2)"));
    for (const std::string& page : Files()) {
        if (page.ends_with(".html")) {
            // The string searched for has no attributes, so a script tag that loads a file through
            // `src` does not match; only inline script from topic text would.
            EXPECT_THAT(Page(page), Not(HasSubstr("<script>"))) << page;
            EXPECT_THAT(Page(page), Not(HasSubstr("<img"))) << page;
        }
    }
}

TEST_F(WebHelp, TextBecomesUtf8AndControlCharactersShowTheirPictures) {
    // Windows-1252: e acute, the euro sign, curly quotes; then a tab and two controls.
    book.Add("Caf\xE9", "\x80 5, \x93quoted\x94\tand \x01 \x7F.\n");
    ASSERT_TRUE(Write());
    EXPECT_THAT(Page("MYBOOK0001.html"), HasSubstr("<h1>Caf\xC3\xA9</h1>"));
    // Byte 0x80 is the euro sign U+20AC, written E2 82 AC. The tab stays a tab, while 0x01 becomes
    // the control picture U+2401 and 0x7F becomes U+2421.
    EXPECT_THAT(Page("MYBOOK0001.html"),
                HasSubstr("\xE2\x82\xAC 5, \xE2\x80\x9Cquoted\xE2\x80\x9D\tand \xE2\x90\x81 "
                          "\xE2\x90\xA1."));
}

TEST_F(WebHelp, Utf8NotebooksKeepEveryCharacter) {
    book.Add("\xE6\x97\xA5\xE6\x9C\xAC",
             "Leaves \xF0\x9F\x8C\xBF, see [~JUMP \xE6\x97\xA5\xE6\x9C\xAC].\n");
    ASSERT_TRUE(Write(TopicEncoding::Utf8));
    const std::string page = Page("MYBOOK0001.html");
    EXPECT_THAT(page, HasSubstr("<h1>\xE6\x97\xA5\xE6\x9C\xAC</h1>"));
    // The bytes pass through as they are. Read as Windows-1252, the first byte E6 would have
    // become the two bytes C3 A6.
    EXPECT_THAT(page, HasSubstr("Leaves \xF0\x9F\x8C\xBF, see <a class=\"jump\" "
                                "href=\"MYBOOK0001.html\">\xE6\x97\xA5\xE6\x9C\xAC</a>."));
}

TEST_F(WebHelp, InvalidMarkupInAUtf8NotebookShowsItsNameAndLineInTheMessage) {
    // The literals are split because a hex escape takes in all hex digits that follow it: "\xB3d"
    // would be read as one escape, not as a byte and the letter d.
    book.Add("\xC5\x81\xC3\xB3"
             "d\xC5\xBA",
             "[~JUMP Caf\xC3\xA9]\n");
    EXPECT_FALSE(Write(TopicEncoding::Utf8));
    EXPECT_THAT(ui.texts(), ElementsAre("Invalid LeafCommand found in topic '\xC5\x81\xC3\xB3"
                                        "d\xC5\xBA' in line '[~JUMP Caf\xC3\xA9]'"));
}

TEST_F(WebHelp, AFailedRunLeavesThePreviousFolderAsItWas) {
    book.Add("Alpha", "First build.\n");
    ASSERT_TRUE(Write());
    const std::string before = Page("MYBOOK0001.html");

    // Each case adds one bad topic, with the single message it must produce.
    struct Failure {
        const char* what;
        std::string topic, text;
        std::string message;
    } failures[] = {
        {"invalid markup", "Broken", "[~JUMP Nowhere]\n",
         "Invalid LeafCommand found in topic 'Broken' in line '[~JUMP Nowhere]'"},
        {"a tilde link", "Tilde", "Run [~http://example]\n",
         "Invalid LeafCommand found in topic 'Tilde' in line 'Run [~http://example]'"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        // Start from no messages, so that ElementsAre sees only those of this run.
        ui.boxes.clear();
        book.Add(f.topic, f.text);
        EXPECT_FALSE(Write());
        EXPECT_THAT(ui.texts(), ElementsAre(f.message));
        // The bad topics sort after Alpha, so a new build would also write Alpha as 0001, but with
        // a live Next link. Equal bytes show that the old page is still there.
        EXPECT_EQ(Page("MYBOOK0001.html"), before);
        EXPECT_THAT(Beside(), ElementsAre("MYBOOK-help"));
        // Without this, "Broken" would still be in the notebook for the next case and, coming
        // before "Tilde" by name, would be the one reported.
        book.topics.RemoveTopic(f.topic);
    }

    // A work file that has gone: message 26, and still the old folder.
    ui.boxes.clear();
    // Added to the topics directly, with a path at which no file was made, so the failure comes
    // from opening the work file and not from its markup.
    book.topics.AddTopic("Gone", book.dir.file("no-such-work-file"));
    EXPECT_FALSE(Write());
    EXPECT_THAT(ui.texts(), ElementsAre("Error occurred when opening Topic file : Gone"));
    EXPECT_EQ(Page("MYBOOK0001.html"), before);
    EXPECT_THAT(Beside(), ElementsAre("MYBOOK-help"));
}

TEST_F(WebHelp, OfSeveralBadTopicsTheFirstByNameIsReported) {
    // Topics are read by several threads at once; the message is still the one a reading in
    // name order meets first.
    for (char c = 'A'; c <= 'P'; ++c)
        book.Add(std::string("Topic ") + c, c == 'F' || c == 'M' ? "[~JUMP Nowhere]\n" : "Fine.\n");
    // A third bad topic with a different kind of failure. A missing file can be noticed sooner
    // than bad markup, yet Topic F comes before M and Q by name and must be the only one reported.
    book.topics.AddTopic("Topic Q", book.dir.file("no-such-work-file"));
    EXPECT_FALSE(Write());
    EXPECT_THAT(ui.texts(), ElementsAre("Invalid LeafCommand found in topic 'Topic F' in line "
                                        "'[~JUMP Nowhere]'"));
    // There was no earlier build here, so a failed run must leave no folder at all.
    EXPECT_FALSE(fs::exists(paths.web));
}

// Pages are made as their topics are read, by several threads, each keeping only the texts it
// read last: a popup must carry its own topic's text wherever in the notebook that topic is.
TEST_F(WebHelp, EveryPopupCarriesItsTopicsTextWhereverThatTopicIs) {
    constexpr int kTopics = 200;
    const auto name = [](int i) {
        char n[8];
        // Zero padding makes name order the same as number order, which lets the checks below
        // compute a topic's page number from `i`.
        std::snprintf(n, sizeof n, "T%03d", i);
        return std::string(n);
    };
    // Scatters the references over the notebook: 0 goes to 11, 1 to 48, 6 to 33. As 37 and 200
    // share no factor, each topic is the target of exactly one other place in the sequence.
    const auto far = [](int i) { return (i * 37 + 11) % kTopics; };
    for (int i = 0; i < kTopics; ++i)
        book.Add(name(i), "Text of " + name(i) + ".\n[~REF " + name(far(i)) + "] [~REF " +
                              name(i) + "] [~REF " + name(far(i)) + "] [~JUMP " +
                              name((i + 100) % kTopics) + "]\n");
    ASSERT_TRUE(Write());
    EXPECT_THAT(ui.boxes, IsEmpty());
    // The title and the start of the text are matched as one string, so a popup with the right
    // title but another topic's text is not found.
    const auto popupOf = [&](int i) {
        return "<p class=\"popup-title\">" + name(i) + "</p><div class=\"text\">Text of " +
               name(i) + ".\n";
    };
    for (int i = 0; i < kTopics; ++i) {
        SCOPED_TRACE(name(i));
        char file[32];
        // Names count from 0 and pages from 1: T000 is in MYBOOK0001.html.
        std::snprintf(file, sizeof file, "MYBOOK%04d.html", i + 1);
        const std::string page = Page(file);
        ASSERT_THAT(page, HasSubstr("<h1>" + name(i) + "</h1>"));
        // One popup for each topic referred to, in the order of the first reference.
        std::size_t templates = 0;
        // The increment steps past the match just found; without it the same template would be
        // found forever.
        for (std::size_t at = 0; (at = page.find("<template ", at)) != std::string::npos; ++at)
            ++templates;
        // T000 refers to T011, T000 and T011 again and jumps to T100. That gives two templates, as
        // the repeated reference adds none and a jump has no popup.
        EXPECT_EQ(templates, far(i) == i ? 1u : 2u);
        const std::size_t own = page.find(popupOf(i));
        ASSERT_NE(own, std::string::npos);
        if (far(i) != i) {
            // The far topic is referred to first, so its popup comes first. If it were missing,
            // find would return npos, the largest value, and this check would fail as well.
            EXPECT_LT(page.find(popupOf(far(i))), own);
        }
    }
}

// The topic whose popup a page needs may be the bad one met first; the message still names
// the first bad topic by name.
TEST_F(WebHelp, ABadTopicMetThroughAPopupIsNotTheOneReportedWhenAnEarlierOneIsBad) {
    // Making Aster's page needs Zinnia's text for the popup, so Zinnia's bad markup can be met
    // before Mallow is read. Mallow comes first by name and is still the one to report.
    book.Add("Aster", "See [~REF Zinnia].\n");
    book.Add("Mallow", "[~JUMP Nowhere]\n");
    book.Add("Zinnia", "Run [~http://example]\n");
    EXPECT_FALSE(Write());
    EXPECT_THAT(ui.texts(), ElementsAre("Invalid LeafCommand found in topic 'Mallow' in line "
                                        "'[~JUMP Nowhere]'"));
    EXPECT_FALSE(fs::exists(paths.web));
}

TEST_F(WebHelp, ANewRunReplacesTheWholeFolder) {
    book.Add("Alpha", "One.\n");
    book.Add("Beta", "Two.\n");
    ASSERT_TRUE(Write());
    // A file the writer did not make. It must go along with Beta's old page, which shows that the
    // folder is replaced and not written over.
    WriteFileBytes(paths.web + "/stale.html", "left from before");
    book.topics.RemoveTopic("Beta");
    ASSERT_TRUE(Write());
    EXPECT_THAT(Files(), ElementsAre("MYBOOK0001.html", "about.html", "help.css", "help.js",
                                     "index.html", "keywords.html"));
    EXPECT_THAT(Beside(), ElementsAre("MYBOOK-help"));
    // Readable as any new folder is (the temporary one it was made in is private).
    const fs::perms perms = fs::status(paths.web).permissions();
    EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);
    // Compared with a file in the same folder rather than a fixed mode, because the umask of
    // whoever runs the tests decides whether others may read.
    EXPECT_EQ(perms & fs::perms::others_read,
              fs::status(paths.web + "/index.html").permissions() & fs::perms::others_read);
}

TEST_F(WebHelp, AFileWhereTheFolderGoesIsNeverReplaced) {
    book.Add("Alpha", "One.\n");
    WriteFileBytes(paths.web, "the user's own file");
    EXPECT_FALSE(Write());
    EXPECT_THAT(ui.texts(), ElementsAre("Error occurred when creating HTML file : " + paths.web));
    EXPECT_EQ(ReadFileBytes(paths.web), "the user's own file");
    // The entry listed is the user's file itself, which has the folder's name; no temporary folder
    // may be left next to it.
    EXPECT_THAT(Beside(), ElementsAre("MYBOOK-help"));
}

TEST_F(WebHelp, AFolderThatCannotBeWrittenIsReported) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    book.Add("Alpha", "One.\n");
    // Without write permission the folder can be listed and its files opened, but nothing can be
    // created in it.
    fs::permissions(book.dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(Write());
    // Restored before the remaining check so that the temporary folder can be emptied afterwards.
    // The check above is an EXPECT, which does not return early and so cannot skip this line.
    fs::permissions(book.dir.path(), fs::perms::owner_all);
    EXPECT_THAT(ui.texts(), ElementsAre("Error occurred when creating HTML file : " + paths.web));
}

} // namespace
} // namespace lfb::test

namespace lfb::test {
namespace {

// A notebook opened with its texts still in its file gives the pages its work files give,
// and no work file is made for it.
TEST(WebHelpFromTheNotebookFile, MakesNoWorkFilesAndTheSamePages) {
    ScriptedUi ui;
    TempDir tmp;
    const std::string notebook = tmp.file("MYBOOK.LFB");
    const char ctrlZ = 26;
    // Texts where reading from the notebook and from a work file could differ: a lone carriage
    // return, a Ctrl-Z in the middle, no text at all, and a last line without a newline.
    WriteFileBytes(notebook, NotebookBytes(kNotebookVersion)
                                 .topic("Alpha", 0, 1, "See [~JUMP Beta] now.\r\nlone\rcr\n")
                                 .topic("Beta", 0, 1, std::string("cut") + ctrlZ + "after\n")
                                 .topic("Empty", 0, 1, "")
                                 .topic("Gamma", 0, 1, "no end [~REF alpha]")
                                 .str());
    Notebook book;
    book.workDir = *MakeWorkDir();
    ASSERT_TRUE(LoadNotebook(book, notebook));
    const HelpPaths paths = DeriveHelpPaths(notebook);
    HelpSettings settings;
    settings.title = "My Help";
    SilentHelpProgress progress;
    // Keyed by file name, so comparing two runs ignores directory order and also catches a page
    // that is missing or extra.
    const auto pages = [&] {
        std::map<std::string, std::string> bytes;
        for (const auto& entry : fs::directory_iterator(paths.web))
            bytes[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
        return bytes;
    };
    ASSERT_TRUE(webhelp::WriteWebHelp(book.topics, paths, settings, progress));
    // Taken now, because the second run replaces the folder.
    const auto fromFile = pages();
    // Has to come before the loop below: it shows that neither loading nor the first run put
    // anything in the work folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(book.workDir), fs::directory_iterator()), 0);
    // Asking for a topic's work path is what gives it a work file, so the second run reads the
    // texts from there.
    for (const std::string& name : book.topics.SortedNames())
        ASSERT_TRUE(book.topics.WorkPathOf(name));
    ASSERT_TRUE(webhelp::WriteWebHelp(book.topics, paths, settings, progress));
    EXPECT_EQ(pages(), fromFile);
    EXPECT_THAT(ui.boxes, IsEmpty());
    // The work folder comes from MakeWorkDir and not from `tmp`, so it is removed separately, once
    // nothing reads the topics any more.
    RemoveWorkArea(book);
}

} // namespace
} // namespace lfb::test
