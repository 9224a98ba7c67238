#include "webhelp/HelpBook.h"

#include "fileio/InParallel.h"
#include "fileio/TextFile.h"
#include "helpgen/HelpRtfWriter.h"
#include "markup/Markup.h"
#include "messages/Messages.h"
#include "store/JString.h"
#include "store/NotebookConversion.h"
#include "store/TopicText.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace lfb::webhelp {
namespace {

// The jumps and references of a topic's text, by the rules the WinHelp output keeps: every
// "[~" must open a jump or reference, closed on its line, to a topic of the notebook.
// The book's topics by name (letter case of a-z ignored), for look-ups from several threads at
// once (the dictionary's own look-ups note their outcome, so they are for one thread only).
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return FoldedNameHash(name); }
};
struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return EqualNames(a, b); }
};
using TopicIndex = std::unordered_map<std::string, std::size_t, NameHash, NameEqual>;

class MarkupReader {
public:
    MarkupReader(const TopicIndex& index, TopicEncoding encoding)
        : index_(index), encoding_(encoding) {}

    // Splits `text` (the work file's, in its own encoding) into the pieces of `topic`; false
    // with `bad` set to the line that holds invalid markup.
    bool read(std::string_view text, BookTopic& topic, std::string_view& bad) const {
        topic.text.reserve(text.size());
        std::size_t from = 0;
        for (;;) {
            const std::size_t open = text.find("[~", from);
            if (open == std::string_view::npos) {
                add(topic, Piece::Kind::Text, text.substr(from), 0);
                return true;
            }
            const std::size_t lineStart = text.rfind('\n', open) + 1; // 0 when none
            const std::size_t lineEnd = std::min(text.find('\n', open), text.size());
            bad = text.substr(lineStart, lineEnd - lineStart);
            const std::size_t close = text.find(kMarkupClose, open + 2);
            const std::size_t opening = MarkupOpeningAt(text, open);
            if (close >= lineEnd || opening == 0 || close - open > rtf::kMarkupSpanLimit)
                return false;
            const std::string_view name = text.substr(open + opening, close - open - opening);
            const auto target = index_.find(name);
            if (target == index_.end())
                return false;
            add(topic, Piece::Kind::Text, text.substr(from, open - from), 0);
            add(topic, opening == kJumpOpening.size() ? Piece::Kind::Jump : Piece::Kind::Reference,
                name, target->second);
            from = close + 1;
        }
    }

private:
    void add(BookTopic& topic, Piece::Kind kind, std::string_view text, std::size_t target) const {
        if (kind == Piece::Kind::Text && text.empty())
            return;
        const std::size_t begin = topic.text.size();
        AppendUtf8(topic.text, text, encoding_);
        topic.pieces.push_back(Piece{kind, begin, topic.text.size() - begin, target});
    }

    const TopicIndex& index_;
    TopicEncoding encoding_;
};

// The whole text of a work file as text mode reads it (CRs dropped, up to a Ctrl-Z), without
// its last line end.
bool ReadWorkText(const char* workPath, std::string& text) {
    constexpr std::size_t kChunk = 16384;
    TextReader in;
    if (!workPath || !in.open(workPath))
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
    if (used > 0 && text[used - 1] == '\n')
        --used;
    text.resize(used);
    return true;
}

// Why a topic could not be read: its work file did not open, or a line of it (`line`) holds
// invalid markup.
struct ReadFailure {
    std::size_t topic = kNoFailure; // sorted position
    bool unopened = false;
    std::string line;
    static constexpr std::size_t kNoFailure = ~std::size_t{0};
};

// The topic's text read already from the notebook file (`stored`), or from its work file.
bool ReadBookTopic(const std::string& workPath, std::optional<std::string>& stored,
                   const MarkupReader& reader, std::string& text, BookTopic& topic,
                   ReadFailure& failure) {
    if (stored) {
        text = std::move(*stored);
        stored.reset();
    } else if (!ReadWorkText(workPath.empty() ? nullptr : workPath.c_str(), text)) {
        failure.unopened = true;
        return false;
    }
    std::string_view bad;
    if (!reader.read(text, topic, bad)) {
        failure.line = bad;
        return false;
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
    // The settings are the program's own text (the dialog's fields, a help project's lines),
    // Windows-1252 whatever the notebook's encoding.
    book.title = ToUtf8(settings.title, TopicEncoding::Windows1252);
    book.copyright = ToUtf8(settings.copyright, TopicEncoding::Windows1252);
    book.fixedFont = !settings.Proportional();
    // Browse order: the contents topic (number 0), then the numbers 1, 2, ... of the others.
    book.topics.resize(names.size() + (added ? 1 : 0));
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
        sortedIndex[i] = at;
    }

    if (added) {
        BookTopic& contents = book.topics[0];
        contents.name = kContentsTitle;
        contents.context = ContextString(paths.prefix, 0);
        contents.page = kWebHelpIndex;
        contents.added = true;
        // One jump a line.
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0) {
                contents.pieces.push_back(Piece{Piece::Kind::Text, contents.text.size(), 1, 0});
                contents.text += '\n';
            }
            const std::string& name = book.topics[sortedIndex[i]].name;
            contents.pieces.push_back(
                Piece{Piece::Kind::Jump, contents.text.size(), name.size(), sortedIndex[i]});
            contents.text += name;
        }
    }

    progress.SetStep(LoadMessage(rtf::kWritingTopicsMessage));
    // The work files are read by a few threads at once; only the calling one, which takes the
    // first part, shows its progress.
    // A topic without a work file is read from the notebook file first, in name order (the
    // file's own order), so that none is made for it.
    TopicIndex index;
    std::vector<std::string> workPaths(names.size());
    std::vector<std::optional<std::string>> stored(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        index.emplace(names[i], sortedIndex[i]);
        if (std::optional<std::string> workPath = topics.MadeWorkPathOf(names[i])) {
            workPaths[i] = std::move(*workPath);
            continue;
        }
        std::string text;
        switch (ReadTopicText(topics, names[i], text)) {
        case TopicTextRead::Read:
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            stored[i] = std::move(text);
            break;
        case TopicTextRead::NotOpened: // told as its work file not opening
            break;
        case TopicTextRead::Reported:
            return std::nullopt;
        }
    }
    const MarkupReader reader(index, encoding);
    const std::size_t parts = WorkerThreads();
    std::vector<ReadFailure> failures(parts);
    InParallel(names.size(), parts, [&](std::size_t part, std::size_t first, std::size_t last) {
        std::string text; // one buffer for every topic's text
        for (std::size_t i = first; i < last; ++i) {
            if (part == 0)
                progress.SetDetail(MessageText(names[i], encoding));
            if (!ReadBookTopic(workPaths[i], stored[i], reader, text, book.topics[sortedIndex[i]],
                               failures[part])) {
                failures[part].topic = i;
                return;
            }
        }
    });
    // The first failure in name order, as one thread reading them in turn would meet it.
    for (const ReadFailure& f : failures) {
        if (f.topic == ReadFailure::kNoFailure)
            continue;
        if (f.unopened)
            ShowError(LoadMessage(msg::OpenError), LoadMessage(msg::KindTopic),
                      MessageText(names[f.topic], encoding));
        else
            ReportInvalidMarkup(names[f.topic], f.line, encoding);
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
