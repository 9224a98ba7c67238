#pragma once
// A notebook as help shows it, read once for any HTML-based help: its topics in browse order
// (the contents topic first, then the topics by their context numbers), each with its page's
// file name and its text as pieces of plain text, jumps and references, all in UTF-8 (one
// buffer and one list of pieces per topic: a notebook of many topics stays cheap to read). Web help
// writes its pages from it; a compiled HTML Help project can take the same pages.
#include "helpgen/HelpProgress.h"
#include "helpgen/HelpSettings.h"
#include "store/StringDict.h"
#include "webhelp/HtmlText.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lfb::webhelp {

inline constexpr const char* kPageExtension = ".html";
// The heading and keyword of the contents topic help generation adds.
inline constexpr const char* kContentsTitle = "Contents";

// One piece of a topic's text: plain text (line ends included), or a jump or a reference,
// whose text is the topic name as the markup wrote it.
struct Piece {
    enum class Kind { Text, Jump, Reference };
    Kind kind = Kind::Text;
    std::size_t begin = 0; // its text in BookTopic::text
    std::size_t size = 0;
    std::size_t target = 0; // Jump, Reference: the index of the named topic in HelpBook::topics
};

struct BookTopic {
    std::string name;    // as stored; kContentsTitle for the added contents topic
    int number = 0;      // the context number (0: the contents topic)
    std::string context; // the context string the WinHelp output gives it
    std::string page;    // its file: index.html for the contents topic, else context + .html
    bool added = false;  // the contents topic help generation adds (no topic named Contents)
    std::string text;    // the text of all pieces, one after the other, without a last line end
    std::vector<Piece> pieces;

    std::string_view textOf(const Piece& piece) const {
        return std::string_view(text).substr(piece.begin, piece.size);
    }
};

struct HelpBook {
    std::string title;
    std::string copyright;
    bool fixedFont = false;
    std::vector<BookTopic> topics;     // topics[0] is the contents topic
    std::vector<std::size_t> keywords; // indexes of topics, in the order of the keyword index
};

// Reads every topic's work file and numbers the topics as the WinHelp output does
// (SetHelpNumber). Reports an unreadable work file (message 26) or a line with invalid markup
// (message 44) as that output does, and gives nothing then.
std::optional<HelpBook> ReadHelpBook(TStringDict& topics, const HelpPaths& paths,
                                     const HelpSettings& settings, HelpProgress& progress,
                                     TopicEncoding encoding = TopicEncoding::Windows1252);

} // namespace lfb::webhelp
