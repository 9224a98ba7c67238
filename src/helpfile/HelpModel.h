#pragma once
// What a help file holds, as the viewer needs it: topics made of paragraphs of formatted
// runs with hotspots, the browse sequence, the keyword index, the context map, fonts and
// the file's own settings. Text is 8-bit ANSI as stored in the file.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lfb::help {

// A topic offset that names no topic (browse ends, missing contents).
inline constexpr std::uint32_t kNoOffset = 0xFFFFFFFF;

struct Font {
    std::string face;
    int halfPoints = 20;
    int family = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool doubleUnderline = false;
    bool smallCaps = false;
    std::uint32_t color = 0; // 0xRRGGBB
};

struct Hotspot {
    enum class Kind { Jump, Popup, Macro };
    Kind kind = Kind::Jump;
    // False for hotspots that keep the text's own look (no green underline).
    bool marked = true;
    // Jumps and popups: the target's context hash, or (old-style hotspots) its topic offset.
    std::uint32_t target = 0;
    bool targetIsOffset = false;
    std::string macro;        // Macro hotspots
    std::string externalFile; // jumps into another help file
    std::string window;       // jumps into a named secondary window
};

struct Run {
    enum class Kind { Text, Tab, LineBreak };
    Kind kind = Kind::Text;
    std::string text; // Text runs only
    int font = 0;     // index into HelpFile::fonts
    int hotspot = -1; // index into Topic::hotspots, -1 outside any hotspot
};

struct TabStop {
    enum class Align { Left, Right, Center };
    int position = 0; // half-points from the left margin
    Align align = Align::Left;
};

struct Paragraph {
    enum class Align { Left, Right, Center };
    std::vector<Run> runs;
    // Distances in half-points.
    int spaceAbove = 0;
    int spaceBelow = 0;
    int lineSpacing = 0;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
    Align align = Align::Left;
    std::vector<TabStop> tabs;
    bool border = false;
    // In the region above the scrolling text that stays in place (titles, usually).
    bool nonScrolling = false;
    // Table cells: the table's index in Topic::tables, the cell's column, and whether this
    // paragraph is the first of its cell.
    int table = -1;
    int column = 0;
    bool cellStart = false;

    // The text with tabs as '\t' and line breaks as '\n'.
    std::string plainText() const;
};

struct Table {
    struct Column {
        int gap = 0;
        int width = 0;
    };
    std::vector<Column> columns;
    bool relativeWidths = false;
};

struct Topic {
    std::string title;
    std::uint32_t offset = 0; // the topic's start as a topic offset
    std::uint32_t number = 0;
    std::uint32_t browsePrev = kNoOffset;
    std::uint32_t browseNext = kNoOffset;
    std::vector<std::string> entryMacros; // run when the topic is shown
    std::vector<Paragraph> paragraphs;
    std::vector<Hotspot> hotspots;
    std::vector<Table> tables;
};

struct Keyword {
    std::string text;
    std::vector<std::uint32_t> topicOffsets;
};

struct WindowInfo {
    std::string type;
    std::string name;
    std::string caption;
};

struct HelpFile {
    int minorVersion = 0;
    std::string title;
    std::string copyright;
    std::uint32_t contentsOffset = kNoOffset;
    std::vector<std::string> configMacros;
    std::vector<WindowInfo> windows;
    std::vector<Font> fonts;
    std::vector<Topic> topics;                        // in file order
    std::vector<Keyword> keywords;                    // in index order
    std::map<std::uint32_t, std::uint32_t> contexts;  // context hash to topic offset
    std::map<std::int32_t, std::uint32_t> mapNumbers; // context numbers to topic offset
    std::map<std::uint32_t, std::string> titleIndex;  // topic offset to title

    // The topic that holds `offset`, or nullptr.
    const Topic* topicAt(std::uint32_t offset) const;
    const Topic* topicByHash(std::uint32_t hash) const;
    const Topic* topicByContext(std::string_view context) const;
    const Topic* topicByNumber(std::int32_t number) const;
    // The contents topic the file names, else its first topic.
    const Topic* contentsTopic() const;
    // The keyword equal to `text` without regard to letter case, or nullptr.
    const Keyword* findKeyword(std::string_view text) const;
    std::vector<const Topic*> topicsOf(const Keyword& keyword) const;
    // The index of the first keyword (in index order) not less than `prefix` when both are
    // compared without regard to case: where a typed prefix lands in the list.
    std::size_t keywordPosition(std::string_view prefix) const;
    // True when the configuration asks for the browse buttons.
    bool wantsBrowseButtons() const;
    // The main window's caption, else the file's title.
    std::string windowTitle() const;
    // The font of `index`, or a default font when the index is out of range.
    const Font& font(int index) const;
};

// Compares as the index is sorted: without regard to the letter case of A-Z, letters taken
// as capitals (so "Soils" sorts before "Soil_notes").
int compareWithoutCase(std::string_view a, std::string_view b);

} // namespace lfb::help
