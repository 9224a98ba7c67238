/*
 * Turns an RTF topic source, held in memory or read from a file in pieces, into topics handed one
 * by one to a TopicSink. Reader scans byte by byte: braces save and restore a GroupState, control
 * words change it, and characters go where its destination says. Body text gathers into runs, runs
 * into a paragraph and paragraphs into a topic, which a page break or the closing brace of the
 * document delivers. Footnotes, told apart by the character before them, fill in the topic's
 * contexts, title, keywords, browse string and macros. Messages are collected first and passed to
 * the caller once reading has ended.
 */
#include "helpcompiler/RtfReader.h"

#include "helpcompiler/Ascii.h"
#include "helpcompiler/ByteScan.h"
#include "fileio/PosixFile.h"
#include "helpcompiler/ContextHash.h"
#include "helpcompiler/RtfControlWords.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace lfb::hc {
namespace {

// RTF states sizes in half points, so 24 is 12-point text. It is the size after \plain and for an
// \fs without a number.
constexpr int kDefaultHalfPoints = 24;
// Ctrl-Z, which DOS editors put at the end of a text file; trailingIsEmpty lets it follow the
// closing brace.
constexpr unsigned char kDosEndOfText = 26;
constexpr std::size_t kMaxFontName = 64;
// Ten digits hold every 32-bit value and cannot overflow the long long they are gathered in. Later
// digits are consumed but not counted, and the result is then clamped to the range of int.
constexpr std::size_t kMaxControlDigits = 10;
// Further stops in the same paragraph format are dropped without a message.
constexpr std::size_t kMaxTabStops = 32;
constexpr std::size_t kMaxControlWord = 48; // longer than any control word there is
// 256 << 10 is 262144 bytes for each read.
constexpr std::size_t kReadPiece = std::size_t{256} << 10;

// Footnote marks that carry help information.
constexpr char kContextMark = '#';
// popMark takes the mark from the body text and finishFootnote chooses by it. The comparison is
// exact, so a lower-case 'k' is not a keyword mark.
constexpr char kTitleMark = '$';
constexpr char kKeywordMark = 'K';
constexpr char kBrowseMark = '+';
constexpr char kMacroMark = '!';

// ANSI bytes of the typographic characters RTF names by control word.
constexpr char kAnsiBullet = '\x95';
constexpr char kAnsiEnDash = '\x96';
constexpr char kAnsiEmDash = '\x97';
constexpr char kAnsiLeftQuote = '\x91';
constexpr char kAnsiRightQuote = '\x92';
constexpr char kAnsiLeftDoubleQuote = '\x93';
constexpr char kAnsiRightDoubleQuote = '\x94';

// Where characters go at the moment. It belongs to the group state, so the closing brace of a
// group brings back the destination outside it.
enum class Destination { Text, Footnote, FontTable, ColorTable, Skip };

// Character properties as the RTF states them, before the font and colour tables apply.
struct RawChar {
    int font = -1; // -1: the document's default font
    int halfPoints = kDefaultHalfPoints;
    int color = 0;
    bool bold = false, italic = false, underline = false, doubleUnderline = false;
    bool strike = false, hidden = false;
};

// What a brace group inherits and gives back. '{' pushes a copy and goes on with the same values;
// '}' drops the changes made inside. Anything that must outlast a group, such as the font table,
// has to live in Reader instead.
struct GroupState {
    RawChar chr;
    ParagraphFormat para;
    Destination dest = Destination::Text;
    int unicodeSkip = 1;
};

// One font table entry. An empty name makes currentFormat ignore the entry and keep the defaults
// of CharFormat.
struct FontEntry {
    std::string name;
    FontFamily family = FontFamily::Swiss;
};

// Cuts blanks, tabs and line ends from both ends and leaves inner ones alone; text made of nothing
// else becomes empty.
std::string Trimmed(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == kTabChar || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

// Serves one run() over one input, since position, tables and topic state are not reset. The name,
// sink and diagnostics are held by reference and must outlive it.
class Reader {
public:
    // Reads `bytes`, or (with a valid `file`) the file from its current position.
    Reader(std::string_view bytes, int file, const std::string& name, TopicSink& sink,
           Diagnostics& diag)
        : in_(bytes), file_(file), name_(name), sink_(sink), formats_(sink.formats()),
          diag_(diag) {}

    // Looks at the opening "{\rtf" without consuming it, so that parse() meets the brace itself
    // and the document becomes the first entry on the stack.
    RtfResult run() {
        while (more() && IsAsciiSpace(in_[pos_]))
            ++pos_;
        // The result is not needed: with fewer than five bytes left, substr gives a shorter piece
        // and the comparison fails.
        more(5);
        if (in_.substr(pos_, 5) != "{\\rtf") {
            diag_.warning(diag::NotRtf, "File '" + name_ + "' is not a valid RTF topic file.");
            return RtfResult::NotRtf;
        }
        if (!parse())
            return RtfResult::Unreadable;
        return RtfResult::Read;
    }

private:
    // --- the input -----------------------------------------------------------------------

    // True when `n` bytes from the current position are at hand, reading more of the file
    // when they are not. A file is read a piece at a time; only the unread rest is kept.
    bool more(std::size_t n = 1) { return pos_ + n <= in_.size() || readMore(n); }
    // Drops the consumed front of the buffer and appends pieces until n bytes are at hand or the
    // input ends. With 4 unread bytes of 262144, base_ grows by 262140 and the 4 bytes move to the
    // front. Positions and pointers into in_ taken before a call to more() are therefore stale
    // after it; pos_ is adjusted here, and lasting positions are kept as file offsets.
    [[gnu::noinline]] bool readMore(std::size_t n) {
        if (file_ < 0 || atEnd_)
            return false;
        buffer_.erase(0, pos_);
        base_ += pos_;
        pos_ = 0;
        while (buffer_.size() < n && !atEnd_) {
            const std::size_t had = buffer_.size();
            buffer_.resize(had + kReadPiece);
            const ssize_t got = ReadUpTo(file_, buffer_.data() + had, kReadPiece);
            buffer_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
            // Any count below a full piece is taken as the end of the input, so this relies on
            // ReadUpTo coming back short just at the end of the file or on an error.
            if (got < static_cast<ssize_t>(kReadPiece)) {
                atEnd_ = true;
                readFailed_ = got < 0;
            }
        }
        // The erase and resize above may have moved the buffer, so the view has to be set anew.
        in_ = buffer_;
        return pos_ + n <= in_.size();
    }
    // The offset in the file of the byte at `index` of what is at hand.
    std::size_t offset(std::size_t index) const { return base_ + index; }

    // --- the scanner -------------------------------------------------------------------

    bool parse() {
        // Runs until the stack is empty again, which is the one successful way out. Running out of
        // input before that means a group was left open or a read failed.
        while (more()) {
            // Taken after more(), which may have shifted the buffer, and before pos_ moves on, so
            // messages point at the character itself.
            const std::size_t at = offset(pos_);
            const char c = in_[pos_++];
            switch (c) {
            case '{':
                if (stack_.size() >= kMaxGroupDepth)
                    return fail(at, "groups nested too deeply");
                // cur_ stays as it is: the new group starts with the properties of the one around
                // it.
                stack_.push_back(cur_);
                break;
            case '}':
                if (stack_.empty())
                    return fail(at, "'}' without matching '{'");
                closeGroup();
                if (stack_.empty()) {
                    // Noted before the trailing bytes are checked, because that check moves pos_
                    // to the end of the input.
                    const std::size_t end = offset(pos_);
                    return trailingIsEmpty(at) && finish(end);
                }
                break;
            case '\\':
                if (!control(at))
                    return false;
                break;
            case '\r':
            case '\n':
                // Line ends in the source are layout of the RTF, not text; a paragraph ends at
                // \par.
                break;
            case '\t':
                if (!character(kTabChar, at))
                    return false;
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20)
                    break; // control bytes have no place in help text
                if (!plainText())
                    return false;
                break;
            }
        }
        // in_.size() rather than pos_: the offset reported is the end of what was read.
        return fail(offset(in_.size()), readFailed_ ? "the file could not be read to its end"
                                                     : "end of file inside an unclosed group");
    }

    // Only blanks may follow the brace that closes the document; anything else means the
    // braces do not match and the rest of the file would be lost.
    bool trailingIsEmpty(std::size_t closing) {
        for (; more(); ++pos_) {
            const auto c = static_cast<unsigned char>(in_[pos_]);
            if (!IsAsciiSpace(static_cast<char>(c)) && c != 0 && c != kDosEndOfText)
                return fail(closing, "'}' closes the document before its end");
        }
        return true;
    }

    // Handles what follows a backslash: a word of letters with an optional number, or a single
    // symbol. `at` is the offset of the backslash and goes along for messages and paragraph
    // offsets.
    bool control(std::size_t at) {
        if (!more())
            return fail(at, "backslash at end of file");
        const char c = in_[pos_];
        if (IsAsciiAlpha(c)) {
            // Kept apart from the input, which moves as more is read. A word longer than any
            // control word stays unknown when cut.
            char letters[kMaxControlWord];
            std::size_t length = 0;
            // Letters beyond the buffer are still consumed, otherwise the rest of an overlong word
            // would show up as text.
            for (; more() && IsAsciiAlpha(in_[pos_]); ++pos_)
                if (length < kMaxControlWord)
                    letters[length++] = in_[pos_];
            const std::string_view word(letters, length);
            bool hasParam = false;
            bool negative = false;
            long long param = 0;
            // A hyphen is a sign just when a digit follows. In "\b-x" it stays in the input and
            // becomes text.
            if (more(2) && in_[pos_] == '-' && IsAsciiDigit(in_[pos_ + 1])) {
                negative = true;
                ++pos_;
            }
            std::size_t digits = 0;
            while (more() && IsAsciiDigit(in_[pos_])) {
                if (digits++ < kMaxControlDigits)
                    param = param * 10 + (in_[pos_] - '0');
                hasParam = true;
                ++pos_;
            }
            // One space after a word belongs to the word. A second one is text, so "\b  x" yields
            // " x".
            if (more() && in_[pos_] == ' ')
                ++pos_;
            // Both limits fit an int: eleven nines are gathered as 9999999999 and end up as
            // 2147483647.
            param = std::clamp(negative ? -param : param, -2147483647LL, 2147483647LL);
            return controlWord(ClassifyControlWord(word), hasParam, static_cast<int>(param), at);
        }
        ++pos_;
        switch (c) {
        case '\'': {
            // Fetches both digits before their positions are used, as the buffer may shift. A
            // shortage needs no check here because hex() gives -1 beyond the end.
            more(2);
            auto hex = [&](std::size_t i) -> int {
                if (i >= in_.size())
                    return -1;
                const char h = in_[i];
                if (h >= '0' && h <= '9')
                    return h - '0';
                if (h >= 'a' && h <= 'f')
                    return h - 'a' + 10;
                if (h >= 'A' && h <= 'F')
                    return h - 'A' + 10;
                return -1;
            };
            const int hi = hex(pos_), lo = hex(pos_ + 1);
            if (hi < 0 || lo < 0)
                return fail(at, "bad \\' escape");
            pos_ += 2;
            // "\'e9" gives 14 * 16 + 9 = 233, one ANSI byte.
            const char byte = static_cast<char>(hi * 16 + lo);
            if (static_cast<unsigned char>(byte) < 0x20)
                return true;
            return character(byte, at);
        }
        case '\\':
        case '{':
        case '}':
            return character(c, at);
        case '~':
            return character(kNonBreakingSpaceChar, at);
        case '_':
            return character('-', at);
        case '*':
            // Just a note for the next control word; controlWord decides what the star means.
            starred_ = true;
            return true;
        case '\r':
        case '\n':
            // A backslash at the end of a line means the same as \par.
            return controlWord(RtfWord::Par, false, 0, at);
        default:
            return true; // \- \: \| and unknown symbols show nothing
        }
    }

    // Finishes what the group was collecting, then returns to the state outside it. The order
    // matters: the checks need cur_ and the stack depth as they were inside the group.
    void closeGroup() {
        starred_ = false;
        pendingSkip_ = 0; // a fallback ends with its group
        // Groups nested in a footnote have the same destination but a greater depth. In "{\rtf1
        // #{\footnote a{\b b}}}" the footnote opens at depth 2, so the brace after "b", at depth
        // 3, does not end it.
        if (cur_.dest == Destination::Footnote && stack_.size() == footnoteDepth_)
            finishFootnote();
        // Keeps a font whose name lacks the closing ';'. After a ';' nothing is pending and this
        // does nothing.
        if (cur_.dest == Destination::FontTable && fontPending_)
            commitFont();
        cur_ = stack_.back();
        stack_.pop_back();
        formatDirty_ = true;
    }

    // --- control words -----------------------------------------------------------------

    bool controlWord(RtfWord w, bool hasParam, int param, std::size_t at) {
        // "\b" and "\b1" switch a property on, "\b0" switches it off.
        const bool on = !hasParam || param != 0;
        // Cleared before any early return, so that a star covers just the one word after it, even
        // in a skipped group.
        const bool starred = std::exchange(starred_, false);
        if (cur_.dest == Destination::Skip)
            return true;
        if (starred && w != RtfWord::Footnote) {
            // "\*" marks a destination a reader may skip; the footnote is one help text needs.
            cur_.dest = Destination::Skip;
            return true;
        }
        if (w == RtfWord::Unicode)
            return unicodeCharacter(param < 0 ? param + 65536 : param, at);
        if (cur_.dest == Destination::FontTable)
            return fontTableWord(w, param);
        if (cur_.dest == Destination::ColorTable)
            return colorTableWord(w, param);

        RawChar& ch = cur_.chr;
        switch (w) {
        case RtfWord::FontTable:
            cur_.dest = Destination::FontTable;
            fontPending_ = false;
            return true;
        case RtfWord::ColorTable:
            cur_.dest = Destination::ColorTable;
            // A later colour table replaces the earlier one, and formats remembered under the old
            // colours no longer hold.
            colors_.clear();
            forgetFormats();
            color_ = 0;
            return true;
        case RtfWord::Footnote:
            // Font and colour tables and skipped groups have returned above, so the other case is
            // a footnote inside a footnote, which is left out.
            if (cur_.dest == Destination::Text)
                startFootnote();
            else
                cur_.dest = Destination::Skip;
            return true;
        case RtfWord::SkippedDestination:
            cur_.dest = Destination::Skip;
            return true;
        case RtfWord::Plain:
            // Clears the hidden flag, font and colour too, and goes back to the default font.
            ch = RawChar{};
            break;
        case RtfWord::Bold:
            ch.bold = on;
            break;
        case RtfWord::Italic:
            ch.italic = on;
            break;
        case RtfWord::Underline:
            ch.underline = on;
            // Single and double underline exclude each other, but switching one off leaves the
            // other as it was.
            if (on)
                ch.doubleUnderline = false;
            break;
        case RtfWord::DoubleUnderline:
            ch.doubleUnderline = on;
            if (on)
                ch.underline = false;
            break;
        case RtfWord::NoUnderline:
            ch.underline = ch.doubleUnderline = false;
            break;
        case RtfWord::Strike:
            ch.strike = on;
            break;
        case RtfWord::Hidden:
            ch.hidden = on;
            break;
        case RtfWord::Font:
            ch.font = param;
            break;
        case RtfWord::FontSize:
            ch.halfPoints = hasParam ? param : kDefaultHalfPoints;
            break;
        case RtfWord::Color:
            ch.color = param;
            break;
        case RtfWord::DefaultFont:
            defaultFont_ = param;
            break;
        case RtfWord::UnicodeSkip:
            cur_.unicodeSkip = std::clamp(param, 0, 8);
            // No character property changed, so the format stays valid and the dirty mark below is
            // passed by.
            return true;
        default:
            return paragraphWord(w, hasParam, param, at);
        }
        formatDirty_ = true;
        return true;
    }

    // Paragraph properties go into the group state and take effect when the paragraph ends; breaks
    // and named characters act at once. Words that end a paragraph or topic count in body text
    // alone, so a \par inside a footnote cannot split the topic.
    bool paragraphWord(RtfWord w, bool hasParam, int param, std::size_t at) {
        ParagraphFormat& p = cur_.para;
        switch (w) {
        case RtfWord::Par:
            if (cur_.dest == Destination::Text)
                endParagraph(at);
            break;
        case RtfWord::Line:
            return character(kLineBreakChar, at);
        case RtfWord::Tab:
            return character(kTabChar, at);
        case RtfWord::Page:
            if (cur_.dest == Destination::Text)
                return pageBreak(at);
            break;
        case RtfWord::PageBreakBefore:
            // Word processors write a page break as "break before this paragraph".
            if (cur_.dest == Destination::Text && (!hasParam || param != 0))
                return pageBreak(at);
            break;
        case RtfWord::Pard:
            // Tab stops are part of the format and go with it; a waiting \tqr or \tqc is forgotten
            // as well.
            p = ParagraphFormat{};
            tabAlign_ = TabStop::Align::Left;
            break;
        case RtfWord::LeftIndent:
            p.leftIndent = param;
            break;
        case RtfWord::RightIndent:
            p.rightIndent = param;
            break;
        case RtfWord::FirstIndent:
            p.firstIndent = param;
            break;
        case RtfWord::SpaceBefore:
            p.spaceBefore = param;
            break;
        case RtfWord::SpaceAfter:
            p.spaceAfter = param;
            break;
        case RtfWord::LineSpacing:
            p.lineSpacing = param;
            break;
        case RtfWord::AlignLeft:
            p.align = ParagraphFormat::Align::Left;
            break;
        case RtfWord::AlignRight:
            p.align = ParagraphFormat::Align::Right;
            break;
        case RtfWord::AlignCenter:
            p.align = ParagraphFormat::Align::Center;
            break;
        case RtfWord::TabRight:
            tabAlign_ = TabStop::Align::Right;
            break;
        case RtfWord::TabCenter:
            tabAlign_ = TabStop::Align::Center;
            break;
        case RtfWord::TabStop:
            // The alignment comes before the position: "\tqr\tx2880\tx4320" makes a right-aligned
            // stop at 2880 and a left-aligned one at 4320.
            if (hasParam && param >= 0 && p.tabs.size() < kMaxTabStops)
                p.tabs.push_back({param, tabAlign_});
            tabAlign_ = TabStop::Align::Left;
            break;
        case RtfWord::KeepWithNext:
            p.keepWithNext = !hasParam || param != 0;
            break;
        case RtfWord::EmDash:
            return character(kAnsiEmDash, at);
        case RtfWord::EnDash:
            return character(kAnsiEnDash, at);
        case RtfWord::Bullet:
            return character(kAnsiBullet, at);
        case RtfWord::LeftQuote:
            return character(kAnsiLeftQuote, at);
        case RtfWord::RightQuote:
            return character(kAnsiRightQuote, at);
        case RtfWord::LeftDoubleQuote:
            return character(kAnsiLeftDoubleQuote, at);
        case RtfWord::RightDoubleQuote:
            return character(kAnsiRightDoubleQuote, at);
        case RtfWord::Space:
            return character(' ', at);
        default:
            // Everything else (\rtf, \ansi, \sect, \chftn, ...) changes nothing a help file shows.
            break;
        }
        return true;
    }

    // Gathers one font at a time: \f starts an entry, a family word and the name characters fill
    // it, and ';', the next \f or a closing brace stores it.
    bool fontTableWord(RtfWord w, int param) {
        switch (w) {
        case RtfWord::Font:
            if (fontPending_)
                commitFont();
            // Starts from a fresh entry so that name and family do not carry over from the font
            // before.
            font_ = FontEntry{};
            fontNumber_ = param;
            fontPending_ = true;
            break;
        case RtfWord::FamilySwiss:
            font_.family = FontFamily::Swiss;
            break;
        case RtfWord::FamilyRoman:
            font_.family = FontFamily::Roman;
            break;
        case RtfWord::FamilyModern:
            font_.family = FontFamily::Modern;
            break;
        case RtfWord::FamilyScript:
            font_.family = FontFamily::Script;
            break;
        case RtfWord::FamilyDecor:
            font_.family = FontFamily::Decor;
            break;
        default:
            break;
        }
        return true;
    }

    // The fonts or colours changed: the same properties may make another format now.
    void forgetFormats() {
        made_.clear();
        lastKeyValid_ = false;
    }

    // Stores the gathered font under its number, replacing an earlier font with that number.
    // Cached formats may name the old font, so they are forgotten too.
    void commitFont() {
        font_.name = Trimmed(font_.name);
        fonts_[fontNumber_] = font_;
        fontPending_ = false;
        formatDirty_ = true;
        forgetFormats();
    }

    // Builds the colour as 0xRRGGBB, each part replacing its own byte: \red255\green128\blue0
    // gives 0xFF8000. Parts outside 0 to 255 are clamped; character() stores the colour at ';'.
    bool colorTableWord(RtfWord w, int param) {
        const auto v = static_cast<std::uint32_t>(std::clamp(param, 0, 255));
        if (w == RtfWord::Red)
            color_ = (color_ & 0x00FFFFu) | (v << 16);
        else if (w == RtfWord::Green)
            color_ = (color_ & 0xFF00FFu) | (v << 8);
        else if (w == RtfWord::Blue)
            color_ = (color_ & 0xFFFF00u) | v;
        return true;
    }

    // --- text --------------------------------------------------------------------------

    // A stretch of ordinary characters at hand, from the one just read: body text takes it
    // at once. (A stretch that goes on past what is at hand is taken in pieces.)
    bool plainText() {
        // parse() has already stepped past the first character, so the stretch starts one back.
        const std::size_t from = pos_ - 1;
        const std::size_t end = pos_ + FindRtfSpecial(in_.data() + pos_, in_.size() - pos_);
        pos_ = end;
        const std::size_t n = end - from;
        // Everything but plain body text goes one character at a time, where skipping, footnotes
        // and tables are handled. So does a stretch that would pass the paragraph limit, to report
        // the exact character that is too many.
        if (cur_.dest != Destination::Text || pendingSkip_ > 0 ||
            paragraphChars_ + n > kMaxParagraphText) {
            for (std::size_t i = from; i < end; ++i)
                if (!character(in_[i], offset(i)))
                    return false;
            return true;
        }
        const std::uint32_t format = currentFormat();
        if (para_.runs.empty() || para_.runs.back().format != format)
            startRun(format);
        para_.runs.back().text.append(in_.data() + from, n);
        paragraphChars_ += n;
        return true;
    }

    // "\uN" and the fallback after it: a character Windows-1252 has is taken as its byte and
    // the fallback skipped; for any other the writer's fallback stands ("?" without one), and
    // the topic is named once, since a help file holds one 8-bit code page.
    bool unicodeCharacter(int code, std::size_t at) {
        const int byte = code >= 0x20 && code <= 0xFFFF ? UnicodeToAnsi(static_cast<char16_t>(code))
                                                         : -1;
        pendingSkip_ = 0;
        if (byte < 0) {
            warnFallback(code);
            return cur_.unicodeSkip > 0 || character('?', at);
        }
        const bool ok = character(static_cast<char>(byte), at);
        pendingSkip_ = cur_.unicodeSkip;
        return ok;
    }

    // Sends one ANSI character to the current destination, after counting off any fallback still
    // to be skipped. False means that reading must stop.
    bool character(char c, std::size_t at) {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return true;
        }
        switch (cur_.dest) {
        case Destination::Skip:
            return true;
        case Destination::FontTable:
            if (c == ';') {
                // The entry is complete. Characters after it are ignored until the next \f, as
                // nothing is pending.
                if (fontPending_)
                    commitFont();
            } else if (fontPending_ && font_.name.size() < kMaxFontName) {
                font_.name += c;
            }
            return true;
        case Destination::ColorTable:
            if (c == ';') {
                // An entry without any part, as in a table starting with ';', still takes its
                // place as colour 0, which keeps the later numbers right.
                colors_.push_back(color_);
                color_ = 0;
                formatDirty_ = true;
                forgetFormats();
            }
            return true;
        case Destination::Footnote:
            // Up to kMaxFootnoteText + 1 characters are kept. The next one just sets the flag, and
            // finishFootnote then reports the footnote and drops it.
            if (footnote_.size() < kMaxFootnoteText + 1)
                footnote_ +=
                    (c == kTabChar || c == kLineBreakChar || c == kNonBreakingSpaceChar) ? ' ' : c;
            else
                footnoteTooLong_ = true;
            return true;
        case Destination::Text:
            break;
        }
        if (paragraphChars_ >= kMaxParagraphText)
            return fail(at, "paragraph longer than 32767 characters");
        const std::uint32_t format = currentFormat();
        if (para_.runs.empty() || para_.runs.back().format != format)
            startRun(format);
        para_.runs.back().text += c;
        ++paragraphChars_;
        return true;
    }

