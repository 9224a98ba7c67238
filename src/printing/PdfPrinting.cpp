#include "printing/PdfPrinting.h"

#include "printing/PainterPrinterDevice.h"
#include "printing/PrintServices.h"
#include "messages/Messages.h"

#include <QFile>
#include <QPageSize>
#include <QPdfWriter>

namespace lfb {
namespace {

constexpr int kPdfResolution = 1200;
constexpr int kCannotOpenForWriting = 27; // "Can not open %s file '%s' for writing !"
constexpr const char* kPdfKind = "PDF";

class PdfPrinter final : public PainterPrinterDevice {
public:
    PdfPrinter(std::unique_ptr<QPdfWriter> writer, const std::string& path)
        : PainterPrinterDevice(*writer, kPdfDeviceName, path), writer_(std::move(writer)) {}

protected:
    void nameDocument(const std::string& documentName) override {
        writer_->setTitle(AnsiToQString(documentName));
        writer_->setCreator(QStringLiteral("LeafBooks"));
    }

private:
    std::unique_ptr<QPdfWriter> writer_;
};

} // namespace

std::unique_ptr<PrinterDevice> MakePdfPrinter(const std::string& path) {
    auto writer = std::make_unique<QPdfWriter>(QString::fromStdString(path));
    writer->setResolution(kPdfResolution);
    writer->setPageSize(QPageSize(QPageSize::A4));
    return std::make_unique<PdfPrinter>(std::move(writer), path);
}

PdfPrinterProvider::PdfPrinterProvider(std::string path)
    : path_(std::move(path)), previous_(installPrinterProvider(this)) {}

PdfPrinterProvider::~PdfPrinterProvider() {
    installPrinterProvider(previous_);
}

std::unique_ptr<PrinterDevice> PdfPrinterProvider::choosePrinter(QWidget*, const std::string&) {
    return MakePdfPrinter(path_);
}

bool PrintTopicsToPdf(const std::string& pdfPath, const std::string& title,
                      const std::string& header, const TopicSource& topics,
                      const std::vector<std::string>& topicNames, bool withContents) {
    QFile probe(QString::fromStdString(pdfPath));
    if (!probe.open(QIODevice::WriteOnly)) {
        ShowError(LoadMessage(kCannotOpenForWriting), kPdfKind, pdfPath);
        return false;
    }
    probe.close();
    const PdfPrinterProvider pdf(pdfPath);
    const bool printed = PrintTopicList(nullptr, title, header, topics, topicNames, withContents);
    if (probe.size() == 0)
        probe.remove(); // nothing was written: leave no empty file
    return printed;
}

} // namespace lfb
