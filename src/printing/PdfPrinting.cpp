#include "printing/PdfPrinting.h"

#include "fileio/SafeReplace.h"
#include "messages/Messages.h"
#include "platform/qt/AnsiText.h"
#include "printing/PainterPrinterDevice.h"
#include "printing/PrintServices.h"

#include <QFile>
#include <QPageSize>
#include <QPdfWriter>
#include <cerrno>

namespace lfb {
namespace {

constexpr int kCannotOpenForWriting = 27; // "Can not open %s file '%s' for writing !"
constexpr const char* kPdfKind = "PDF";

// The PDF file as it is written: a temporary file beside the chosen one, which takes the
// chosen name only when the whole document is in it.
struct PdfOutput {
    explicit PdfOutput(const std::string& path)
        : file(path, SafeReplace::Options{.keepBackup = false}) {}
    SafeReplace file;
    QFile device;
    std::unique_ptr<QPdfWriter> writer;
};

class PdfPrinter final : public PainterPrinterDevice {
public:
    PdfPrinter(std::unique_ptr<PdfOutput> output, std::string deviceName)
        : PainterPrinterDevice(*output->writer, std::move(deviceName),
                               PathMessageText(output->file.path())),
          output_(std::move(output)) {}
    // The painter lets go of the writer before the writer goes.
    ~PdfPrinter() override { PainterPrinterDevice::abortDoc(); }

    int endDoc() override {
        const int result = PainterPrinterDevice::endDoc();
        if (result != spool::Ok) {
            output_->file.abandon();
            return result;
        }
        const bool written = output_->device.flush() && output_->file.commit();
        return written ? spool::Ok : spool::GeneralError;
    }

    // An abandoned document leaves no file: the pages painted so far go with the temporary.
    void abortDoc() override {
        PainterPrinterDevice::abortDoc();
        output_->file.abandon();
    }

protected:
    void nameDocument(const std::string& documentName) override {
        output_->writer->setTitle(shown(documentName));
        output_->writer->setCreator(QStringLiteral("LeafBooks"));
    }

private:
    std::unique_ptr<PdfOutput> output_;
};

} // namespace

std::unique_ptr<PrinterDevice> MakePdfPrinter(const std::string& path,
                                              const PdfPageSettings& page) {
    auto output = std::make_unique<PdfOutput>(path);
    if (!output->file.begin() ||
        !output->device.open(output->file.writer().descriptor(), QIODevice::WriteOnly,
                             QFileDevice::DontCloseHandle)) {
        ShowError(LoadMessage(kCannotOpenForWriting), kPdfKind, ShownPath(path));
        return nullptr;
    }
    output->writer = std::make_unique<QPdfWriter>(&output->device);
    output->writer->setResolution(page.resolution);
    if (page.layout)
        output->writer->setPageLayout(*page.layout);
    else
        output->writer->setPageSize(QPageSize(QPageSize::A4));
    auto printer = std::make_unique<PdfPrinter>(std::move(output), page.deviceName);
    printer->setTextEncoding(page.encoding);
    return printer;
}

PdfPrinterProvider::PdfPrinterProvider(std::string path, PdfPageSettings page)
    : path_(std::move(path)), page_(std::move(page)), previous_(installPrinterProvider(this)) {}

PdfPrinterProvider::~PdfPrinterProvider() {
    installPrinterProvider(previous_);
}

std::unique_ptr<PrinterDevice> PdfPrinterProvider::choosePrinter(QWidget*, const PrintRequest&) {
    return MakePdfPrinter(path_, page_);
}

bool PrintTopicsToPdf(const std::string& pdfPath, const std::string& title,
                      const std::string& header, const TopicSource& topics,
                      const std::vector<std::string>& topicNames, bool withContents,
                      TextEncoding encoding) {
    // A file that cannot be made is reported before any printing starts.
    if (SafeReplace probe(pdfPath, SafeReplace::Options{.keepBackup = false}); !probe.begin()) {
        ShowSystemError(errno, LoadMessage(kCannotOpenForWriting), kPdfKind, ShownPath(pdfPath));
        return false;
    }
    PdfPageSettings page;
    page.encoding = encoding;
    const PdfPrinterProvider pdf(pdfPath, std::move(page));
    return PrintTopicList(nullptr, title, header, topics, topicNames, withContents, {}, encoding);
}

} // namespace lfb