    // Gives the format index for the current character properties, trying the cheapest way first:
    // the index in hand while nothing changed, then the last key, then the map of known keys, and
    // at last a new CharFormat interned in the sink's table.
    std::uint32_t currentFormat() {
        if (!formatDirty_)
            return formatIndex_;
        const RawChar& r = cur_.chr;
        // The same properties under the same tables make the same format; looking that up
        // costs less than building and interning the format again.
        const std::array<int, 5> key = {
            r.font, r.halfPoints, r.color, defaultFont_,
            (r.bold ? 1 : 0) | (r.italic ? 2 : 0) | (r.underline ? 4 : 0) |
                (r.doubleUnderline ? 8 : 0) | (r.strike ? 16 : 0) | (r.hidden ? 32 : 0)};
        // Most often the properties come back as they were (\plain\fs20 at every line).
        if (lastKeyValid_ && key == lastKey_) {
            formatIndex_ = lastFormat_;
            formatDirty_ = false;
            return formatIndex_;
        }
        // From here lastKey_ is ahead of lastFormat_, so each way out below has to set lastFormat_
        // as well.
        lastKey_ = key;
        lastKeyValid_ = true;
        if (const auto known = made_.find(key); known != made_.end()) {
            formatIndex_ = lastFormat_ = known->second;
            formatDirty_ = false;
            return formatIndex_;
        }
        CharFormat f;
        const int fontNumber = r.font >= 0 ? r.font : defaultFont_;
        auto font = fonts_.find(fontNumber);
        // A number the font table lacks falls back to the default font. If that is missing too,
        // the face and family CharFormat starts with remain.
        if (font == fonts_.end())
            font = fonts_.find(defaultFont_);
        if (font != fonts_.end() && !font->second.name.empty()) {
            f.face = font->second.name;
            f.family = font->second.family;
        }
        // The raw size may be any int, even zero or negative: \fs0 becomes 1 and \fs400 becomes
        // 255.
        f.halfPoints = std::clamp(r.halfPoints, 1, 255);
        // Colour 0 and numbers beyond the table leave the colour CharFormat starts with.
        if (r.color > 0 && static_cast<std::size_t>(r.color) < colors_.size())
            f.rgb = colors_[static_cast<std::size_t>(r.color)];
        f.bold = r.bold;
        f.italic = r.italic;
        f.underline = r.underline;
        f.doubleUnderline = r.doubleUnderline;
        f.strike = r.strike;
        f.hidden = r.hidden;
        formatIndex_ = formats_.intern(f);
        formatDirty_ = false;
        made_.emplace(key, formatIndex_);
        lastFormat_ = formatIndex_;
        return formatIndex_;
    }

