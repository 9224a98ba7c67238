/*
 * Turns a print job into a CUPS job: a queue is handed in or looked up by name, and its kind
 * decides which device the caller paints on. A text-only queue gets a TextOnlyPrinter; any other
 * gets a QPdfWriter on a temporary file, wrapped in a device whose endDoc submits that file. Both
 * endDoc and the destructor finish through abortDoc, which removes the file. A null device means
 * the failure has already been shown, so callers need not show it again.
 */
#include "printing/QueuePrinting.h"

#include "platform/Cp1252.h"
#include "platform/cups/CupsJob.h"
#include "platform/cups/TextOnlyPrinter.h"
#include "platform/qt/AnsiText.h"
#include "printing/PainterPrinterDevice.h"
#include "printing/PrintMessages.h"

#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryFile>

namespace lfb {
namespace {

// The job as a PDF in a temporary file, given to the queue when the document is complete.
class QueuePdfPrinter final : public PainterPrinterDevice {
public:
    // The base is given the writer while the parameter still owns it; moving the unique_ptr into
    // writer_ afterwards leaves the writer at the same address.
    QueuePdfPrinter(std::unique_ptr<QTemporaryFile> file, std::unique_ptr<QPdfWriter> writer,
                    const cups::Queue& queue,
                    std::vector<std::pair<std::string, std::string>> options)
        : PainterPrinterDevice(*writer, cups::DisplayName(queue), queue.deviceUri),
          file_(std::move(file)), writer_(std::move(writer)), queue_(queue.name),
          options_(std::move(options)) {}
    // Members are destroyed before the base, so the base's abort has to run here, while writer_
    // and file_ still exist.
    ~QueuePdfPrinter() override { abortDoc(); }

    int endDoc() override {
        const int painted = PainterPrinterDevice::endDoc();
        if (painted != spool::Ok || !file_->flush()) {
            abortDoc();
            // Pages that painted well but could not be flushed count as a full disk; a painting
            // error keeps its own code.
            return painted == spool::Ok ? spool::OutOfDisk : painted;
        }
        const cups::JobResult result =
            cups::SubmitJob({queue_, title_, cups::kPdfFormat, options_}, file_->handle(),
                            [this] { return keepGoing(abortcode::HandingOver); });
        // The file is removed whatever the outcome, but only after SubmitJob, which was given its
        // open handle, has returned.
        abortDoc();
        // Kept before the outcome is examined, so an accepted job can have a waiting reason too.
        waiting_ = result.waiting;
        if (result.outcome == cups::JobResult::Outcome::Accepted)
            return spool::Ok;
        if (result.outcome == cups::JobResult::Outcome::Withdrawn)
            return spool::CanceledFromProgram;
        failure_ = result.reason;
        return spool::GeneralError;
    }

    void abortDoc() override {
        PainterPrinterDevice::abortDoc();
        if (file_)
            file_->remove();
    }

    std::string failureReason() const override { return failure_; }
    std::string waitingReason() const override { return waiting_; }

protected:
    void nameDocument(const std::string& documentName) override {
        writer_->setTitle(shown(documentName));
        // Read back from the writer, so that the job carries the same title as the PDF.
        title_ = QStringToUtf8(writer_->title());
        writer_->setCreator(QStringLiteral("LeafBooks"));
    }

private:
    // Declared before writer_ and so destroyed after it: the writer holds a plain pointer to this
    // file.
    std::unique_ptr<QTemporaryFile> file_;
    std::unique_ptr<QPdfWriter> writer_;
    std::string queue_;
    std::vector<std::pair<std::string, std::string>> options_;
    std::string title_;
    std::string failure_;
    std::string waiting_;
};

QPageLayout LayoutOf(const cups::PaperSize& paper) {
    return QPageLayout(QPageSize(QSizeF(paper.widthPoints, paper.heightPoints), QPageSize::Point),
                       QPageLayout::Portrait,
                       QMarginsF(paper.leftPoints, paper.topPoints, paper.rightPoints,
                                 paper.bottomPoints),
                       QPageLayout::Point);
}

} // namespace

std::unique_ptr<PrinterDevice> MakeQueuePrinter(const cups::Queue& queue,
                                                const QueueJobSettings& settings) {
    if (!queue.acceptingJobs) {
        ShowSpoolFailure(spool::GeneralError,
                         "the printer '" + queue.name + "' is not accepting jobs");
        return nullptr;
    }
    // Of the settings only the options reach a text-only queue; layout and resolution have no
    // effect there.
    if (queue.textOnly)
        return std::make_unique<cups::TextOnlyPrinter>(queue, cups::TextEncodingOf(queue.name),
                                                       settings.options);
    auto file = std::make_unique<QTemporaryFile>();
    if (!file->open()) {
        ShowSpoolFailure(spool::OutOfDisk, "no temporary file for the pages");
        return nullptr;
    }
    auto writer = std::make_unique<QPdfWriter>(file.get());
    writer->setResolution(settings.resolution);
    writer->setPageLayout(settings.layout ? *settings.layout : LayoutOf(queue.paper));
    std::vector<std::pair<std::string, std::string>> options = settings.options;
    // The media option goes with the queue's own paper only; a caller who sets a layout must put
    // any media choice in settings.options. A paper named "A4" adds media=A4 behind the caller's
    // options.
    if (!settings.layout && !queue.paper.name.empty())
        options.emplace_back("media", queue.paper.name);
    return std::make_unique<QueuePdfPrinter>(std::move(file), std::move(writer), queue,
                                             std::move(options));
}

std::unique_ptr<PrinterDevice> MakeQueuePrinter(const std::string& name,
                                                const QueueJobSettings& settings) {
    std::string reason;
    const std::optional<cups::Queue> queue = cups::FindQueue(name, reason);
    if (!queue) {
        ShowSpoolFailure(spool::GeneralError, reason);
        return nullptr;
    }
    return MakeQueuePrinter(*queue, settings);
}

QueuePrinterProvider::QueuePrinterProvider(std::string queue)
    : queue_(std::move(queue)), previous_(installPrinterProvider(this)) {}

// Puts back whatever was installed at construction, so nested providers must end in reverse order
// of their creation.
QueuePrinterProvider::~QueuePrinterProvider() {
    installPrinterProvider(previous_);
}

std::unique_ptr<PrinterDevice> QueuePrinterProvider::choosePrinter(QWidget*,
                                                                   const PrintRequest&) {
    return MakeQueuePrinter(queue_);
}

} // namespace lfb
