#pragma once
// What the RTF reader makes of the topic files: topics with their footnotes (context
// strings, title, keywords, browse code, macros) and their paragraphs of formatted text.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace lfb::hc {

// Characters that stand for something other than themselves inside a run's text. Input
// control bytes never reach a run, so these cannot clash with real text.
inline constexpr char kTabChar = '\t';
inline constexpr char kLineBreakChar = '\n';
inline constexpr char kNonBreakingSpaceChar = '\x01';

// Font family codes of the help file's font descriptors.
enum class FontFamily : std::uint8_t { Modern = 1, Roman = 2, Swiss = 3, Script = 4, Decor = 5 };

// A character format with the font and colour tables already applied.
struct CharFormat {
    std::string face = "MS Sans Serif";
    FontFamily family = FontFamily::Swiss;
    int halfPoints = 24;
    std::uint32_t rgb = 0; // 0xRRGGBB
    bool bold = false;
    bool italic = false;
    bool underline = false;       // \ul: marks a popup hot spot
    bool doubleUnderline = false; // \uldb: marks a jump hot spot
    bool strike = false;          // \strike: marks a jump hot spot too
    bool hidden = false;          // \v: the context string after a hot spot

    auto key() const {
        return std::tie(face, family, halfPoints, rgb, bold, italic, underline, doubleUnderline,
                        strike, hidden);
    }
    bool operator==(const CharFormat& o) const { return key() == o.key(); }
    bool operator<(const CharFormat& o) const { return key() < o.key(); }
};

// The distinct character formats of a compilation; runs refer to them by number.
class FormatTable {
public:
    std::uint32_t intern(const CharFormat& f);
    const CharFormat& at(std::uint32_t index) const { return formats_[index]; }
    std::size_t size() const { return formats_.size(); }

private:
    std::vector<CharFormat> formats_;
    std::map<CharFormat, std::uint32_t> index_;
};

struct TabStop {
    enum class Align : std::uint8_t { Left, Right, Center };
    int twips = 0;
    Align align = Align::Left;
    bool operator==(const TabStop&) const = default;
};

struct ParagraphFormat {
    enum class Align : std::uint8_t { Left, Right, Center };
    int leftIndent = 0; // all in twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0;
    Align align = Align::Left;
    bool keepWithNext = false; // \keepn: belongs to the non-scrolling region
    std::vector<TabStop> tabs;
};

struct Run {
    std::uint32_t format = 0;
    std::string text;
};

struct Paragraph {
    ParagraphFormat format;
    std::vector<Run> runs;
    std::size_t sourceOffset = 0; // byte offset in its file where the paragraph begins
};

struct Topic {
    std::vector<std::string> contexts; // '#' footnotes, valid ones only
    std::string title;                 // '$'
    std::vector<std::string> keywords; // 'K', split at ';'
    std::string browse;                // '+'
    bool hasBrowse = false;
    std::vector<std::string> macros; // '!'
    std::vector<Paragraph> paragraphs;
    std::string file;     // the topic file, for messages
    int numberInFile = 0; // 1-based, for messages
};

struct HelpDocument {
    FormatTable formats;
    std::vector<Topic> topics;
};

} // namespace lfb::hc