    // --- memory kept for the next topics --------------------------------------------
    // A sink that keeps nothing of a topic (the compiler) leaves its paragraphs and runs
    // behind; they are used again with the memory they have, so that reading allocates next
    // to nothing per paragraph. As many are kept as an ordinary topic has, none with a long
    // text: a contents topic of thousands of lines would otherwise stay in memory.
    static constexpr std::size_t kMostSpareParagraphs = 256;
    static constexpr std::size_t kMostSpareRuns = 1024;
    static constexpr std::size_t kLongestSpareText = 1024;

    // Appends a run to the open paragraph, using a spare one when there is one. Its old format and
    // text are overwritten here; clearing the text keeps its memory.
    void startRun(std::uint32_t format) {
        if (spareRuns_.empty()) {
            para_.runs.push_back({format, {}});
            return;
        }
        para_.runs.push_back(std::move(spareRuns_.back()));
        spareRuns_.pop_back();
        para_.runs.back().format = format;
        para_.runs.back().text.clear();
    }

    // A spare paragraph comes without runs but with its old format and offset; endParagraph sets
    // both.
    Paragraph nextParagraph() {
        if (spareParagraphs_.empty())
            return Paragraph{};
        Paragraph p = std::move(spareParagraphs_.back());
        spareParagraphs_.pop_back();
        return p;
    }

