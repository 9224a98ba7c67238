#pragma once
// Builds small help files in memory for tests: the parts of the format that the halibut
// files used elsewhere never contain (LZ77-packed blocks, phrase compression, popups,
// macros, tables, non-scrolling regions, context numbers), laid out as the format says.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lfb::help::test {

struct FontPlan {
    std::string face = "Arial";
    int halfPoints = 20;
    bool bold = false;
    bool italic = false;
    std::uint32_t color = 0;
};

// One text record: a paragraph of text and formatting commands; with cells, a one-row table
// whose cells are the given paragraphs.
class ParagraphPlan {
public:
    ParagraphPlan& text(const std::string& s);
    ParagraphPlan& font(int index);
    ParagraphPlan& tab();
    ParagraphPlan& lineBreak();
    ParagraphPlan& jump(const std::string& context, const std::string& label);
    ParagraphPlan& popup(const std::string& context, const std::string& label);
    ParagraphPlan& unmarkedJump(const std::string& context, const std::string& label);
    ParagraphPlan& macro(const std::string& macro, const std::string& label);
    ParagraphPlan& externalJump(const std::string& file, const std::string& context,
                                const std::string& label);
    // Raw formatting bytes, for damaged-record tests.
    ParagraphPlan& rawCommand(std::vector<std::uint8_t> bytes);

    int leftIndent = 0;
    int firstLineIndent = 0;
    int spaceAbove = 0;
    int spaceBelow = 0;
    bool centered = false;
    std::vector<std::pair<int, int>> tabs; // position, type (0 left, 1 right, 2 center)
    bool nonScrolling = false;
    std::vector<ParagraphPlan> cells;

    // Filled by the calls above.
    std::vector<std::uint8_t> commands;
    std::string strings;

private:
    ParagraphPlan& command(std::vector<std::uint8_t> bytes);
    std::string pending_;
    friend struct RecordEncoder;
};

struct TopicPlan {
    std::string title;
    std::vector<std::string> contexts;
    std::vector<std::string> keywords;
    std::vector<std::string> entryMacros;
    std::vector<ParagraphPlan> paragraphs;
    bool inBrowse = true; // part of the one browse sequence, in topic order
    std::vector<std::int32_t> mapNumbers;
};

struct HelpPlan {
    std::string title = "Test Help";
    std::string copyright;
    std::vector<std::string> config;
    std::string contentsContext; // empty: no contents record
    bool lz77 = false;
    std::vector<std::string> phrases;
    bool hall = false; // phrases with Hall compression (|PhrIndex, |PhrImage)
    std::vector<FontPlan> fonts = {FontPlan{}};
    std::vector<TopicPlan> topics;
    std::size_t treePageSize = 2048;
    bool closingHeader = true; // end the topic chain with an untitled header
    int minorVersion = 21;
};

std::vector<std::uint8_t> buildHelpFile(const HelpPlan& plan);

// Packs `data` with the help files' LZ77 (greedy, for tests).
std::vector<std::uint8_t> packLz77(const std::vector<std::uint8_t>& data);

} // namespace lfb::help::test
