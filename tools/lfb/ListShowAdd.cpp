// lfb list, show and add.
#include "Commands.h"
#include "NotebookSession.h"
#include "TerminalText.h"

#include "fileio/PosixFile.h"
#include "fileio/TextFile.h"
#include "messages/Messages.h"
#include "store/NotebookFile.h"
#include "store/StoredNotebook.h"
#include "store/TopicNameText.h"
#include "store/WorkArea.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace lfb::tool {

namespace {

constexpr int kMsgTopicTooLarge = 69;
// As import: a topic of 32767 bytes or more is refused.
constexpr std::size_t kMaxAddedText = 32767;

bool WriteOut(const char* data, std::size_t n) {
    return std::fwrite(data, 1, n, stdout) == n;
}

bool FinishOutput() {
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

// The whole content of `path`, or of standard input for an empty path.
bool ReadInput(const std::string& path, std::string& text) {
    if (path.empty())
        return ReadToEnd(STDIN_FILENO, text);
    const FileDescriptor fd = OpenFile(path, O_RDONLY);
    return fd && ReadToEnd(fd.get(), text);
}

// The size of the work file that holds `text`: each LF is written as CR LF. The editor opens
// a work file only up to its limit, so this is the size that must stay below it.
std::size_t WorkFileLength(const std::string& text) {
    return text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

int RunList(const CommandLine& line) {
    const TerminalText terminal = TerminalText::For(line, line.args[0]);
    StoredNotebook book;
    if (!OpenToRead(book, line.args[0]))
        return kExitFailure;
    // The order the notebook stores its topics in: by name, without regard to letter case;
    // each on one line, whatever its name holds.
    for (const StoredNotebook::Topic& topic : book.Topics()) {
        const std::string shown = terminal.toTerminal(OneLineName(topic.name));
        if (!WriteOut(shown.data(), shown.size()) || !WriteOut("\n", 1))
            return kExitFailure;
    }
    return FinishOutput() ? kExitSuccess : kExitFailure;
}

int RunShow(const CommandLine& line) {
    const TerminalText terminal = TerminalText::For(line, line.args[0]);
    const std::optional<std::string> given = terminal.toNotebook(line.args[1], "topic name");
    if (!given)
        return kExitFailure;
    const std::string& name = *given;
    StoredNotebook book;
    if (!OpenToRead(book, line.args[0]))
        return kExitFailure;
    const StoredNotebook::Topic* topic = book.Find(name);
    if (!topic) {
        ShowError(LoadMessage(kMsgCannotFind), ShownName(name, terminal.notebookEncoding()));
        return kExitFailure;
    }
    std::string record;
    if (!book.ReadRecordText(*topic, record)) {
        ShowSystemError(errno, LoadMessage(msg::UnableToRead), ShownPath(line.args[0]));
        return kExitFailure;
    }
    const std::string shown = terminal.toTerminal(StoredTextOf(record));
    return WriteOut(shown.data(), shown.size()) && FinishOutput() ? kExitSuccess : kExitFailure;
}

int RunAdd(const CommandLine& line) {
    const TerminalText terminal = TerminalText::For(line, line.args[0]);
    const std::optional<std::string> given = terminal.toNotebook(line.args[1], "topic name");
    if (!given)
        return kExitFailure;
    std::string name = *given;
    TrimRight(name);
    if (name.empty())
        return UsageError("the topic name is empty");
    if (name.size() > kMaxNewTopicName)
        return UsageError("a topic name has at most 254 characters");
    if (HasLineEnd(name))
        return UsageError("a topic name cannot hold a line end");
    // The text is read before the session begins, so that an interrupt while waiting for
    // standard input simply ends the program.
    const std::string source = line.args.size() > 2 ? line.args[2] : std::string();
    std::string input;
    if (!ReadInput(source, input)) {
        ShowSystemError(errno, LoadMessage(msg::UnableToRead), ShownPath(source.empty() ? "-" : source));
        return kExitFailure;
    }
    const std::optional<std::string> converted = terminal.toNotebook(input, "text");
    if (!converted)
        return kExitFailure;
    const std::string& text = *converted;
    if (WorkFileLength(text) >= kMaxAddedText) {
        ShowError(LoadMessage(kMsgTopicTooLarge), MessageText(name, terminal.notebookEncoding()));
        return kExitFailure;
    }

    NotebookChange change;
    // Stored as saving its work file would store it; the new file is written as the old one
    // is read, and dropped when the name turns out to be taken.
    NotebookRewrite rewrite(change.book());
    rewrite.Add(name, TopicFlags{}, StoredTextOf(text, terminal.notebookEncoding()));
    if (!change.open(line.args[0], NotebookSession::Access::ChangeOrCreate,
                     rewrite.StreamFrom(line.args[0])))
        return kExitFailure;
    if (change.book().Find(name)) {
        InfoBox(nullptr, kBoxTitle, LoadMessage(kMsgTopicExists),
                ShownName(name, terminal.notebookEncoding()));
        return kExitFailure;
    }
    return change.save(rewrite) ? kExitSuccess : kExitFailure;
}

} // namespace

const Command kListCommand = {
    .name = "list",
    .operands = "NOTEBOOK",
    .summary = "print the topic names in notebook order, one a line (control characters as "
               "C escapes)",
    .minArgs = 1,
    .maxArgs = 1,
    .run = RunList,
    .options = {RawOption()},
};

const Command kShowCommand = {
    .name = "show",
    .operands = "NOTEBOOK TOPIC",
    .summary = "print the topic's text",
    .minArgs = 2,
    .maxArgs = 2,
    .run = RunShow,
    .options = {RawOption()},
};

const Command kAddCommand = {
    .name = "add",
    .operands = "NOTEBOOK NAME [FILE]",
    .summary = "add a topic with the text of FILE or standard input (creates the notebook)",
    .minArgs = 2,
    .maxArgs = 3,
    .run = RunAdd,
    .options = {RawOption()},
};

} // namespace lfb::tool