    // Makes topic_ a new topic, keeping what the sink left of the last one.
    void startTopic() {
        // After take() this holds whatever the sink did not move away, possibly nothing. For a
        // topic that was not delivered it holds the paragraphs just dropped.
        std::vector<Paragraph> paragraphs = std::move(topic_.paragraphs);
        for (Paragraph& p : paragraphs) {
            for (Run& r : p.runs)
                if (spareRuns_.size() < kMostSpareRuns && r.text.capacity() <= kLongestSpareText)
                    spareRuns_.push_back(std::move(r));
            // Empties the list but keeps its memory for the next paragraph.
            p.runs.clear();
            if (spareParagraphs_.size() < kMostSpareParagraphs)
                spareParagraphs_.push_back(std::move(p));
        }
        paragraphs.clear();
        // Clears the title, contexts, keywords and the rest, so nothing of one topic reaches the
        // next. The emptied paragraph list is then put back for its memory.
        topic_ = Topic{};
        topic_.paragraphs = std::move(paragraphs);
    }

    // The properties in force at the end of a paragraph apply to all of it, so the format is
    // copied here and not at its start. A paragraph without runs is kept as a blank line.
    void endParagraph(std::size_t at) {
        para_.format = cur_.para;
        topic_.paragraphs.push_back(std::move(para_));
        para_ = nextParagraph();
        // The next paragraph is placed at the offset of the word that ended this one.
        para_.sourceOffset = at;
        paragraphChars_ = 0;
    }

