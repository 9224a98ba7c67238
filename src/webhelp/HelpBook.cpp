#include "webhelp/HelpBook.h"

#include "fileio/TextFile.h"
#include "helpgen/HelpRtfWriter.h"
#include "markup/Markup.h"
#include "messages/Messages.h"
#include "store/JString.h"
#include "store/NotebookConversion.h"
#include "store/TopicText.h"

#include <algorithm>
#include <cerrno>

namespace lfb::webhelp {
namespace {

// The whole text of a work file as text mode reads it (CRs dropped, up to a Ctrl-Z).
bool ReadWorkText(const std::string& workPath, std::string& text) {
    constexpr std::size_t kChunk = 16384;
    TextReader in;
    if (workPath.empty() || !in.open(workPath))
        return false;
    std::size_t used = 0;
    for (;;) {
        if (text.size() < used + kChunk)
            text.resize(used + kChunk);
        const std::size_t n = in.read(text.data() + used, text.size() - used);
        if (n == 0)
            break;
        used += n;
    }
    text.resize(used);
    return true;
}

void DropLastLineEnd(std::string& text) {
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
}

} // namespace

void HelpBook::appendName(std::size_t topic, std::string& out) const {
    const BookTopic& t = topics[topic];
    if (t.entry)
        AppendUtf8(out, t.entry->name, encoding);
    else
        out += kContentsTitle;
}

std::string HelpBook::name(std::size_t topic) const {
    std::string out;
    appendName(topic, out);
    return out;
}

std::string HelpBook::context(std::size_t topic) const {
    return ContextString(prefix, topics[topic].number);
}

std::string HelpBook::page(std::size_t topic) const {
    return topics[topic].number == 0 ? std::string(kWebHelpIndex)
                                     : context(topic) + kPageExtension;
}

HelpBook ReadHelpBook(TStringDict& topics, const HelpPaths& paths, const HelpSettings& settings,
                      TopicEncoding encoding) {
    const std::vector<TStringDict::Entry*> entries = topics.SortedEntries();
    const bool added = std::none_of(entries.begin(), entries.end(), [](const auto* entry) {
        return IsContentsTopic(entry->name);
    });

    HelpBook book;
    // The settings are the program's own text (the dialog's fields, a help project's lines),
    // Windows-1252 whatever the notebook's encoding.
    book.title = ToUtf8(settings.title, TopicEncoding::Windows1252);
    book.copyright = ToUtf8(settings.copyright, TopicEncoding::Windows1252);
    book.fixedFont = !settings.Proportional();
    book.prefix = paths.prefix;
    book.encoding = encoding;
    // Browse order: the contents topic (number 0), then the numbers 1, 2, ... of the others.
    book.topics.resize(entries.size() + (added ? 1 : 0));
    book.nameOrder.resize(entries.size());
    std::size_t next = 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i]->name;
        const int number = HelpNumberAt(name, i);
        topics.SetHelpNumber(name, number);
        const std::size_t at = number == 0 ? 0 : next++;
        BookTopic& t = book.topics[at];
        t.number = number;
        t.entry = entries[i];
        book.nameOrder[i] = at;
    }
    if (added)
        book.topics[0].added = true;

    // The keyword index: every topic under its name, the added contents topic at its place.
    book.keywords = book.nameOrder;
    if (added) {
        const auto at = std::lower_bound(entries.begin(), entries.end(), kContentsTitle,
                                         [](const TStringDict::Entry* a, const char* b) {
                                             return NameLess(a->name, b);
                                         });
        book.keywords.insert(book.keywords.begin() + (at - entries.begin()), 0);
    }
    return book;
}

BookTextReader::BookTextReader(const TStringDict& topics, const HelpBook& book)
    : topics_(topics), book_(book) {
    index_.reserve(book.nameOrder.size());
    for (const std::size_t at : book.nameOrder)
        index_.emplace(book.topics[at].entry->name, at);
}

