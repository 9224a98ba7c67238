// lfb textconv, git-setup and merge3: notebooks kept in a git repository, shown to `git diff`
// as text and merged by git topic by topic.
#include "Commands.h"
#include "TerminalText.h"

#include "fileio/PosixFile.h"
#include "fileio/SafeReplace.h"
#include "gitmerge/NotebookImage.h"
#include "gitmerge/NotebookMerge.h"
#include "gitmerge/NotebookText.h"
#include "messages/Messages.h"
#include "platform/ProcessRunner.h"
#include "store/NotebookFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace lfb::tool {

namespace {

constexpr const char* kGit = "git";
constexpr const char* kDriver = "lfb";
// The word after "diff=" and "merge=" is the middle part of the config keys RunGitSetup sets, such
// as merge.lfb.driver; change them together. AddAttributes looks for these lines verbatim, so a
// changed text is added beside the old one.
constexpr const char* kAttributeLines[] = {"*.lfb diff=lfb merge=lfb", "*.LFB diff=lfb merge=lfb"};

// stdout is buffered, so a full disk may show only at the flush; flushing here lets the exit
// status tell of it.
bool Print(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0 && !std::ferror(stdout);
}

int RunTextconv(const CommandLine& line) {
    const std::optional<NotebookImage> book = ReadNotebookImage(line.args[0]);
    if (!book)
        return kExitFailure;
    const std::string text =
        TerminalText::For(line, line.args[0]).toTerminal(NotebookAsText(*book));
    return Print(text) ? kExitSuccess : kExitFailure;
}

int RunMerge3(const CommandLine& line) {
    std::optional<NotebookImage> base = ReadNotebookImage(line.args[0]);
    // Each read depends on the one before, so the first failure skips the rest and testing theirs
    // covers all three.
    std::optional<NotebookImage> ours = base ? ReadNotebookImage(line.args[1]) : std::nullopt;
    std::optional<NotebookImage> theirs = ours ? ReadNotebookImage(line.args[2]) : std::nullopt;
    if (!theirs)
        return kExitTrouble;
    // A side in Windows-1252 merges with a UTF-8 one in UTF-8, so that texts compare alike.
    const TextEncoding encoding = MergedEncoding(*ours, *theirs);
    // The base is converted as well, or texts that neither side touched would differ from it in
    // their bytes.
    for (std::optional<NotebookImage>* side : {&base, &ours, &theirs})
        ConvertImage(**side, encoding);
    const NotebookMergeResult result = MergeNotebooks(*base, *ours, *theirs);
    // Git takes the merge result from the file it passed as %A, which is OURS. It is written
    // before the conflicts are listed, so it holds the merged notebook in that case too.
    if (!WriteNotebookImage(result.merged, line.args[1])) {
        ShowSystemError(errno, LoadMessage(msg::WriteError), kNotebookFileKind,
                        ShownPath(line.args[1]));
        return kExitTrouble;
    }
    const TerminalText terminal = TerminalText::For(line, line.args[1]);
    for (const std::string& conflict : result.conflicts)
        std::fprintf(stderr, "lfb: conflict: %s\n", terminal.toTerminal(conflict).c_str());
    // Conflicts give 1, while the failures above give 2.
    return result.conflicts.empty() ? kExitSuccess : kExitFailure;
}

// `text` as one word for the shell git runs its drivers through.
std::string ShellQuoted(const std::string& text) {
    // Nothing is special to the shell between single quotes except the quote itself, which closes
    // the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// This program's own path, so that the drivers run this lfb whatever PATH holds then.
std::string OwnPath() {
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length. Where
    // the link cannot be read, the bare name is used and the shell looks it up in PATH.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string(kDriver);
}

// Runs git with `arguments`; its output without the final line end. False (reported) when it
// could not run or failed.
bool Git(const std::vector<std::string>& arguments, std::string& output) {
    int status = 0;
    // The message names only the first argument, so the list must not be empty.
    if (!RunForOutput(kGit, arguments, output, status) || status != 0) {
        std::fprintf(stderr, "lfb: 'git %s' failed%s\n", arguments.front().c_str(),
                     FindProgram(kGit) ? "" : " (git is not installed)");
        return false;
    }
    // RunGitSetup appends "/.gitattributes" to this output, so a line end left in it would become
    // part of the path.
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return true;
}

// Adds the attribute lines .gitattributes lacks; the lines added.
std::optional<std::vector<std::string>> AddAttributes(const std::string& path) {
    std::string content;
    // A file that does not exist counts as empty and is created below; any other error in opening
    // it stops the setup.
    if (const FileDescriptor fd = OpenFile(path, O_RDONLY); fd) {
        if (!ReadToEnd(fd.get(), content))
            return std::nullopt;
    } else if (errno != ENOENT) {
        return std::nullopt;
    }
    std::vector<std::string> added;
    // The added line ends let the first and last lines match like the others, and let only whole
    // lines count: "#*.lfb diff=lfb merge=lfb" is not taken for the attribute.
    const std::string lines = "\n" + content + "\n";
    for (const char* attribute : kAttributeLines)
        if (lines.find("\n" + std::string(attribute) + "\n") == std::string::npos)
            added.push_back(attribute);
    // With nothing to add the file is not rewritten, so the setup can be run again.
    if (added.empty())
        return added;
    // Without this, the first added line would join an unfinished last line.
    if (!content.empty() && content.back() != '\n')
        content += '\n';
    for (const std::string& a : added)
        content += a + "\n";
    // The file is replaced as a whole, so content has to carry the old lines as well as the new
    // ones.
    SafeReplace file(path, SafeReplace::Options{.keepBackup = false});
    if (!file.begin())
        return std::nullopt;
    file.writer().writeBinary(content.data(), content.size());
    if (!file.commit())
        return std::nullopt;
    return added;
}

int RunGitSetup(const CommandLine&) {
    std::string top;
    if (!Git({"rev-parse", "--show-toplevel"}, top))
        return kExitFailure;
    const std::string attributesPath = top + "/.gitattributes";
    const std::optional<std::vector<std::string>> added = AddAttributes(attributesPath);
    if (!added) {
        ShowSystemError(errno, LoadMessage(msg::WriteError), ".gitattributes",
                        ShownPath(attributesPath));
        return kExitFailure;
    }
    std::string out;
    for (const std::string& a : *added)
        out += attributesPath + ": " + a + "\n";
    // Git hands these commands to a shell, so a path with a blank must stay one word: '/opt/my
    // tools/lfb' textconv.
    const std::string self = ShellQuoted(OwnPath());
    // Git appends the file name to the textconv command itself. For the merge it fills in the
    // common version, ours and theirs, in the order RunMerge3 reads its operands.
    const std::pair<std::string, std::string> settings[] = {
        {"diff.lfb.textconv", self + " textconv"},
        {"merge.lfb.name", "LeafBooks notebooks, topic by topic"},
        {"merge.lfb.driver", self + " merge3 %O %A %B"},
    };
    for (const auto& [key, value] : settings) {
        std::string ignored;
        if (!Git({"config", key, value}, ignored))
            return kExitFailure;
        // Quoted again, so that the printed line can be pasted into a shell; the quotes already
        // around the program's path are escaped by this.
        out += "git config " + key + " " + ShellQuoted(value) + "\n";
    }
    return Print(out) ? kExitSuccess : kExitFailure;
}

} // namespace

const Command kTextconvCommand = {
    .name = "textconv",
    .operands = "NOTEBOOK",
    .summary = "print the notebook as text, one block per topic in notebook order: \"=== NAME\", "
               "its settings, its text (for git diff)",
    .minArgs = 1,
    .maxArgs = 1,
    .run = RunTextconv,
    .options = {RawOption()},
};

const Command kGitSetupCommand = {
    .name = "git-setup",
    .operands = "",
    .summary = "in a git repository: add the .gitattributes lines for *.lfb and *.LFB and set "
               "the repository's diff and merge drivers to lfb textconv and lfb merge3; prints "
               "what it wrote",
    .minArgs = 0,
    .maxArgs = 0,
    .run = RunGitSetup,
};

// The three operands match the placeholders in merge.lfb.driver, and RunMerge3 indexes args[0] to
// args[2] relying on minArgs.
const Command kMerge3Command = {
    .name = "merge3",
    .operands = "BASE OURS THEIRS",
    .summary = "merge THEIRS into OURS topic by topic, with BASE as their common version (git's "
               "%O %A %B); exit status 0 when clean, 1 when both sides changed the same lines "
               "(theirs is kept as \"NAME (conflict)\"), 2 on failure",
    .minArgs = 3,
    .maxArgs = 3,
    .run = RunMerge3,
    .options = {RawOption()},
};

} // namespace lfb::tool
