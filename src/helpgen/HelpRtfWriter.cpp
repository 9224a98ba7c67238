#include "helpgen/HelpRtfWriter.h"

#include "messages/Messages.h"
#include "platform/Cp1252.h"
#include "store/NotebookConversion.h"
#include "store/TopicText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>

namespace lfb {
namespace {

constexpr const char* kRtfKind = "RTF";
constexpr const char* kContentsName = "CONTENTS";
constexpr const char* kJumpOpening = "[~JUMP ";
constexpr const char* kRefOpening = "[~REF ";
constexpr std::size_t kJumpOpeningLength = 7;
constexpr std::size_t kRefOpeningLength = 6;
// The part of the opening that the hotspot's control word overwrites.
constexpr const char* kJumpControl = "{\\uldb";
constexpr std::size_t kJumpControlLength = 6;
constexpr const char* kRefControl = "{\\ul ";
constexpr std::size_t kRefControlLength = 5;

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsAsciiCaseless(const std::string& a, const char* b) {
    const std::size_t n = std::char_traits<char>::length(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    }
    return true;
}

// "[~" and the blank exactly, the keyword with ASCII letter case ignored.
bool OpensWith(const std::string& line, std::size_t at, const char* opening, std::size_t n) {
    if (line.size() - at < n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = line[at + i];
        const bool keyword = i >= 2 && i + 1 < n;
        if (keyword ? AsciiUpper(c) != opening[i] : c != opening[i])
            return false;
    }
    return true;
}

// A context number as the files write it: at least four digits, zero-padded.
std::string Number4(int number) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.4d", number);
    return buf;
}

constexpr char kHex[] = "0123456789abcdef";

void AppendHexEscape(std::string& out, unsigned char byte) {
    out += "\\'";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

// \uN takes a signed 16-bit number; a character beyond the BMP is its two UTF-16 halves.
void AppendUnicodeEscape(std::string& out, char32_t c) {
    const auto unit = [&](unsigned u) {
        out += "\\u" + std::to_string(static_cast<int>(u) - (u >= 0x8000 ? 0x10000 : 0)) + "?";
    };
    if (c < 0x10000) {
        unit(static_cast<unsigned>(c));
        return;
    }
    c -= 0x10000;
    unit(0xD800 + static_cast<unsigned>(c >> 10));
    unit(0xDC00 + static_cast<unsigned>(c & 0x3FF));
}

// Characters beyond ASCII as escapes: some RTF readers drop plain 8-bit bytes (one drops
// every accented letter), and the help file's code page is Windows-1252 either way. A byte of
// a UTF-8 notebook that is not UTF-8 goes as the byte.
void EscapeHighBytes(std::string& line, TextEncoding encoding) {
    const auto high = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    if (std::none_of(line.begin(), line.end(), high))
        return;
    std::string out;
    out.reserve(line.size() * 2);
    for (std::size_t i = 0; i < line.size();) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte < 0x80) {
            out += line[i++];
            continue;
        }
        const Utf8Character c =
            encoding == TextEncoding::Utf8 ? DecodeUtf8At(line, i) : Utf8Character{};
        if (c.length == 0) {
            AppendHexEscape(out, byte);
            ++i;
            continue;
        }
        const int ansi =
            c.character < 0x10000 ? UnicodeToAnsi(static_cast<char16_t>(c.character)) : -1;
        if (ansi >= 0)
            AppendHexEscape(out, static_cast<unsigned char>(ansi));
        else
            AppendUnicodeEscape(out, c.character);
        i += c.length;
    }
    line.swap(out);
}

void Escape(std::string& line) {
    const auto special = [](char c) { return c == '\\' || c == '{' || c == '}'; };
    const std::size_t extra =
        static_cast<std::size_t>(std::count_if(line.begin(), line.end(), special));
    if (extra == 0)
        return;
    std::string out;
    out.reserve(line.size() + extra);
    for (const char c : line) {
        if (special(c))
            out += '\\';
        out += c;
    }
    line.swap(out);
}

} // namespace

bool IsContentsTopic(const std::string& name) {
    return EqualsAsciiCaseless(name, kContentsName);
}

int HelpNumberAt(const std::string& name, std::size_t position) {
    return IsContentsTopic(name) ? 0 : static_cast<int>(position) + 1;
}

std::string ContextString(const std::string& prefix, int number) {
    return number == 0 ? std::string(kContentsContext) : prefix + Number4(number);
}

