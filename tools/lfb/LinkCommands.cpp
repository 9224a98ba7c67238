// lfb grep, links, check and rename: finding text and following links over every topic.
#include "Commands.h"
#include "NotebookSession.h"
#include "TerminalText.h"

#include "links/LinkRename.h"
#include "links/LinkReport.h"
#include "links/StoredTextScan.h"
#include "links/TextSearch.h"
#include "messages/Messages.h"
#include "store/TopicNameText.h"

#include <cstdio>
#include <optional>
#include <string>

namespace lfb::tool {

namespace {

constexpr const char* kIgnoreCase = "-i";
// Also printed in the notes that rename writes to stderr, so they name the option exactly as it is
// typed.
constexpr const char* kUpdateLinks = "--update-links";

// Written by length rather than as a C string, so a zero byte in a topic's text does not cut the
// output short. True means only that stdio took the bytes; a full disk may show up first in
// Finished.
bool Print(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

// The flush brings out errors on text still buffered, and ferror remembers a write that failed
// earlier. The commands call this before they report success.
bool Finished() {
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

// "TOPIC:LINE:TEXT", lines counted from 1, as grep prints a file's lines.
std::string PlaceLine(const std::string& topic, std::size_t line, std::string_view text) {
    std::string out = OneLineName(topic);
    out += ':';
    // Line numbers arrive counted from 0: a match in a topic's first line comes in as 0 and prints
    // as 1.
    out += std::to_string(line + 1);
    out += ':';
    out += text;
    out += '\n';
    return out;
}

// What grep prints: while the notebook is still being checked (the file is read once, its
// texts seen as the check passes them) the lines are kept, so that a damaged file prints
// nothing but its message; past kKeptOutput they are printed after the check instead, from a
// second reading of the texts.
class GrepLines final : public TextScan {
public:
    // Both arguments are kept by reference, so they must outlive this object; RunGrep declares
    // them first.
    GrepLines(const TextFinder& finder, const TerminalText& terminal)
        : finder_(finder), terminal_(terminal) {}

    // While lines are being kept, false says that they have outgrown kKeptOutput. Once printing,
    // the answer is true even after a failed write, which failed_ holds for Finish to report.
    bool Take(std::size_t, const std::string& name, std::string_view text) override {
        for (const LineMatch& m : finder_.MatchingLines(text)) {
            any_ = true;
            out_ += terminal_.toTerminal(PlaceLine(name, m.line, m.text));
        }
        // Tested after a whole topic's matches are added, so out_ can pass the limit by one
        // topic's lines; exactly 16 MiB is still kept.
        if (!printing_)
            return out_.size() <= kKeptOutput;
        flush();
        return true;
    }
    // The second reading brings the texts again from the first topic, so the lines kept so far
    // must go or they would be printed twice.
    void Restart(const StoredNotebook&) override {
        out_.clear();
        any_ = false;
        printing_ = true;
    }

    // After the check: prints what is kept. False when the output could not be written.
    bool Finish() {
        flush();
        return !failed_ && Finished();
    }
    // Kept apart from out_, which is empty again after each flush and so cannot tell whether
    // anything matched.
    bool Any() const { return any_; }

private:
    static constexpr std::size_t kKeptOutput = 16 * 1024 * 1024;

    void flush() {
        // After one failed write the short circuit skips all later ones, so the output never goes
        // on past a gap.
        failed_ = failed_ || !Print(out_);
        out_.clear();
    }

    const TextFinder& finder_;
    const TerminalText& terminal_;
    std::string out_;
    bool any_ = false, printing_ = false, failed_ = false;
};

// Follows grep's exit statuses: a notebook without a match ends in kExitFailure, while trouble
// with the arguments, the file or the output ends in kExitTrouble, so that a script can tell them
// apart.
int RunGrep(const CommandLine& line) {
    const TerminalText terminal = TerminalText::For(line, line.args[0]);
    const std::optional<std::string> wanted = terminal.toNotebook(line.args[1], "text sought");
    if (!wanted)
        return kExitTrouble;
    // The search runs on the notebook's own bytes, so the text sought is converted once here and
    // only the matching lines are converted back.
    const TextFinder finder(*wanted, !line.flag(kIgnoreCase), terminal.notebookEncoding());
    GrepLines lines(finder, terminal);
    StoredTextPass pass(lines);
    StoredNotebook book;
    if (!OpenToRead(book, line.args[0], {}, &pass))
        return kExitTrouble;
    // Must come before lines.Finish and lines.Any, which need every text to have been seen.
    pass.Finish(book);
    if (!lines.Finish())
        return kExitTrouble;
    return lines.Any() ? kExitSuccess : kExitFailure;
}

// Prints only after the whole notebook has been read. Unlike grep, finding nothing is a success
// with no output.
int RunLinks(const CommandLine& line) {
    const TerminalText terminal = TerminalText::For(line, line.args[0]);
    const std::optional<std::string> target = terminal.toNotebook(line.args[1], "topic name");
    if (!target)
        return kExitFailure;
    LinkingScan linking(*target);
    StoredTextPass pass(linking);
    StoredNotebook book;
    if (!OpenToRead(book, line.args[0], {}, &pass))
        return kExitFailure;
    pass.Finish(book);
    for (const LinkingTopic& topic : linking.Linking())
        if (!Print(terminal.toTerminal(OneLineName(topic.topic) + "\n")))
            return kExitFailure;
    return Finished() ? kExitSuccess : kExitFailure;
}

int RunCheck(const CommandLine& line) {
    const TerminalText terminal = TerminalText::For(line, line.args[0]);
    BrokenLinkScan links;
    StoredTextPass pass(links);
    StoredNotebook book;
    if (!OpenToRead(book, line.args[0], {}, &pass))
        return kExitTrouble;
    pass.Finish(book);
    // A link may name a topic stored further on, so links are judged only now, against the
    // complete set of names.
    links.Resolve(book);
    for (const BrokenLink& b : links.Broken())
        if (!Print(terminal.toTerminal(PlaceLine(b.topic, b.place.line, b.markup))))
            return kExitTrouble;
    // Tested before the result, so that a lost report gives kExitTrouble and is not taken for a
    // finished check that found broken links.
    if (!Finished())
        return kExitTrouble;
    return links.Broken().empty() ? kExitSuccess : kExitFailure;
}

int RunRename(const CommandLine& line) {
    const TerminalText terminal = TerminalText::For(line, line.args[0]);
    const std::optional<std::string> given = terminal.toNotebook(line.args[1], "topic name");
    // NEW is converted only if OLD was, so one test of renamed covers both failures.
    const std::optional<std::string> renamed =
        given ? terminal.toNotebook(line.args[2], "new topic name") : std::nullopt;
    if (!renamed)
        return kExitFailure;
    std::string newName = *renamed;
    // Trimmed before the checks, so blanks alone count as empty and trailing blanks do not count
    // towards the length. OLD is looked up as given, untrimmed.
    TrimRight(newName);
    if (newName.empty())
        return UsageError("the new topic name is empty");
    // The size is in bytes of the notebook's encoding. The message spells the limit out, as does
    // the command's summary, so both must change with kMaxNewTopicName.
    if (newName.size() > kMaxNewTopicName)
        return UsageError("a topic name has at most 254 characters");
    if (HasLineEnd(newName))
        return UsageError("a topic name cannot hold a line end");

    const bool updateLinks = line.flag(kUpdateLinks);
    NotebookChange change;
    const StoredNotebook& book = change.book();
    // The new file is written as the old one is read, the links looked at (and changed) as
    // the texts go from one to the other; it is dropped when a name check below fails.
    NotebookRewrite rewrite(book);
    // The rename and the text callbacks are registered before change.open, because the new file is
    // already being written during that call.
    rewrite.Rename(*given, newName);
    std::optional<StoredLinkRename> links;
    rewrite.ChangeTexts(
        [&](const std::string& name, std::string_view record, std::string& text) {
            // Built at the first text, not before the open, because it asks the book for its
            // encoding. The second callback discards it, so that the next text starts a fresh
            // count.
            if (!links)
                links.emplace(*given, newName, updateLinks, book.Encoding());
            return (*links)(name, record, text);
        },
        [&] { links.reset(); });
    if (!change.open(line.args[0], NotebookSession::Access::Change,
                     rewrite.StreamFrom(line.args[0])))
        return kExitFailure;
    const StoredNotebook::Topic* topic = book.Find(*given);
    if (!topic) {
        ShowError(LoadMessage(kMsgCannotFind), ShownName(*given, terminal.notebookEncoding()));
        return kExitFailure;
    }
    // A name equal to the topic's own counts too: a rename changes more than letter case.
    if (book.Find(newName)) {
        InfoBox(nullptr, kBoxTitle, LoadMessage(kMsgTopicExists),
                ShownName(newName, terminal.notebookEncoding()));
        return kExitFailure;
    }
    // Copied before the save, so the notes below do not rely on a pointer into the book. They show
    // the name as stored, not as typed.
    const std::string oldName = topic->name;
    if (!change.save(rewrite))
        return kExitFailure;
    // Still empty when no text passed through the callback, and then there are no links to report.
    if (!links)
        return kExitSuccess;
    if (links->Count() == 1 && !updateLinks)
        std::fprintf(stderr,
                     "lfb: 1 topic links to '%s'; its links are left as they are "
                     "(%s changes them)\n",
                     terminal.toTerminal(oldName).c_str(), kUpdateLinks);
    else if (links->Count() > 1 && !updateLinks)
        std::fprintf(stderr,
                     "lfb: %zu topics link to '%s'; their links are left as they are "
                     "(%s changes them)\n",
                     links->Count(), terminal.toTerminal(oldName).c_str(), kUpdateLinks);
    // Texts left unchanged for their length do not undo the rename: the notebook is already saved,
    // so they are only listed and the command succeeds.
    for (const std::string& tooLong : links->TooLong())
        std::fprintf(stderr,
                     "lfb: the links in '%s' are left: its text would grow too "
                     "long\n",
                     terminal.toTerminal(tooLong).c_str());
    return kExitSuccess;
}

} // namespace

const Command kGrepCommand = {
    .name = "grep",
    .operands = "NOTEBOOK TEXT",
    .summary = "print each line of a topic that holds TEXT, as TOPIC:LINE:TEXT; exit status 1 "
               "when no line holds it, 2 on failure",
    .minArgs = 2,
    .maxArgs = 2,
    .run = RunGrep,
    .options = {{.name = kIgnoreCase, .help = "letters match either case"},
                RawOption()},
};

const Command kLinksCommand = {
    .name = "links",
    .operands = "NOTEBOOK TOPIC",
    .summary = "print the topics whose text jumps or refers to TOPIC, one a line",
    .minArgs = 2,
    .maxArgs = 2,
    .run = RunLinks,
    .options = {RawOption()},
};

const Command kCheckCommand = {
    .name = "check",
    .operands = "NOTEBOOK",
    .summary = "print each jump or reference that names no topic, as TOPIC:LINE:MARKUP; exit "
               "status 1 when there is any, 2 on failure",
    .minArgs = 1,
    .maxArgs = 1,
    .run = RunCheck,
    .options = {RawOption()},
};

// RunRename reads args[2] without testing the count, so minArgs must stay at 3.
const Command kRenameCommand = {
    .name = "rename",
    .operands = "NOTEBOOK OLD NEW",
    .summary = "rename topic OLD to NEW (trailing blanks go; at most 254 characters; no other "
               "topic may have the name)",
    .minArgs = 3,
    .maxArgs = 3,
    .run = RunRename,
    .options = {{.name = kUpdateLinks,
                 .help = "change the jumps and references to OLD in every topic to NEW"},
                RawOption()},
};

} // namespace lfb::tool
