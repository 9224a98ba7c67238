// lfb convert: a notebook's names and texts from Windows-1252 to UTF-8 (version 9046) or back,
// all or nothing.
#include "Commands.h"
#include "NotebookSession.h"

#include "store/NotebookConversion.h"

#include <cstdio>

namespace lfb::tool {

namespace {

// The option table and the flag lookups share these names; the parser stores flags with their
// dashes, so the spelling must be the same in both.
constexpr const char* kUnicodeOption = "--unicode";
constexpr const char* kAnsiOption = "--ansi";

int RunConvert(const CommandLine& line) {
    // Equal means both flags or neither. CheckOperands tests each option by itself and cannot
    // express "exactly one of two", so the table marks neither as required and the check stands
    // here, before the notebook is opened.
    if (line.flag(kUnicodeOption) == line.flag(kAnsiOption))
        return UsageError("convert needs one of --unicode and --ansi");
    const TextEncoding to =
        line.flag(kUnicodeOption) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    NotebookSession session;
    if (!session.open(line.args[0], NotebookSession::Access::Change))
        return kExitFailure;
    Notebook& book = session.book();
    // Returns before save(), so repeating a conversion succeeds without writing the notebook
    // again.
    if (book.encoding == to) {
        std::fprintf(stderr, "lfb: %s is in %s already; it was left as it is\n",
                     line.args[0].c_str(), to == TextEncoding::Utf8 ? "UTF-8" : "Windows-1252");
        return kExitSuccess;
    }
    // The refusal (a character Windows-1252 lacks, a name grown too long) names the topic.
    if (!ConvertNotebook(book, to))
        return kExitFailure;
    // The only save, reached once the whole conversion has succeeded; the earlier returns leave
    // the file unwritten.
    return session.save() ? kExitSuccess : kExitFailure;
}

} // namespace

const Command kConvertCommand = {
    .name = "convert",
    .operands = "NOTEBOOK",
    .summary = "convert the notebook's names and texts to UTF-8 (--unicode) or to Windows-1252 "
               "(--ansi); refused, naming the first topic that cannot be converted, with the "
               "notebook left as it was",
    .minArgs = 1,
    .maxArgs = 1,
    .run = RunConvert,
    .options = {{.name = kUnicodeOption,
                 .help = "to UTF-8: the notebook is saved as version 9046, which holds any "
                         "character"},
                {.name = kAnsiOption,
                 .help = "to Windows-1252 (version 9045), as older versions of the program "
                         "read"}},
};

} // namespace lfb::tool