namespace {

// The markup of an escaped line turned into hotspots; false at markup that is not valid.
bool TranslateMarkup(std::string& line, TStringDict& topics, const std::string& prefix,
                     std::string& replacement) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = line.find("[~", from);
        if (open == std::string::npos)
            return true;
        const std::size_t close = line.find(']', open + 2);
        if (close == std::string::npos)
            return false;
        const std::size_t span = close - open;
        const bool jump = OpensWith(line, open, kJumpOpening, kJumpOpeningLength);
        const bool ref = !jump && OpensWith(line, open, kRefOpening, kRefOpeningLength);
        if ((!jump && !ref) || span > rtf::kMarkupSpanLimit)
            return false;
        const std::size_t nameAt = jump ? kJumpOpeningLength : kRefOpeningLength;
        const std::size_t controlLength = jump ? kJumpControlLength : kRefControlLength;
        const int number = topics.HelpNumberOf(line.substr(open + nameAt, span - nameAt));
        if (number < 0)
            return false;
        replacement.assign(jump ? kJumpControl : kRefControl);
        replacement.append(line, open + controlLength, span - controlLength);
        replacement += jump ? "}{\\v " : "}{\\v\\ul ";
        replacement += ContextString(prefix, number);
        replacement += '}';
        line.replace(open, span + 1, replacement);
        from = open + replacement.size();
    }
}

} // namespace

bool TranslateHelpLine(std::string& line, bool escapeOnly, TStringDict& topics,
                       const std::string& prefix, std::string& replacement, TextEncoding encoding) {
    if (line.empty())
        return true;
    Escape(line);
    // Names are found in the markup by their bytes, so the 8-bit escapes come last.
    if (!escapeOnly && !TranslateMarkup(line, topics, prefix, replacement))
        return false;
    EscapeHighBytes(line, encoding);
    return true;
}

void ReportInvalidMarkup(const std::string& topic, const std::string& line, TextEncoding encoding) {
    // The line start without its line end, so the message stays one line.
    std::string kept = line.substr(0, rtf::kKeptLineStart);
    if (!kept.empty() && kept.back() == '\n')
        kept.pop_back();
    // The message is Windows-1252: a UTF-8 notebook's name and line are put into it as such.
    ShowError(LoadMessage(rtf::kInvalidMarkupMessage), MessageText(topic, encoding),
              MessageText(kept, encoding));
}

HelpRtfWriter::HelpRtfWriter(TStringDict& topics, const HelpPaths& paths,
                             const HelpSettings& settings, HelpProgress& progress,
                             TextEncoding encoding)
    : topics_(topics), paths_(paths), settings_(settings), progress_(progress), encoding_(encoding),
      out_(paths.rtf, SafeReplace::Options{.keepBackup = false}) {}

HelpRtfWriter::~HelpRtfWriter() {
    if (IsOpen())
        out_.commit();
}

bool HelpRtfWriter::CheckWritten() {
    if (out_.writer().flush())
        return true;
    ShowSystemError(errno, LoadMessage(msg::WriteError), kRtfKind, ShownPath(paths_.rtf));
    return false;
}

bool HelpRtfWriter::Open() {
    names_ = topics_.SortedNames();
    automaticContents_ = std::none_of(names_.begin(), names_.end(), IsContentsTopic);
    if (!out_.begin()) {
        ShowSystemError(errno, LoadMessage(msg::OpenError), kRtfKind, ShownPath(paths_.rtf));
        return false;
    }
    const char* font = settings_.Proportional() ? "swiss ms sans serif" : "modern courier new";
    Put(std::string("{\\rtf \\deff0{\\fonttbl{\\f0\\f") + font +
        ";}{\\f1\\froman Symbol;}}\n{\\colortbl;\\red0\\green0\\blue255;}");
    if (automaticContents_) {
        Put("#{\\footnote \\pard\\plain \\f0\\fs20 {\\fs20 #} CONTENTSLFB}\n"
            "K{\\footnote \\pard\\plain \\fs20 {\\fs20 K} Contents}\n"
            "${\\footnote \\pard\\plain \\fs20 {\\fs20 $} Contents}\n");
        Put("+{\\footnote \\pard\\plain \\fs20 {\\fs20 +} " + paths_.prefix + ":" + Number4(0) +
            "}\n{\\b\\cf1\\fs30 Contents}\n\n");
    }
    return CheckWritten();
}

