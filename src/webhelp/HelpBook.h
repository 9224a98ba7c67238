#pragma once
// A notebook as help shows it, for any HTML-based help: its topics in browse order (the
// contents topic first, then the topics by their context numbers), each with its name in
// UTF-8, its context string and its page's file name. The texts are not held: a
// `BookTextReader` reads each topic's text when a page needs it, as pieces of plain text,
// jumps and references in UTF-8, so that a notebook of any size costs its names and little
// more. Web help writes its pages from it; a compiled HTML Help project takes the same pages.
#include "helpgen/HelpProgress.h"
#include "helpgen/HelpSettings.h"
#include "store/StringDict.h"
#include "webhelp/HtmlText.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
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
    std::size_t begin = 0; // its text in TopicText::text
    std::size_t size = 0;
    std::size_t target = 0; // Jump, Reference: the index of the named topic in HelpBook::topics
};

// The text of one topic, in UTF-8 and split into pieces.
struct TopicText {
    std::string text; // the text of all pieces, one after the other, without a last line end
    std::vector<Piece> pieces;

    std::string_view textOf(const Piece& piece) const {
        return std::string_view(text).substr(piece.begin, piece.size);
    }
    void clear() {
        text.clear();
        pieces.clear();
    }
};

struct BookTopic {
    int number = 0;     // the context number (0: the contents topic)
    bool added = false; // the contents topic help generation adds (no topic named Contents)
    // Where its name and text are; none for the added contents topic.
    const TStringDict::Entry* entry = nullptr;
};

// Per topic only its number and its record: names, context strings and page names are made
// when a page asks for them, so that a book of a million topics stays small.
struct HelpBook {
    std::string title;
    std::string copyright;
    bool fixedFont = false;
    std::string prefix; // of the context strings
    TopicEncoding encoding = TopicEncoding::Windows1252;
    std::vector<BookTopic> topics;      // topics[0] is the contents topic
    std::vector<std::size_t> keywords;  // indexes of topics, in the order of the keyword index
    std::vector<std::size_t> nameOrder; // indexes of the notebook's topics, in name order

    // Its name in UTF-8 (kContentsTitle for the added contents topic), appended to `out`.
    void appendName(std::size_t topic, std::string& out) const;
    std::string name(std::size_t topic) const;
    // The context string the WinHelp output gives it.
    std::string context(std::size_t topic) const;
    // Its file: index.html for the contents topic, else context + .html.
    std::string page(std::size_t topic) const;
};

// The book's topics, numbered as the WinHelp output numbers them (SetHelpNumber). Reads no
// text.
HelpBook ReadHelpBook(TStringDict& topics, const HelpPaths& paths, const HelpSettings& settings,
                      TopicEncoding encoding = TopicEncoding::Windows1252);

// Reads the texts of a book's topics from their work files or the notebook file and splits
// them into pieces, by the rules the WinHelp output keeps: every "[~" must open a jump or
// reference, closed on its line, to a topic of the notebook. The dictionary must not change
// while it is in use.
class BookTextReader {
public:
    BookTextReader(const TStringDict& topics, const HelpBook& book);

    // The text of topics[topic] into `text` (`buffer` holds the bytes on the way). Safe from
    // several threads at once; reports nothing: false when the text cannot be read or holds
    // invalid markup.
    bool read(std::size_t topic, TopicText& text, std::string& buffer) const;

    // After a failed read: finds the failure one pass in name order meets first, as the
    // WinHelp output does (a notebook file that cannot be read before any invalid markup),
    // and reports it (message 26, 44 or the read error). False when every text reads now.
    bool reportFirstFailure() const;

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return FoldedNameHash(name); }
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const {
            return EqualNames(a, b);
        }
    };

    // Splits `bytes` (in the notebook's encoding) into `text`; false with `bad` set to the
    // line that holds invalid markup.
    bool split(std::string_view bytes, TopicText& text, std::string_view& bad) const;
    void contentsText(TopicText& text) const;

    const TStringDict& topics_;
    const HelpBook& book_;
    // The topics by name (letter case of a-z ignored), for look-ups from several threads at
    // once (the dictionary's own look-ups note their outcome, so they are for one thread).
    std::unordered_map<std::string_view, std::size_t, NameHash, NameEqual> index_;
};

} // namespace lfb::webhelp
