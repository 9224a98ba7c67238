// The markup a notebook-wide scan finds: exactly what a double click in the editor follows.
#include "links/LinkScan.h"
#include "CaseName.h"
#include "links/LinkReport.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lfb {
namespace {

using Found = std::vector<std::pair<MarkupKind, std::string>>;
constexpr MarkupKind J = MarkupKind::Jump;
constexpr MarkupKind R = MarkupKind::Reference;

Found Scan(std::string_view text) {
    Found found;
    for (const TopicLink& link : FindLinks(text))
        found.emplace_back(link.kind, std::string(link.Name(text)));
    return found;
}

struct ScanCase {
    const char* what;
    std::string text;
    Found found;
};

const std::string kName255(255, 'n');
const std::string kName256(256, 'n');

class LinkScanTable : public ::testing::TestWithParam<ScanCase> {};

TEST_P(LinkScanTable, FindsTheMarkupTheEditorFollows) {
    const ScanCase& c = GetParam();
    EXPECT_EQ(Scan(c.text), c.found) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkScanTable,
    ::testing::Values(
        ScanCase{"a jump in a line", "see [~JUMP Setup] now", {{J, "Setup"}}},
        ScanCase{"jump and reference", "[~JUMP A] and [~REF B]", {{J, "A"}, {R, "B"}}},
        ScanCase{"keyword in small letters", "[~jump setup]", {{J, "setup"}}},
        ScanCase{"keyword in mixed case", "[~Jump x][~rEf y]", {{J, "x"}, {R, "y"}}},
        ScanCase{"blanks belong to the name", "[~REF  pad ]", {{R, " pad "}}},
        ScanCase{"an empty name", "[~JUMP ]", {{J, ""}}},
        ScanCase{"no blank after the keyword", "[~JUMPSetup]", {}},
        ScanCase{"a tab for the blank", "[~JUMP\tSetup]", {}},
        ScanCase{"blank inside the opening", "[ ~JUMP Setup]", {}},
        ScanCase{"tilde missing", "[JUMP Setup]", {}},
        ScanCase{"bracket missing", "~JUMP Setup]", {}},
        ScanCase{"another keyword", "[~JUMPS Setup]", {}},
        ScanCase{"backslash inside the opening", "[\\~JUMP Setup] [~\\REF Setup]", {}},
        // The markup has no escape: a backslash before it is plain text.
        ScanCase{"backslash before the opening", "\\[~JUMP Setup]", {{J, "Setup"}}},
        ScanCase{"doubled bracket", "[[~REF Setup]]", {{R, "Setup"}}},
        ScanCase{"no closing bracket", "[~JUMP Setup", {}},
        ScanCase{"split across lines (LF)", "[~JUMP Set\nup]", {}},
        ScanCase{"split across lines (CR LF)", "[~REF Set\r\nup]", {}},
        ScanCase{"one markup on each line", "[~JUMP a]\r\n[~REF b]\n", {{J, "a"}, {R, "b"}}},
        ScanCase{"a name of 255 characters", "[~JUMP " + kName255 + "]", {{J, kName255}}},
        ScanCase{"a name of 256 characters", "[~JUMP " + kName256 + "]", {}},
        // The double click stops at a name that runs on, so it follows nothing after it.
        ScanCase{"after a name that runs on", "[~JUMP " + kName256 + " [~JUMP a]", {}},
        ScanCase{"on the line after a name that runs on",
                 "[~JUMP " + kName256 + "\n[~JUMP a]",
                 {{J, "a"}}},
        ScanCase{"an opening inside a long name starts again",
                 "[~JUMP " + kName255 + "[~REF b]",
                 {{R, "b"}}},
        ScanCase{"an opening inside a name", "[~JUMP a [~REF b]", {{J, "a [~REF b"}, {R, "b"}}},
        ScanCase{"a closing bracket ends the name", "[~JUMP a]b]", {{J, "a"}}},
        ScanCase{"bytes above 127 are name bytes", "[~REF Caf\xe9]", {{R, "Caf\xe9"}}}),
    test::NamedBy(&ScanCase::what));

// For every caret position, what the double click follows is one of the scan's markups, and
// every markup the scan finds is followed from right after its "[". The texts are as the
// editor holds them (CR LF line ends).
TEST(LinkScan, AgreesWithTheDoubleClickAtEveryCaret) {
    const std::vector<std::string> texts = {
        "see [~JUMP Setup] and [~ref Notes] here\r\nnext [~JUMP a [~REF b] c]",
        "[~JUMP x\r\n]y] [~REF  z ] [~JUMPno] [~jump last]",
        "[~REF " + kName255 + "] [~JUMP " + kName256 + "] [~JUMP ok]",
        "[~JUMP " + kName256 + "\r\n[~JUMP next line]",
        "[~JUMP " + kName255 + "[~REF inside] [~REF after]",
    };
    for (const std::string& text : texts) {
        const std::vector<TopicLink> links = FindLinks(text);
        std::set<std::string> names;
        for (const TopicLink& link : links) {
            names.insert(std::string(link.Name(text)));
            EXPECT_EQ(MarkupNameAtCaret(text, link.begin + 1), std::string(link.Name(text)));
        }
        for (std::size_t caret = 0; caret <= text.size(); ++caret) {
            if (const auto followed = MarkupNameAtCaret(text, caret)) {
                EXPECT_TRUE(names.count(*followed)) << "caret " << caret << " in " << text;
            }
        }
    }
}

TEST(LinkScan, GivesEachMarkupItsLineAndColumn) {
    const std::string text = "first\r\nab [~JUMP X]\n\n  [~REF Y]";
    const std::vector<TopicLink> links = FindLinks(text);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].line, 1u);
    EXPECT_EQ(links[0].column, 3u);
    EXPECT_EQ(links[0].NameColumn(), 10u);
    EXPECT_EQ(links[0].Markup(text), "[~JUMP X]");
    EXPECT_EQ(links[1].line, 3u);
    EXPECT_EQ(links[1].column, 2u);
}