bool HelpRtfWriter::WriteContents() {
    HelpHeaderFile header;
    if (settings_.cHeader && !header.Open(paths_.header))
        return false;
    std::string escaped, unused;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const std::string& name = names_[i];
        const int number = HelpNumberAt(name, i);
        topics_.SetHelpNumber(name, number);
        escaped = name;
        TranslateHelpLine(escaped, true, topics_, paths_.prefix, unused, encoding_);
        if (automaticContents_) {
            Put("\\par \\fs20 \\tab {\\uldb " + escaped + "}{\\v " + paths_.prefix +
                Number4(number) + "}\n");
            if (!CheckWritten()) {
                header.Close();
                return false;
            }
        }
        if (settings_.cHeader)
            header.WriteTopic(name, paths_.prefix, number);
    }
    return header.Close();
}

bool HelpRtfWriter::WriteTopics() {
    std::string line, replacement;
    try {
        line.reserve(rtf::kLineBufferSize);
        replacement.reserve(rtf::kMarkupSpanLimit + 2 * kPrefixLimit + 32);
    } catch (const std::bad_alloc&) {
        ShowError(LoadMessage(msg::NoMemory));
        return false;
    }
    progress_.SetStep(LoadMessage(rtf::kWritingTopicsMessage));
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const std::string& name = names_[i];
        progress_.SetDetail(MessageText(name, encoding_));
        if (!WriteTopic(name, HelpNumberAt(name, i), line, replacement))
            return false;
    }
    Put("}");
    return true;
}

bool HelpRtfWriter::WriteTopic(const std::string& name, int number, std::string& line,
                               std::string& replacement) {
    std::string title = name.substr(0, CharacterBoundary(name, rtf::kTitleLimit, encoding_));
    std::string key = name;
    TranslateHelpLine(title, true, topics_, paths_.prefix, replacement, encoding_);
    TranslateHelpLine(key, true, topics_, paths_.prefix, replacement, encoding_);

    // Read without making a work file for it: a topic still only in the notebook file is
    // read from there.
    std::string& text = text_;
    switch (ReadTopicText(topics_, name, text)) {
    case TopicTextRead::Read:
        break;
    case TopicTextRead::NotOpened:
        ShowSystemError(errno, LoadMessage(msg::OpenError), LoadMessage(msg::KindTopic),
                        MessageText(name, encoding_));
        return false;
    case TopicTextRead::Reported:
        return false;
    }
    const std::string& prefix = paths_.prefix;
    Put("\n\\par \\page\n");
    Put("${\\footnote \\pard\\plain \\fs20 {\\fs20 $} " + title + "}\n");
    Put("K{\\footnote \\pard\\plain \\fs20 {\\fs20 K} " + key + "}\n");
    Put("#{\\footnote \\pard\\plain \\fs20 {\\fs20 #} " + ContextString(prefix, number) + "}\n");
    Put("+{\\footnote \\pard\\plain \\fs20 {\\fs20 +} " + prefix + ":" + Number4(number) + "}\n");
    const int tab = settings_.Proportional() ? rtf::kProportionalTab : rtf::kFixedTab;
    Put("\\pard {\\b\\cf1\\fs30 " + key + "}\n\\par {\\plain\n\\par }\n\\tx" + std::to_string(tab) +
        "\n");

    // A line longer than a piece is read in pieces; in UTF-8 the bytes of a character a piece
    // cuts go with the next one.
    std::string cut;
    for (std::size_t at = 0; NextLinePiece(text, at, line, rtf::kLinePiece);) {
        if (!cut.empty()) {
            line.insert(0, cut);
            cut.clear();
        }
        if (encoding_ == TextEncoding::Utf8 && line.size() == rtf::kLinePiece &&
            line.back() != '\n') {
            cut.assign(line, line.size() - Utf8IncompleteTail(line));
            line.resize(line.size() - cut.size());
        }
        const std::string read = line.substr(0, rtf::kKeptLineStart);
        Put("\\plain \\fs20 ");
        if (line.empty())
            continue;
        if (!TranslateHelpLine(line, false, topics_, prefix, replacement, encoding_)) {
            ReportInvalidMarkup(name, read, encoding_);
            return false;
        }
        Put(line);
        Put("\\par\n");
    }
    if (!cut.empty()) { // the text ended inside a character: its bytes as they are
        TranslateHelpLine(cut, true, topics_, prefix, replacement, encoding_);
        Put("\\plain \\fs20 " + cut + "\\par\n");
    }
    return true;
}

bool HelpRtfWriter::Close() {
    if (!IsOpen())
        return true;
    if (!out_.commit()) {
        ShowSystemError(errno, LoadMessage(msg::WriteError), kRtfKind, ShownPath(paths_.rtf));
        return false;
    }
    return true;
}

} // namespace lfb
