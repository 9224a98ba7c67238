// lfb import and merge: topics from and to a text file with identifying lines.
#include "Commands.h"
#include "NotebookSession.h"

#include "messages/Messages.h"
#include "store/ImportMerge.h"

#include <cstdio>
#include <sys/stat.h>

namespace lfb::tool {

namespace {

constexpr int kMsgMergeTitle = 72;
constexpr int kMsgTextFileExists = 73;
constexpr const char* kIdOption = "--id";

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
    // As the import command: trailing blanks go, and an empty line imports nothing.
    std::string idLine = *line.value(kIdOption);
    TrimRight(idLine);
    if (idLine.empty())
        return UsageError("the identifying line is empty");
    if (!IdLineFits(idLine))
        return kExitUsage;
    const std::string& notebook = line.args[0];
    NotebookSession session;
    if (!session.open(notebook, NotebookSession::Access::ChangeOrCreate))
        return kExitFailure;
    Notebook& book = session.book();
    std::size_t imported = 0;
    book.onTopicAdded = [&](const std::string&) { ++imported; };
    if (!ImportTopics(book, line.args[1], idLine)) {
        // The topics taken in before the failure are dropped with the work area.
        if (imported > 0)
            std::fprintf(stderr, "lfb: nothing imported; %s was left as it was\n",
                         notebook.c_str());
        return kExitFailure;
    }
    if (!book.changed && !session.isNew())
        return kExitSuccess;
    return session.save() ? kExitSuccess : kExitFailure;
}

int RunMerge(const CommandLine& line) {
    // As the merge command: the line is used as given, even when empty.
    const std::string& idLine = *line.value(kIdOption);
    if (!IdLineFits(idLine))
        return kExitUsage;
    const std::string& output = line.args[1];
    if (NamesTheSameFile(line.args[0], output))
        return UsageError("the merged text would replace the notebook '" + line.args[0] + "'");
    NotebookSession session;
    if (!session.open(line.args[0]))
        return kExitFailure;
    if (Exists(output) && AskYesNoCancel(nullptr, LoadMessage(kMsgMergeTitle),
                                         LoadMessage(kMsgTextFileExists), output) != Answer::Yes)
        return kExitFailure;
    BusyScope busy;
    return MergeTopics(session.book(), output, idLine) ? kExitSuccess : kExitFailure;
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
                 .required = true}},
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
                 .required = true}},
};

} // namespace lfb::tool