struct NameCase {
    const char* what;
    const char* markup;
    const char* topic;
    bool names;
};

class LinkNameTable : public ::testing::TestWithParam<NameCase> {};

TEST_P(LinkNameTable, ComparesAsTopicNamesCompare) {
    const NameCase& c = GetParam();
    const std::vector<TopicLink> links = FindLinks(c.markup);
    ASSERT_EQ(links.size(), 1u) << c.markup;
    EXPECT_EQ(LinkNames(c.markup, links[0], c.topic), c.names) << c.markup << " / " << c.topic;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkNameTable,
    ::testing::Values(NameCase{"the same name", "[~JUMP Setup]", "Setup", true},
                      NameCase{"letters of another case", "[~JUMP setup]", "SETUP", true},
                      NameCase{"a shorter topic", "[~JUMP Setup]", "Set", false},
                      NameCase{"a longer topic", "[~JUMP Set]", "Setup", false},
                      NameCase{"a blank after the name", "[~JUMP Setup ]", "Setup", false},
                      NameCase{"a second blank before the name", "[~JUMP  Setup]", "Setup", false},
                      NameCase{"ASCII letters of another case beside a byte above 127",
                               "[~REF caf\xe9]", "CAF\xe9", true},
                      NameCase{"a byte above 127 of another case", "[~REF caf\xe9]", "caf\xc9",
                               false}),
    test::NamedBy(&NameCase::what));

// The rules of the scan, character by character, as plainly as they can be written: the fast
// scan must find exactly these markups, at these places.
std::vector<TopicLink> ReferenceLinks(std::string_view text) {
    std::vector<TopicLink> links;
    std::size_t line = 0, lineBegin = 0;
    std::size_t blockedFrom = std::string_view::npos; // a name ran on: openings from here on
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            if (blockedFrom != std::string_view::npos && i >= blockedFrom)
                blockedFrom = std::string_view::npos;
            if (c == '\n') {
                ++line;
                lineBegin = i + 1;
            }
            continue;
        }
        std::size_t opening = 0;
        MarkupKind kind = J;
        for (const auto& [keyword, k] : {std::pair{kJumpOpening, J}, std::pair{kReferenceOpening, R}}) {
            bool same = text.size() - i >= keyword.size();
            for (std::size_t j = 0; same && j < keyword.size(); ++j) {
                char t = text[i + j];
                if (t >= 'a' && t <= 'z')
                    t = static_cast<char>(t - 'a' + 'A');
                same = t == keyword[j];
            }
            if (same) {
                opening = keyword.size();
                kind = k;
            }
        }
        if (opening == 0)
            continue;
        if (blockedFrom != std::string_view::npos) {
            if (i >= blockedFrom)
                continue;
            blockedFrom = std::string_view::npos; // an opening inside the long name
        }
        const std::size_t nameBegin = i + opening;
        std::size_t j = nameBegin;
        while (j < text.size() && j - nameBegin < kMarkupNameLimit && text[j] != ']' &&
               text[j] != '\n' && text[j] != '\r')
            ++j;
        if (j - nameBegin == kMarkupNameLimit)
            blockedFrom = j;
        else if (j < text.size() && text[j] == ']')
            links.push_back({kind, i, nameBegin, j, line, i - lineBegin});
    }
    return links;
}

