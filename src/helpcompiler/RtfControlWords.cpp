#include "helpcompiler/RtfControlWords.h"

#include <array>
#include <cstddef>
#include <utility>

namespace lfb::hc {
namespace {

using W = RtfWord;

// clang-format off
constexpr std::pair<std::string_view, RtfWord> kWords[] = {
    {"fonttbl", W::FontTable}, {"colortbl", W::ColorTable}, {"footnote", W::Footnote},
    {"info", W::SkippedDestination}, {"stylesheet", W::SkippedDestination},
    {"pict", W::SkippedDestination}, {"object", W::SkippedDestination},
    {"header", W::SkippedDestination}, {"headerl", W::SkippedDestination},
    {"headerr", W::SkippedDestination}, {"headerf", W::SkippedDestination},
    {"footer", W::SkippedDestination}, {"footerl", W::SkippedDestination},
    {"footerr", W::SkippedDestination}, {"footerf", W::SkippedDestination},
    {"fldinst", W::SkippedDestination}, {"xe", W::SkippedDestination},
    {"tc", W::SkippedDestination}, {"txe", W::SkippedDestination},
    {"bkmkstart", W::SkippedDestination}, {"bkmkend", W::SkippedDestination},
    {"listtable", W::SkippedDestination}, {"listoverridetable", W::SkippedDestination},
    {"revtbl", W::SkippedDestination}, {"rsidtbl", W::SkippedDestination},
    {"generator", W::SkippedDestination}, {"themedata", W::SkippedDestination},
    {"colorschememapping", W::SkippedDestination}, {"latentstyles", W::SkippedDestination},
    {"datastore", W::SkippedDestination}, {"xmlnstbl", W::SkippedDestination},
    {"filetbl", W::SkippedDestination}, {"private", W::SkippedDestination},
    {"pntext", W::SkippedDestination}, {"pntxta", W::SkippedDestination},
    {"pntxtb", W::SkippedDestination}, {"annotation", W::SkippedDestination},
    {"atnid", W::SkippedDestination}, {"atnauthor", W::SkippedDestination},
    {"comment", W::SkippedDestination}, {"userprops", W::SkippedDestination},
    {"docvar", W::SkippedDestination}, {"ftnsep", W::SkippedDestination},
    {"ftnsepc", W::SkippedDestination}, {"aftnsep", W::SkippedDestination},
    {"aftnsepc", W::SkippedDestination}, {"ftncn", W::SkippedDestination},
    {"aftncn", W::SkippedDestination}, {"nonshppict", W::SkippedDestination},
    {"shp", W::SkippedDestination}, {"shpinst", W::SkippedDestination},
    {"u", W::Unicode}, {"uc", W::UnicodeSkip}, {"plain", W::Plain}, {"b", W::Bold},
    {"i", W::Italic}, {"ul", W::Underline}, {"uld", W::Underline}, {"ulw", W::Underline},
    {"uldash", W::Underline}, {"ulth", W::Underline}, {"uldb", W::DoubleUnderline},
    {"ulnone", W::NoUnderline}, {"strike", W::Strike}, {"striked", W::Strike},
    {"v", W::Hidden}, {"f", W::Font}, {"fs", W::FontSize}, {"cf", W::Color},
    {"deff", W::DefaultFont},
    {"par", W::Par}, {"row", W::Par}, {"line", W::Line}, {"tab", W::Tab}, {"cell", W::Tab},
    {"page", W::Page}, {"pagebb", W::PageBreakBefore}, {"pard", W::Pard},
    {"li", W::LeftIndent}, {"ri", W::RightIndent}, {"fi", W::FirstIndent},
    {"sb", W::SpaceBefore}, {"sa", W::SpaceAfter}, {"sl", W::LineSpacing},
    {"ql", W::AlignLeft}, {"qj", W::AlignLeft}, {"qr", W::AlignRight}, {"qc", W::AlignCenter},
    {"tqr", W::TabRight}, {"tqc", W::TabCenter}, {"tx", W::TabStop}, {"tb", W::TabStop},
    {"keepn", W::KeepWithNext}, {"emdash", W::EmDash}, {"endash", W::EnDash},
    {"bullet", W::Bullet}, {"lquote", W::LeftQuote}, {"rquote", W::RightQuote},
    {"ldblquote", W::LeftDoubleQuote}, {"rdblquote", W::RightDoubleQuote},
    {"emspace", W::Space}, {"enspace", W::Space},
    {"fnil", W::FamilySwiss}, {"fswiss", W::FamilySwiss}, {"ftech", W::FamilySwiss},
    {"fbidi", W::FamilySwiss}, {"froman", W::FamilyRoman}, {"fmodern", W::FamilyModern},
    {"fscript", W::FamilyScript}, {"fdecor", W::FamilyDecor},
    {"red", W::Red}, {"green", W::Green}, {"blue", W::Blue},
};
// clang-format on

// Open addressing over four times as many slots as words: most look-ups compare one name.
constexpr std::size_t kSlots = 512;

constexpr std::size_t Hash(std::string_view w) {
    std::size_t h = w.size();
    for (const char c : w)
        h = h * 33 + static_cast<unsigned char>(c);
    return h & (kSlots - 1);
}

struct Table {
    std::array<std::int16_t, kSlots> slot{};
    constexpr Table() {
        slot.fill(-1);
        for (std::size_t i = 0; i < std::size(kWords); ++i) {
            std::size_t s = Hash(kWords[i].first);
            while (slot[s] >= 0)
                s = (s + 1) & (kSlots - 1);
            slot[s] = static_cast<std::int16_t>(i);
        }
    }
};

constexpr Table kTable;

} // namespace

RtfWord ClassifyControlWord(std::string_view word) {
    for (std::size_t s = Hash(word);; s = (s + 1) & (kSlots - 1)) {
        const std::int16_t i = kTable.slot[s];
        if (i < 0)
            return RtfWord::Unknown;
        if (kWords[static_cast<std::size_t>(i)].first == word)
            return kWords[static_cast<std::size_t>(i)].second;
    }
}

} // namespace lfb::hc
