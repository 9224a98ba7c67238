#pragma once
// The RTF control words the help compiler gives a meaning, found by name in one hashed
// look-up (a topic file has a control word every few characters).
#include <cstdint>
#include <string_view>

namespace lfb::hc {

enum class RtfWord : std::uint8_t {
    Unknown,
    // Destinations
    FontTable, ColorTable, Footnote,
    SkippedDestination, // groups that hold nothing for the help file (\info, \pict, ...)
    // Characters
    Unicode, UnicodeSkip, Plain, Bold, Italic, Underline, DoubleUnderline, NoUnderline, Strike,
    Hidden, Font, FontSize, Color, DefaultFont,
    // Paragraphs and the characters named by a word
    Par, Line, Tab, Page, PageBreakBefore, Pard, LeftIndent, RightIndent, FirstIndent,
    SpaceBefore, SpaceAfter, LineSpacing, AlignLeft, AlignRight, AlignCenter, TabRight,
    TabCenter, TabStop, KeepWithNext, EmDash, EnDash, Bullet, LeftQuote, RightQuote,
    LeftDoubleQuote, RightDoubleQuote, Space,
    // The font table's families
    FamilySwiss, FamilyRoman, FamilyModern, FamilyScript, FamilyDecor,
    // The colour table's parts
    Red, Green, Blue,
};

RtfWord ClassifyControlWord(std::string_view word);

} // namespace lfb::hc