std::string Describe(const std::vector<TopicLink>& links) {
    std::string out;
    for (const TopicLink& l : links)
        out += (l.kind == J ? "J " : "R ") + std::to_string(l.begin) + " " +
               std::to_string(l.nameBegin) + " " + std::to_string(l.nameEnd) + " " +
               std::to_string(l.line) + ":" + std::to_string(l.column) + "\n";
    return out;
}

struct TrickyText {
    const char* what;
    std::string text;
};

class LinkScanAgainstReference : public ::testing::TestWithParam<TrickyText> {};

TEST_P(LinkScanAgainstReference, FindsWhatThePlainScanFinds) {
    const std::string& text = GetParam().text;
    // The text at the very end of its buffer too, so that a scan reading past it would show.
    const std::string_view alone(text);
    EXPECT_EQ(Describe(FindLinks(alone)), Describe(ReferenceLinks(alone)));
    const std::string padded = text + "]]]";
    const std::string_view cut = std::string_view(padded).substr(0, text.size());
    EXPECT_EQ(Describe(FindLinks(cut)), Describe(ReferenceLinks(cut)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkScanAgainstReference,
    ::testing::Values(
        TrickyText{"empty", ""},
        TrickyText{"an opening at the end", "text [~JUMP "},
        TrickyText{"an opening cut short", "text [~JUM"},
        TrickyText{"a bracket at the end", "text ["},
        TrickyText{"a name at the end, unclosed", "[~REF name"},
        TrickyText{"closed at the last byte", "[~REF name]"},
        TrickyText{"an empty name", "[~JUMP ][~REF ]"},
        TrickyText{"markup at a line end", "a [~JUMP x]\nb [~REF y]\r\n[~JUMP z]\r"},
        TrickyText{"a CR in a name", "[~JUMP na\rme] [~JUMP ok]"},
        TrickyText{"a CR before the close", "[~JUMP name\r]"},
        TrickyText{"a lone CR ends no line", "one\rtwo [~REF a]\rthree [~REF b]"},
        TrickyText{"nested brackets", "[[~JUMP a[b]c]] [~REF [~JUMP in]] [~REF ]]"},
        TrickyText{"an opening in an opening", "[~JUMP [~REF [~JUMP x]"},
        TrickyText{"a name of 255 at the end", "[~JUMP " + kName255 + "]"},
        TrickyText{"a name of 256 at the end", "[~JUMP " + kName256},
        TrickyText{"a name of 255 cut by the end", "[~JUMP " + kName255},
        TrickyText{"after a run-on, a CR lifts the block",
                   "[~JUMP " + kName256 + "\r[~JUMP a]"},
        TrickyText{"after a run-on, on the same line", "[~REF " + kName256 + "x[~JUMP a]"},
        TrickyText{"a run-on name holding an opening",
                   "[~JUMP " + std::string(100, 'n') + "[~REF " + kName256 + " [~JUMP b]"},
        TrickyText{"a run-on ended by the close at 256", "[~JUMP " + kName256 + "] [~JUMP c]"},
        TrickyText{"UTF-8 and Windows-1252 bytes", "[~JUMP caf\xc3\xa9] [~REF \xe9t\xe9]"},
        TrickyText{"a Ctrl-Z is a name byte", "[~JUMP a\x1a b]"}),
    test::NamedBy(&TrickyText::what));

// Random texts made of the pieces markup is made of, a bounded round.
TEST(LinkScanAgainstReference, RandomTexts) {
    const std::string pieces[] = {"[~JUMP ", "[~jump ", "[~Ref ", "[~REF", "[", "[~", "]", "\n",
                                  "\r",      "\r\n",    "~",      " ",     "a", "Zz", "\x1a",
                                  std::string(60, 'n'), std::string(250, 'n'), "[~JUM", "P "};
    std::mt19937 random(15);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1), length(0, 40);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        for (std::size_t n = length(random); n > 0; --n)
            text += pieces[piece(random)];
        ASSERT_EQ(Describe(FindLinks(text)), Describe(ReferenceLinks(text))) << text;
    }
}

} // namespace
} // namespace lfb
