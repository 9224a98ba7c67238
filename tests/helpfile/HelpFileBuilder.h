#pragma once
// Builds small help files in memory for tests: the parts of the format that the halibut
// files used elsewhere never contain (LZ77-packed blocks, phrase compression, popups,
// macros, tables, non-scrolling regions, context numbers), laid out as the format says.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lfb::help::test {

struct FontSpec {
    std::string face = "Arial";
    int halfPoints = 20;
    bool bold = false;
    bool italic = false;
    std::uint32_t color = 0;
};

// One text record: a paragraph of text and formatting commands; with cells, a one-row table
// whose cells are the given paragraphs.
class ParagraphSpec {
public:
    ParagraphSpec& text(const std::string& s);
    ParagraphSpec& font(int index);
    ParagraphSpec& tab();
    ParagraphSpec& lineBreak();
    ParagraphSpec& jump(const std::string& context, const std::string& label);
    ParagraphSpec& popup(const std::string& context, const std::string& label);
    ParagraphSpec& unmarkedJump(const std::string& context, const std::string& label);
    ParagraphSpec& macro(const std::string& macro, const std::string& label);
    ParagraphSpec& externalJump(const std::string& file, const std::string& context,
                                const std::string& label);
    // Raw formatting bytes, for damaged-record tests.
    ParagraphSpec& rawCommand(std::vector<std::uint8_t> bytes);

    int leftIndent = 0;
    int firstLineIndent = 0;
    int spaceAbove = 0;
    int spaceBelow = 0;
    bool centered = false;
    std::vector<std::pair<int, int>> tabs; // position, type (0 left, 1 right, 2 center)
    bool nonScrolling = false;
    std::vector<ParagraphSpec> cells;

    // Filled by the calls above.
    std::vector<std::uint8_t> commands;
    std::string strings;

private:
    ParagraphSpec& command(std::vector<std::uint8_t> bytes);
    std::string pending_;
    friend struct RecordEncoder;
};

struct TopicSpec {
    std::string title;
    std::vector<std::string> contexts;
    std::vector<std::string> keywords;
    std::vector<std::string> entryMacros;
    std::vector<ParagraphSpec> paragraphs;
    bool inBrowse = true; // part of the one browse sequence, in topic order
    std::vector<std::int32_t> mapNumbers;
};

struct HelpSpec {
    std::string title = "Test Help";
    std::string copyright;
    std::vector<std::string> config;
    std::string contentsContext; // empty: no contents record
    bool lz77 = false;
    std::vector<std::string> phrases;
    bool hall = false; // phrases with Hall compression (|PhrIndex, |PhrImage)
    std::vector<FontSpec> fonts = {FontSpec{}};
    std::vector<TopicSpec> topics;
    std::size_t treePageSize = 2048;
    int minorVersion = 21;
};

std::vector<std::uint8_t> buildHelpFile(const HelpSpec& spec);

// Packs `data` with the help files' LZ77 (greedy, for tests).
std::vector<std::uint8_t> packLz77(const std::vector<std::uint8_t>& data);

} // namespace lfb::help::test