bool BookTextReader::split(std::string_view bytes, TopicText& topic, std::string_view& bad) const {
    auto add = [&](Piece::Kind kind, std::string_view text, std::size_t target) {
        if (kind == Piece::Kind::Text && text.empty())
            return;
        const std::size_t begin = topic.text.size();
        AppendUtf8(topic.text, text, book_.encoding);
        topic.pieces.push_back(Piece{kind, begin, topic.text.size() - begin, target});
    };
    topic.clear();
    topic.text.reserve(bytes.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = bytes.find("[~", from);
        if (open == std::string_view::npos) {
            add(Piece::Kind::Text, bytes.substr(from), 0);
            return true;
        }
        const std::size_t lineStart = bytes.rfind('\n', open) + 1; // 0 when none
        const std::size_t lineEnd = std::min(bytes.find('\n', open), bytes.size());
        bad = bytes.substr(lineStart, lineEnd - lineStart);
        const std::size_t close = bytes.find(kMarkupClose, open + 2);
        const std::size_t opening = MarkupOpeningAt(bytes, open);
        if (close >= lineEnd || opening == 0 || close - open > rtf::kMarkupSpanLimit)
            return false;
        const std::string_view name = bytes.substr(open + opening, close - open - opening);
        const auto target = index_.find(name);
        if (target == index_.end())
            return false;
        add(Piece::Kind::Text, bytes.substr(from, open - from), 0);
        add(opening == kJumpOpening.size() ? Piece::Kind::Jump : Piece::Kind::Reference, name,
            target->second);
        from = close + 1;
    }
}

// The contents topic help generation adds: one jump a line, to every topic in name order.
void BookTextReader::contentsText(TopicText& text) const {
    text.clear();
    for (std::size_t i = 0; i < book_.nameOrder.size(); ++i) {
        if (i > 0) {
            text.pieces.push_back(Piece{Piece::Kind::Text, text.text.size(), 1, 0});
            text.text += '\n';
        }
        const std::size_t target = book_.nameOrder[i];
        const std::size_t begin = text.text.size();
        book_.appendName(target, text.text);
        text.pieces.push_back(Piece{Piece::Kind::Jump, begin, text.text.size() - begin, target});
    }
}

bool BookTextReader::read(std::size_t topic, TopicText& text, std::string& buffer) const {
    const TStringDict::Entry* entry = book_.topics[topic].entry;
    if (!entry) {
        contentsText(text);
        return true;
    }
    if (entry->spec.storedText) {
        const TStringDict::StoredTexts* stored = topics_.Stored();
        if (!stored || !stored->CopyRecord(entry->spec, buffer))
            return false;
        buffer = TextModeTextOf(buffer);
    } else if (!ReadWorkText(entry->spec.workPath, buffer)) {
        return false;
    }
    DropLastLineEnd(buffer);
    std::string_view bad;
    return split(buffer, text, bad);
}

bool BookTextReader::reportFirstFailure() const {
    // Texts still only in the notebook file were read first, in the file's order: a read
    // error there is told before any invalid markup.
    std::size_t failed = ~std::size_t{0};
    bool unopened = false;
    std::string badLine;
    std::string bytes;
    TopicText text;
    for (std::size_t i = 0; i < book_.nameOrder.size(); ++i) {
        const TStringDict::Entry& entry = *book_.topics[book_.nameOrder[i]].entry;
        const bool known = failed != ~std::size_t{0};
        if (entry.spec.storedText) {
            std::string_view record;
            if (!topics_.ReadStoredRecord(entry, record))
                return true; // reported
            if (known)
                continue;
            bytes = TextModeTextOf(record);
        } else if (known) {
            continue;
        } else if (!ReadWorkText(entry.spec.workPath, bytes)) {
            failed = i;
            unopened = true;
            continue;
        }
        DropLastLineEnd(bytes);
        std::string_view bad;
        if (!split(bytes, text, bad)) {
            failed = i;
            badLine = bad;
        }
    }
    if (failed == ~std::size_t{0})
        return false;
    const std::string& name = book_.topics[book_.nameOrder[failed]].entry->name;
    if (unopened)
        ShowError(LoadMessage(msg::OpenError), LoadMessage(msg::KindTopic),
                  MessageText(name, book_.encoding));
    else
        ReportInvalidMarkup(name, badLine, book_.encoding);
    return true;
}

} // namespace lfb::webhelp