    // Closes an open paragraph that has text; an empty one is not added, so a break right after
    // \par leaves no blank line at the end of the topic.
    bool pageBreak(std::size_t at) {
        if (!para_.runs.empty())
            endParagraph(at);
        return endTopic(at);
    }

    // Delivers the gathered topic if it has visible text or an informative footnote, then starts a
    // new one. Blank paragraphs or hidden text alone make no topic, so two page breaks in a row do
    // not count twice.
    bool endTopic(std::size_t at) {
        bool visible = false;
        for (const Paragraph& p : topic_.paragraphs)
            for (const Run& r : p.runs)
                if (!r.text.empty() && !formats_.at(r.format).hidden)
                    visible = true;
        if (visible || topicHasFootnotes_) {
            // Asks the sink for the count, not this reader, so topics the sink already had from
            // elsewhere are included.
            if (sink_.topicCount() >= kMaxTopics) {
                diag_.error(diag::TooManyTopics,
                            "File '" + name_ + "' contains more than 32767 topics.");
                return false;
            }
            // A topic of footnotes alone gets one empty paragraph, so the sink receives at least
            // one with each topic.
            if (topic_.paragraphs.empty()) {
                Paragraph empty;
                empty.sourceOffset = at;
                topic_.paragraphs.push_back(std::move(empty));
            }
            topic_.file = name_;
            // Dropped topics do not use up a number.
            topic_.numberInFile = ++topicsInFile_;
            sink_.take(std::move(topic_));
        }
        startTopic();
        topicHasFootnotes_ = false;
        fallbackInTopic_ = false;
        return true;
    }

