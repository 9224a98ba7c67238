#include "helpviewer/BuiltInHelp.h"

#include "helpfile/ContextHash.h"

#include <initializer_list>
#include <string>

namespace lfb::helpview {
namespace {

using help::HelpFile;
using help::Hotspot;
using help::Paragraph;
using help::Run;
using help::Topic;

enum FontIndex { BodyFont = 0, HeadingFont = 1 };
constexpr int kBodyHalfPoints = 20;
constexpr int kHeadingHalfPoints = 28;
constexpr int kSpaceBelow = 12;

// Writes topics the way a help compiler would lay them out in the model.
class HelpWriter {
public:
    explicit HelpWriter(HelpFile& file) : file_(file) {}

    // A new topic with its heading; add() files it once its text is written.
    Topic topic(const std::string& context, const std::string& title) {
        Topic t;
        t.title = title;
        t.offset = nextOffset_++;
        file_.contexts[help::contextHash(context)] = t.offset;
        file_.titleIndex[t.offset] = title;
        Paragraph heading;
        heading.nonScrolling = true;
        heading.runs.push_back(Run{Run::Kind::Text, title, HeadingFont, -1});
        t.paragraphs.push_back(heading);
        return t;
    }
    void add(Topic t) { file_.topics.push_back(std::move(t)); }

    // A paragraph of pieces: plain text, or {"label", "context"} for a jump.
    struct Piece {
        Piece(const char* plain) : text(plain) {}
        Piece(const char* label, const char* context) : text(label), jumpTo(context) {}
        std::string text;
        std::string jumpTo;
    };
    static void paragraph(Topic& t, std::initializer_list<Piece> pieces) {
        Paragraph p;
        p.spaceBelow = kSpaceBelow;
        for (const Piece& piece : pieces) {
            if (piece.text.empty())
                continue;
            int hotspot = -1;
            if (!piece.jumpTo.empty()) {
                Hotspot h;
                h.kind = Hotspot::Kind::Jump;
                h.target = help::contextHash(piece.jumpTo);
                t.hotspots.push_back(h);
                hotspot = static_cast<int>(t.hotspots.size()) - 1;
            }
            p.runs.push_back(Run{Run::Kind::Text, piece.text, BodyFont, hotspot});
        }
        t.paragraphs.push_back(p);
    }

    void keyword(const std::string& word, const Topic& t) {
        file_.keywords.push_back(help::Keyword{word, {t.offset}});
    }

private:
    HelpFile& file_;
    std::uint32_t nextOffset_ = 0;
};

HelpFile makeHelpOnHelp() {
    HelpFile f;
    f.title = "How to Use Help";
    f.contentsOffset = 0;
    f.configMacros = {"BrowseButtons()"};
    f.fonts = {help::Font{"Arial", kBodyHalfPoints},
               help::Font{"Arial", kHeadingHalfPoints, 0, true}};
    HelpWriter w(f);

    Topic contents = w.topic("contents", "How to Use Help");
    HelpWriter::paragraph(contents,
                          {{"Help shows one topic at a time. Words in green with a solid underline "
                            "are jumps: click one to go to the topic it names. Words with a dotted "
                            "underline show a short explanation in a small window; click anywhere "
                            "to close it."}});
    HelpWriter::paragraph(contents, {{"The buttons", "buttons"}});
    HelpWriter::paragraph(contents, {{"Finding a topic in the index", "index"}});
    HelpWriter::paragraph(contents, {{"Using the keyboard", "keyboard"}});

    Topic buttons = w.topic("buttons", "The buttons");
    HelpWriter::paragraph(buttons,
                          {{"Contents shows the first topic of the help file, which lists what it "
                            "holds."}});
    HelpWriter::paragraph(buttons, {{"Index lists the keywords of the help file; see "},
                                    {"Finding a topic in the index", "index"},
                                    {"."}});
    HelpWriter::paragraph(buttons,
                          {{"Back returns to the topic you saw before, one step at a time."}});
    HelpWriter::paragraph(
        buttons, {{"<< and >> step through the topics of the help file in the order its "
                   "author chose. They are there only when the help file asks for them."}});
    HelpWriter::paragraph(buttons, {{"Back to "}, {"How to Use Help", "contents"}, {"."}});

    Topic index = w.topic("index", "Finding a topic in the index");
    HelpWriter::paragraph(
        index, {{"Choose Index and type the first letters of a word: the list moves to the "
                 "first keyword that begins with them. Choose Show Topics to see the topics "
                 "of the selected keyword, select one and choose Go To."}});
    HelpWriter::paragraph(index, {{"Back to "}, {"How to Use Help", "contents"}, {"."}});

    Topic keyboard = w.topic("keyboard", "Using the keyboard");
    HelpWriter::paragraph(keyboard,
                          {{"Tab moves to the next jump or popup of the topic and Shift+Tab to the "
                            "one before; Enter follows it. The buttons have underlined letters: "
                            "press Alt with the letter to choose one."}});
    HelpWriter::paragraph(keyboard, {{"Back to "}, {"How to Use Help", "contents"}, {"."}});

    w.keyword("back", buttons);
    w.keyword("buttons", buttons);
    w.keyword("browse buttons", buttons);
    w.keyword("contents", buttons);
    w.keyword("hotspots", contents);
    w.keyword("index", index);
    w.keyword("jumps", contents);
    w.keyword("keyboard", keyboard);
    w.keyword("popups", contents);
    for (Topic* t : {&contents, &buttons, &index, &keyboard})
        w.add(std::move(*t));

    // One browse sequence through the topics in the order written.
    for (std::size_t i = 0; i < f.topics.size(); ++i) {
        f.topics[i].browsePrev = i > 0 ? f.topics[i - 1].offset : help::kNoOffset;
        f.topics[i].browseNext = i + 1 < f.topics.size() ? f.topics[i + 1].offset : help::kNoOffset;
    }
    return f;
}

} // namespace

const help::HelpFile& builtInHelpOnHelp() {
    static const HelpFile file = makeHelpOnHelp();
    return file;
}

} // namespace lfb::helpview
