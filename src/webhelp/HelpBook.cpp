#include "webhelp/HelpBook.h"

#include "markup/Markup.h"
#include "fileio/TextFile.h"
#include "helpgen/RtfWriter.h"
#include "messages/Messages.h"
#include "store/JString.h"

#include <algorithm>

namespace lfb::webhelp {
namespace {

// The jumps and references of one line of topic text, by the rules the WinHelp output keeps:
// every "[~" must open a jump or reference, closed on the line, to a topic of the notebook.
class LineReader {
public:
    LineReader(TStringDict& topics, const std::vector<std::size_t>& indexOfNumber,
               TopicEncoding encoding)
        : topics_(topics), indexOfNumber_(indexOfNumber), encoding_(encoding) {}

    bool read(std::string_view text, Line& line) {
        line.clear();
        std::size_t from = 0;
        for (;;) {
            const std::size_t open = text.find("[~", from);
            if (open == std::string_view::npos) {
                addText(line, text.substr(from));
                return true;
            }
            const std::size_t close = text.find(kMarkupClose, open + 2);
            const std::size_t opening = MarkupOpeningAt(text, open);
            if (close == std::string_view::npos || opening == 0 ||
                close - open > rtf::kMarkupSpanLimit)
                return false;
            name_.assign(text.substr(open + opening, close - open - opening));
            const int number = topics_.HelpNumberOf(name_);
            if (number < 0)
                return false;
            addText(line, text.substr(from, open - from));
            const bool jump = opening == kJumpOpening.size();
            line.push_back(Piece{jump ? Piece::Kind::Jump : Piece::Kind::Reference,
                                 ToUtf8(name_, encoding_),
                                 indexOfNumber_[static_cast<std::size_t>(number)]});
            from = close + 1;
        }
    }

private:
    void addText(Line& line, std::string_view text) {
        if (!text.empty())
            line.push_back(Piece{Piece::Kind::Text, ToUtf8(text, encoding_), 0});
    }

    TStringDict& topics_;
    const std::vector<std::size_t>& indexOfNumber_;
    TopicEncoding encoding_;
    std::string name_;
};

bool ReadTopicText(const std::string& name, const std::optional<std::string>& workPath,
                   LineReader& reader, BookTopic& topic) {
    TextReader in;
    if (!workPath || !in.open(*workPath)) {
        ShowError(LoadMessage(msg::OpenError), LoadMessage(msg::KindTopic), name);
        return false;
    }
    std::string piece;
    while (in.readLine(piece, rtf::kLinePiece)) {
        if (!piece.empty() && piece.back() == '\n')
            piece.pop_back();
        topic.lines.emplace_back();
        if (!reader.read(piece, topic.lines.back())) {
            ReportInvalidMarkup(name, piece);
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<HelpBook> ReadHelpBook(TStringDict& topics, const HelpPaths& paths,
                                     const HelpSettings& settings, HelpProgress& progress,
                                     TopicEncoding encoding) {
    const std::vector<std::string> names = topics.SortedNames();
    const bool added = std::none_of(names.begin(), names.end(), IsContentsTopic);

    HelpBook book;
    book.title = ToUtf8(settings.title, encoding);
    book.copyright = ToUtf8(settings.copyright, encoding);
    book.fixedFont = !settings.Proportional();
    // Browse order: the contents topic (number 0), then the numbers 1, 2, ... of the others.
    book.topics.resize(names.size() + (added ? 1 : 0));
    std::vector<std::size_t> indexOfNumber(names.size() + 1, 0);
    std::vector<std::size_t> sortedIndex(names.size());
    std::size_t next = 1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int number = HelpNumberAt(names[i], i);
        topics.SetHelpNumber(names[i], number);
        const std::size_t at = number == 0 ? 0 : next++;
        BookTopic& t = book.topics[at];
        t.name = ToUtf8(names[i], encoding);
        t.number = number;
        t.context = ContextString(paths.prefix, number);
        t.page = number == 0 ? kWebHelpIndex : t.context + kPageExtension;
        indexOfNumber[static_cast<std::size_t>(number)] = at;
        sortedIndex[i] = at;
    }

    if (added) {
        BookTopic& contents = book.topics[0];
        contents.name = kContentsTitle;
        contents.context = ContextString(paths.prefix, 0);
        contents.page = kWebHelpIndex;
        contents.added = true;
        for (std::size_t i = 0; i < names.size(); ++i)
            contents.lines.push_back(
                {Piece{Piece::Kind::Jump, book.topics[sortedIndex[i]].name, sortedIndex[i]}});
    }

    progress.SetStep(LoadMessage(rtf::kWritingTopicsMessage));
    LineReader reader(topics, indexOfNumber, encoding);
    for (std::size_t i = 0; i < names.size(); ++i) {
        progress.SetDetail(names[i]);
        if (!ReadTopicText(names[i], topics.WorkPathOf(names[i]), reader,
                           book.topics[sortedIndex[i]]))
            return std::nullopt;
    }

    // The keyword index: every topic under its name, the added contents topic at its place.
    book.keywords = sortedIndex;
    if (added) {
        const auto at = std::lower_bound(
            names.begin(), names.end(), std::string(kContentsTitle),
            [](const std::string& a, const std::string& b) { return NameLess(a, b); });
        book.keywords.insert(book.keywords.begin() + (at - names.begin()), 0);
    }
    return book;
}

} // namespace lfb::webhelp