    // At the end of the document (`at`, after its closing brace).
    bool finish(std::size_t at) {
        // The last paragraph and topic need no \par or \page of their own.
        if (!para_.runs.empty())
            endParagraph(at);
        return endTopic(at);
    }

    // --- footnotes ---------------------------------------------------------------------

    void startFootnote() {
        // The mark is the last character of the open paragraph and is taken out of the body text
        // at once.
        footnoteMark_ = popMark();
        cur_.dest = Destination::Footnote;
        // The footnote's own group is already on the stack, so closeGroup finds this same depth at
        // its closing brace.
        footnoteDepth_ = stack_.size();
        footnote_.clear();
        footnoteTooLong_ = false;
    }

    // The footnote's mark is the character just before the footnote group.
    char popMark() {
        if (para_.runs.empty())
            return 0;
        Run& run = para_.runs.back();
        if (run.text.empty())
            return 0;
        const char c = run.text.back();
        // Blanks are not marks; they stay in the text, and the footnote is then ignored.
        if (c == ' ' || c == kTabChar || c == kLineBreakChar || c == kNonBreakingSpaceChar)
            return 0;
        run.text.pop_back();
        --paragraphChars_;
        // An emptied run must go: pageBreak and finish take a paragraph with any run as one with
        // text, and a paragraph of marks alone would become a blank line.
        if (run.text.empty())
            para_.runs.pop_back();
        return c;
    }

