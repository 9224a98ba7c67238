// lfb print: every topic of a notebook, with the table of contents, into a PDF file or to a
// printer queue, laid out by the same print job (and, for a queue, the same printer) as
// Print All Topics.
#include "PrintCommand.h"
#include "NotebookSession.h"
#include "TerminalText.h"

#include "messages/Messages.h"
#include "platform/cups/CupsQueue.h"
#include "printing/PdfPrinting.h"
#include "printing/PrintServices.h"
#include "printing/QueuePrinting.h"
#include "printing/TopicSource.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace lfb::tool {

namespace {

constexpr const char* kOverwriteTitle = "Print To PDF";
constexpr const char* kPdfExists = "PDF file '%s' exists !\n\nDo you want to overwrite it ?";
// As the title input of Print All Topics.
constexpr std::size_t kTitleLimit = 79;

// Fonts and the PDF writer need a QGuiApplication; without a display the offscreen platform
// serves, unless the caller chose a platform.
void ChooseQtPlatform() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !*platform)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// As merge: an existing file is replaced only when the question is answered Yes.
bool MayWrite(const std::string& pdf) {
    std::error_code ec;
    return !std::filesystem::exists(pdf, ec) ||
           AskYesNoCancel(nullptr, kOverwriteTitle, kPdfExists, ShownPath(pdf)) == Answer::Yes;
}

// One line per queue: name, what it is called, where its output goes, and how it prints.
int ListQueues() {
    std::string reason;
    const std::optional<std::vector<cups::Queue>> queues = cups::ListQueues(reason);
    if (!queues) {
        std::fprintf(stderr, "lfb: %s\n", reason.c_str());
        return kExitFailure;
    }
    for (const cups::Queue& q : *queues) {
        std::string notes = q.textOnly ? "text only" : "PDF";
        if (!q.acceptingJobs)
            notes += ", not accepting jobs";
        if (q.stopped)
            notes += ", stopped";
        std::printf("%s\t%s\t%s\t(%s)\n", q.name.c_str(), cups::DisplayName(q).c_str(),
                    q.deviceUri.c_str(), notes.c_str());
    }
    return kExitSuccess;
}

} // namespace

int RunPrint(const CommandLine& line) {
    const std::string* queue = line.value(kPrintPrinterOption);
    const std::string* pdfGiven = line.value(kPrintPdfOption);
    if (queue && pdfGiven)
        return UsageError("print takes either --pdf or --printer");
    if (queue && queue->empty()) {
        if (!line.args.empty())
            return UsageError("--printer without a queue lists the queues; it prints nothing");
        return ListQueues();
    }
    if (!queue && !pdfGiven)
        return UsageError("print needs --pdf FILE or --printer QUEUE");
    if (line.args.size() != 1)
        return UsageError("print needs the NOTEBOOK");
    const std::string& notebook = line.args[0];
    const std::string pdf = pdfGiven ? *pdfGiven : std::string();
    // As Print All Topics: the title starts as the notebook's name; trailing blanks go.
    const std::string* titleGiven = line.value(kPrintTitleOption);
    // The printout's texts are in the notebook's encoding, the title too.
    const TerminalText terminal = TerminalText::For(line, notebook);
    const std::optional<std::string> converted =
        titleGiven ? terminal.toNotebook(*titleGiven, "title") : notebook;
    if (!converted)
        return kExitFailure;
    std::string title = *converted;
    title.resize(CharacterBoundary(title, kTitleLimit, terminal.notebookEncoding()));
    TrimRight(title);
    if (title.empty())
        return UsageError("the title is empty");
    if (pdfGiven && NamesTheSameFile(notebook, pdf))
        return UsageError("the PDF would replace the notebook '" + notebook + "'");

    NotebookSession session;
    if (!session.open(notebook) || (pdfGiven && !MayWrite(pdf)))
        return kExitFailure;
    // Read from the notebook file as they lie: no work file is made.
    const TStringDict& dict = session.book().topics;
    const NotebookTopicTexts topics(dict);
    const std::vector<std::string> names = dict.SortedNames();

    ChooseQtPlatform();
    int argc = 1;
    char name[] = "lfb";
    char* argv[] = {name, nullptr};
    const QGuiApplication app(argc, argv);
    if (queue) {
        const QueuePrinterProvider printer(*queue);
        return PrintTopicList(nullptr, title, title, topics, names, true, {},
                              session.book().encoding)
                   ? kExitSuccess
                   : kExitFailure;
    }
    return PrintTopicsToPdf(pdf, title, title, topics, names, true, session.book().encoding)
               ? kExitSuccess
               : kExitFailure;
}

} // namespace lfb::tool
