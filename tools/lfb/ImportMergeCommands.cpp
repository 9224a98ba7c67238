// lfb import and merge: topics from and to a text file with identifying lines.
#include "Commands.h"
#include "NotebookSession.h"
#include "TerminalText.h"

#include "messages/Messages.h"
#include "store/ImportMerge.h"

#include <cstdio>
#include <optional>
#include <sys/stat.h>

namespace lfb::tool {

namespace {

constexpr int kMsgMergeTitle = 72;
constexpr int kMsgTextFileExists = 73;
constexpr const char* kIdOption = "--id";
constexpr const char* kEncodingOption = "--encoding";

Option EncodingOption(const char* help) {
    return {.name = kEncodingOption, .value = "ENCODING", .help = help};
}

// The text file's encoding the command line names; nothing (reported) for a name not known.
std::optional<TextFileEncoding> EncodingOf(const CommandLine& line) {
    const std::string* given = line.value(kEncodingOption);
    if (!given)
        return TextFileEncoding::AsStored;
    std::string name;
    for (const char c : *given)
        if (c != '-' && c != '_')
            name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (name == "utf8")
        return TextFileEncoding::Utf8;
    UsageError("the text file's encoding is utf-8, or leave out --encoding for the notebook's "
               "own bytes ('" +
               *given + "' is not known)");
    return std::nullopt;
}

// The identifying line in the notebook's encoding: given in the terminal's, and compared with
// (or written as) the notebook's text.
std::optional<std::string> IdLineOf(const CommandLine& line) {
    return TerminalText::For(line, line.args[0])
        .toNotebook(*line.value(kIdOption), "identifying line");
}

// The identifying line as the input line would take it; nothing (reported) when too long.
bool IdLineFits(const std::string& idLine) {
    if (idLine.size() <= static_cast<std::size_t>(kIdLineLimit))
        return true;
    UsageError("an identifying line has at most " + std::to_string(kIdLineLimit) + " characters");
    return false;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

int RunImport(const CommandLine& line) {
    const std::optional<TextFileEncoding> encoding = EncodingOf(line);
    if (!encoding)
        return kExitUsage;
    std::optional<std::string> given = IdLineOf(line);
    if (!given)
        return kExitFailure;
    // As the import command: trailing blanks go, and an empty line imports nothing.
    std::string idLine = std::move(*given);
    TrimRight(idLine);
    if (idLine.empty())
        return UsageError("the identifying line is empty");
    if (!IdLineFits(idLine))
        return kExitUsage;
    const std::string& notebook = line.args[0];
    NotebookChange change;
    // The imported names are checked against the notebook's, so the new file is written after
    // the text file is read; the reading notes what can be copied as it lies.
    NotebookRewrite rewrite(change.book());
    if (!change.open(notebook, NotebookSession::Access::ChangeOrCreate, rewrite.NoteFrom()))
        return kExitFailure;
    // The topics are held until the notebook is written, in their places, from its file.
    ImportedTopics imported(change.book());
    if (!ImportTopics(imported, nullptr, line.args[1], idLine, *encoding)) {
        // The topics taken in before the failure are dropped, never written.
        if (imported.Count() > 0)
            std::fprintf(stderr, "lfb: nothing imported; %s was left as it was\n",
                         notebook.c_str());
        return kExitFailure;
    }
    if (imported.Count() == 0 && !change.isNew())
        return kExitSuccess;
    imported.AddTo(rewrite);
    return change.save(rewrite) ? kExitSuccess : kExitFailure;
}

int RunMerge(const CommandLine& line) {
    const std::optional<TextFileEncoding> encoding = EncodingOf(line);
    if (!encoding)
        return kExitUsage;
    // As the merge command: the line is used as given, even when empty.
    const std::optional<std::string> idLine = IdLineOf(line);
    if (!idLine)
        return kExitFailure;
    if (!IdLineFits(*idLine))
        return kExitUsage;
    const std::string& output = line.args[1];
    if (NamesTheSameFile(line.args[0], output))
        return UsageError("the merged text would replace the notebook '" + line.args[0] + "'");
    StoredNotebook book;
    // Written while the notebook is read, into a file that has no name until it is put in
    // place: a question about an existing output comes after the reading, as it always did,
    // and an answer other than yes (or an interrupt) leaves nothing behind.
    MergeStream stream(output, *idLine, *encoding);
    if (!OpenToRead(book, line.args[0], {}, &stream))
        return kExitFailure;
    if (Exists(output) &&
        AskYesNoCancel(nullptr, LoadMessage(kMsgMergeTitle), LoadMessage(kMsgTextFileExists),
                       ShownPath(output)) != Answer::Yes)
        return kExitFailure;
    BusyScope busy;
    return MergeTopics(book, output, *idLine, *encoding, &stream) ? kExitSuccess : kExitFailure;
}

} // namespace

const Command kImportCommand = {
    .name = "import",
    .operands = "NOTEBOOK INPUT",
    .summary = "add the topics of a text file, each after a line beginning with the --id line "
               "(creates the notebook)",
    .minArgs = 2,
    .maxArgs = 2,
    .run = RunImport,
    .options = {{.name = kIdOption,
                 .value = "LINE",
                 .help = "the identifying line (at most 18 characters; trailing blanks go)",
                 .required = true},
                EncodingOption("utf-8: INPUT is UTF-8, converted (refused where it is not "
                               "UTF-8 or holds a character the notebook cannot store); "
                               "default: the notebook's own bytes")},
};

const Command kMergeCommand = {
    .name = "merge",
    .operands = "NOTEBOOK OUTPUT",
    .summary = "write every topic to a text file: the --id line, the name, the text",
    .minArgs = 2,
    .maxArgs = 2,
    .run = RunMerge,
    .options = {{.name = kIdOption,
                 .value = "LINE",
                 .help = "the identifying line (at most 18 characters, used as given)",
                 .required = true},
                EncodingOption("utf-8: OUTPUT is written in UTF-8; default: the notebook's "
                               "own bytes")},
};

} // namespace lfb::tool