    // Reports the first such character of a topic, and just where its text counts: body or
    // footnote, not a font name.
    void warnFallback(int code) {
        const bool shown = cur_.dest == Destination::Text || cur_.dest == Destination::Footnote;
        if (!shown || fallbackInTopic_)
            return;
        fallbackInTopic_ = true;
        char character[16];
        std::snprintf(character, sizeof character, "U+%04X", static_cast<unsigned>(code));
        diag_.warning(diag::CharacterFallback,
                      std::string("Character ") + character +
                          " is not in the Windows-1252 code page; its fallback is used in " +
                          where() + ".");
    }

    std::string where() const {
        // topicsInFile_ counts delivered topics, so the one being read has the next number.
        return "topic " + std::to_string(topicsInFile_ + 1) + " of file '" + name_ + "'";
    }

    // Files the gathered text under the topic by its mark. Problems are reported but do not stop
    // the reading.
    void finishFootnote() {
        if (footnoteMark_ == 0)
            return; // a numbered footnote: not help information
        // Set before the text is checked: even a rejected footnote makes the topic count in
        // endTopic.
        topicHasFootnotes_ = true;
        if (footnoteTooLong_) {
            diag_.error(diag::FootnoteTooLong,
                        "Footnote text exceeds limit of 1023 characters in " + where() + ".");
            return;
        }
        // A repeated mark is cut just when a blank follows or nothing does: "K open" under mark K
        // gives "open", while "Keys" keeps its K.
        std::string text = Trimmed(footnote_);
        // Writers repeat the mark at the start of the footnote text ("# CONTEXT").
        if (!text.empty() && text.front() == footnoteMark_ && (text.size() == 1 || text[1] == ' '))
            text = Trimmed(std::string_view(text).substr(1));
        switch (footnoteMark_) {
        case kContextMark:
            // Just a valid context string of allowed length is stored; otherwise the topic goes on
            // without it.
            if (text.size() > kMaxContextLength)
                diag_.error(diag::ContextTooLong,
                            "Context string exceeds limit of 255 characters in " + where() + ".");
            else if (!IsValidContextString(text))
                diag_.warning(diag::InvalidContext,
                              "Invalid context string '" + text + "' in " + where() + ".");
            else
                topic_.contexts.push_back(text);
            break;
        case kTitleMark:
            // The first title that is not empty wins; later ones are ignored without a message.
            if (!topic_.title.empty())
                break;
            if (text.size() > kMaxTitleLength) {
                diag_.warning(diag::TitleTooLong, "Title exceeds limit of 128 characters in " +
                                                      where() + "; cut to 128.");
                text.resize(kMaxTitleLength);
            }
            topic_.title = text;
            break;
        case kKeywordMark: {
            std::size_t from = 0;
            // "open;;save" gives "open", an empty piece that is dropped, and "save". The last
            // piece ends at 10, the length, so from becomes 11 and the loop stops. Starting at the
            // length itself is allowed and yields an empty piece.
            while (from <= text.size()) {
                std::size_t semi = text.find(';', from);
                if (semi == std::string::npos)
                    semi = text.size();
                std::string keyword = Trimmed(std::string_view(text).substr(from, semi - from));
                if (!keyword.empty())
                    topic_.keywords.push_back(std::move(keyword));
                from = semi + 1;
            }
            break;
        }
        case kBrowseMark:
            // A later browse footnote replaces an earlier one. The flag is kept apart because the
            // string may be empty.
            topic_.browse = text;
            topic_.hasBrowse = true;
            break;
        case kMacroMark:
            if (!text.empty())
                topic_.macros.push_back(text);
            break;
        default:
            break; // build tags, window and comment footnotes change nothing here
        }
    }

