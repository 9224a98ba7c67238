// Writes seed help files for fuzz_helpfile with the parts halibut does not write (packed
// blocks, phrases, popups, macros, tables): helpfile_seeds OUTPUT_DIR.
#include "HelpFileBuilder.h"

#include <fstream>
#include <string>

using namespace lfb::help::test;

namespace {

HelpPlan seedPlan(bool lz77, bool hall) {
    HelpPlan s;
    s.lz77 = lz77;
    s.hall = hall;
    s.config = {"BrowseButtons()", "CB(\"up\",\"&Up\",\"Contents()\")"};
    s.contentsContext = "one";
    s.phrases = {"the ", "topic"};
    s.fonts = {FontPlan{}, FontPlan{"Courier New", 24, true, false}};
    for (int t = 0; t < 4; ++t) {
        TopicPlan topic;
        topic.title = "Topic " + std::to_string(t);
        topic.contexts = {t == 0 ? "one" : "c" + std::to_string(t)};
        topic.keywords = {"key", "key " + std::to_string(t)};
        topic.mapNumbers = {t + 1};
        topic.entryMacros = {"EB(\"up\")"};
        ParagraphPlan heading;
        heading.nonScrolling = true;
        heading.font(1).text(topic.title);
        ParagraphPlan body;
        body.tabs = {{100, 0}, {200, 1}};
        body.leftIndent = 20;
        body.text("See the topic ").jump("c1", "one").tab().popup("c2", "two").lineBreak();
        body.macro("Back()", "back").text(" and ").unmarkedJump("one", "home");
        ParagraphPlan row;
        ParagraphPlan cell;
        cell.text("cell text");
        row.cells = {cell, cell};
        topic.paragraphs = {heading, body, row};
        s.topics.push_back(topic);
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    struct Seed {
        const char* name;
        bool lz77;
        bool hall;
    };
    for (const Seed& seed : {Seed{"plain.hlp", false, false}, Seed{"packed.hlp", true, false},
                             Seed{"hall.hlp", false, true}}) {
        const auto bytes = buildHelpFile(seedPlan(seed.lz77, seed.hall));
        std::ofstream out(std::string(argv[1]) + "/" + seed.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return 1;
    }
    return 0;
}
