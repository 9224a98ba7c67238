/*
 * Describes the print command as data: main finds this table in its command list and calls its run
 * pointer. The option names are the same constants by which RunPrint looks up their values.
 */
#include "PrintCommand.h"
#include "TerminalText.h"

namespace lfb::tool {

// minArgs is 0 because --printer without a queue takes no notebook; RunPrint itself asks for
// exactly one when it is to print.
const Command kPrintCommand = {
    .name = "print",
    .operands = "[NOTEBOOK]",
    .summary = "print all topics and the table of contents into a PDF file or to a printer "
               "queue, under --title (default: the notebook's name); --printer alone lists the "
               "queues",
    .minArgs = 0,
    .maxArgs = 1,
    .run = RunPrint,
    .options =
        {
            {.name = kPrintPdfOption,
             .value = "FILE",
             .help = "the PDF file to write (an existing one is replaced only after a Yes)"},
            {.name = kPrintPrinterOption,
             .value = "QUEUE",
             .help = "print to the spooler's queue QUEUE, as the Print dialog does (plain text "
                     "for a text-only printer); without QUEUE, list the queues",
             .optionalValue = true},
            {.name = kPrintTitleOption,
             .value = "TEXT",
             .help = "the title of the pages and the contents (at most 79 characters)"},
            RawOption(),
        },
};

} // namespace lfb::tool