    // Reports why reading stops and returns false, so that callers can return its result directly.
    bool fail(std::size_t at, const char* why) {
        char offset[32];
        std::snprintf(offset, sizeof offset, "0x%zX", at);
        diag_.error(diag::RtfError, "Unreadable RTF in file '" + name_ + "' at byte offset " +
                                        offset + " (" + why + ").");
        return false;
    }

    // Views the caller's bytes or buffer_; for the caller's bytes it must not outlive them.
    std::string_view in_; // what is at hand
    std::size_t pos_ = 0; // in in_
    int file_ = -1;
    std::string buffer_; // in_ when reading a file
    std::size_t base_ = 0; // the file offset of in_[0]
    bool atEnd_ = false;
    bool readFailed_ = false;
    const std::string& name_;
    TopicSink& sink_;
    FormatTable& formats_;
    Diagnostics& diag_;

    // The states outside the open groups, one for each; cur_ is the state of the innermost.
    std::vector<GroupState> stack_;
    GroupState cur_;
    int pendingSkip_ = 0;
    bool starred_ = false; // "\*" was read; the next control word names the destination

    std::map<int, FontEntry> fonts_;
    int defaultFont_ = 0;
    FontEntry font_;
    int fontNumber_ = 0;
    bool fontPending_ = false;
    // The position in the list is the number that \cf uses.
    std::vector<std::uint32_t> colors_;
    std::uint32_t color_ = 0;
    TabStop::Align tabAlign_ = TabStop::Align::Left;

    // formatIndex_ holds while this is false. Whatever changes cur_.chr, the default font or
    // either table has to set it, or text would go on in the old format.
    bool formatDirty_ = true;
    std::map<std::array<int, 5>, std::uint32_t> made_; // see currentFormat
    std::array<int, 5> lastKey_{}; // the last properties looked up, and their format
    bool lastKeyValid_ = false;
    std::uint32_t lastFormat_ = 0;
    std::uint32_t formatIndex_ = 0;

    Topic topic_;
    bool topicHasFootnotes_ = false;
    bool fallbackInTopic_ = false; // a character of this topic fell back (reported)
    int topicsInFile_ = 0;
    Paragraph para_;
    // The characters in the runs of para_, counted along so that the limit check need not add them
    // up; popMark takes its mark off again.
    std::size_t paragraphChars_ = 0;
    std::vector<Paragraph> spareParagraphs_; // see startTopic
    std::vector<Run> spareRuns_;

    std::string footnote_;
    char footnoteMark_ = 0;
    bool footnoteTooLong_ = false;
    std::size_t footnoteDepth_ = 0;
};

} // namespace

// Collects the topics in the document through a DocumentSink that lives just for this call.
RtfResult ReadRtf(std::string_view bytes, const std::string& name, HelpDocument& document,
                  Diagnostics& diagnostics) {
    DocumentSink sink(document);
    return ReadRtf(bytes, name, sink, diagnostics);
}

namespace {

// Runs the reader and passes its messages on. For an unreadable file just the last one goes
// through: after two warnings and an error, first is 2 and the warnings are dropped. The sink may
// have been given topics by then, so the caller has to look at the result before using them.
RtfResult Read(Reader& reader, Diagnostics& found, Diagnostics& diagnostics) {
    const RtfResult result = reader.run();
    const std::vector<Diagnostic>& items = found.all();
    // Reading stops right after the message that says why.
    const std::size_t first =
        result == RtfResult::Unreadable && !items.empty() ? items.size() - 1 : 0;
    for (std::size_t i = first; i < items.size(); ++i) {
        if (items[i].severity == Severity::Error)
            diagnostics.error(items[i].number, items[i].text);
        else
            diagnostics.warning(items[i].number, items[i].text);
    }
    return result;
}

} // namespace

// The -1 means there is no file: more() then fails at the end of the bytes instead of reading on.
RtfResult ReadRtf(std::string_view bytes, const std::string& name, TopicSink& sink,
                  Diagnostics& diagnostics) {
    Diagnostics found;
    Reader reader(bytes, -1, name, sink, found);
    return Read(reader, found, diagnostics);
}

// Reads from the current position of the descriptor, and offsets in messages count from there. The
// descriptor is not closed here; that is left to the caller.
RtfResult ReadRtfFile(int file, const std::string& name, TopicSink& sink,
                      Diagnostics& diagnostics) {
    Diagnostics found;
    Reader reader({}, file, name, sink, found);
    return Read(reader, found, diagnostics);
}

} // namespace lfb::hc
