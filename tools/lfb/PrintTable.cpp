#include "PrintCommand.h"
#include "TerminalText.h"

namespace lfb::tool {

const Command kPrintCommand = {
    .name = "print",
    .operands = "NOTEBOOK",
    .summary = "print all topics and the table of contents into a PDF file, under --title "
               "(default: the notebook's name)",
    .minArgs = 1,
    .maxArgs = 1,
    .run = RunPrint,
    .options =
        {
            {.name = kPrintPdfOption,
             .value = "FILE",
             .help = "the PDF file to write (an existing one is replaced only after a Yes)",
             .required = true},
            {.name = kPrintTitleOption,
             .value = "TEXT",
             .help = "the title of the pages and the contents (at most 79 characters)"},
            RawOption(),
        },
};

} // namespace lfb::tool
