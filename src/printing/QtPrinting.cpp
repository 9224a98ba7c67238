#include "printing/QtPrinting.h"

#include "platform/Ui.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/DialogUnits.h"
#include "printing/PainterPrinterDevice.h"
#include "printing/PdfPrinting.h"
#include "printing/PrintStatusDialog.h"
#include "messages/Messages.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

namespace lfb {
namespace {

// What the printer line calls Qt's own PDF printer.
constexpr const char* kPrintToFileName = "Print to File (PDF)";
constexpr int kStatusLeft = 45; // dialog units from the owner window's corner
constexpr int kStatusTop = 32;

class QPrinterDevice final : public PainterPrinterDevice {
public:
    QPrinterDevice(std::unique_ptr<QPrinter> printer, std::string name, std::string port)
        : PainterPrinterDevice(*printer, std::move(name), std::move(port)),
          printer_(std::move(printer)) {}

protected:
    void nameDocument(const std::string& documentName) override {
        printer_->setDocName(AnsiToQString(documentName));
    }

private:
    std::unique_ptr<QPrinter> printer_;
};

// The device name and port the status dialog shows for a printer, as the program's text.
std::pair<std::string, std::string> NameAndPort(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return {kPrintToFileName, QStringToAnsi(printer.outputFileName())};
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.printerName());
    const QString name = info.description().isEmpty() ? printer.printerName() : info.description();
    return {QStringToAnsi(name), QStringToAnsi(printer.printerName())};
}

QPointer<TPrintStatusDialog> runningDialog;

class QtPrintStatusView final : public PrintStatusView {
public:
    explicit QtPrintStatusView(QWidget* parent) : dialog_(new TPrintStatusDialog(parent)) {
        runningDialog = dialog_;
        place(parent);
        dialog_->show();
        dialog_->setEnabled(true); // stays usable while the frame is disabled
    }
    ~QtPrintStatusView() override {
        if (dialog_) {
            dialog_->closeForJob();
            delete dialog_;
        }
    }
    void setPageLine(const std::string& text) override {
        if (dialog_)
            dialog_->setPageLine(AnsiToQString(text));
    }
    void setPrinterLine(const std::string& text) override {
        if (dialog_)
            dialog_->setPrinterLine(AnsiToQString(text));
    }
    void pumpEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }

private:
    void place(QWidget* parent) {
        if (parent) {
            const DialogUnits du = DialogUnits::ForTemplates(parent->font());
            dialog_->move(parent->mapToGlobal(QPoint(du.x(kStatusLeft), du.y(kStatusTop))));
        } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = dialog_->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            dialog_->move(frame.topLeft());
        }
    }

    QPointer<TPrintStatusDialog> dialog_;
};

} // namespace

std::unique_ptr<PrinterDevice> MakeQPrinterDevice(std::unique_ptr<QPrinter> printer) {
    // Qt's PDF printer would write the chosen file in place: the PDF device writes it as every
    // other replaced file is written, on the page the dialog set.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        return MakePdfPrinter(QStringToPath(printer->outputFileName()),
                              {.layout = printer->pageLayout(),
                               .resolution = printer->resolution(),
                               .deviceName = kPrintToFileName});
    auto [name, port] = NameAndPort(*printer);
    return std::make_unique<QPrinterDevice>(std::move(printer), std::move(name), std::move(port));
}

std::unique_ptr<PrinterDevice> QtPrinterProvider::choosePrinter(QWidget* owner,
                                                                const std::string& documentName) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(AnsiToQString(documentName)); // the dialog's suggested file name
    QPrintDialog dialog(printer.get(), owner);
    // Print to file stays on: it is how Qt offers its PDF printer.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
    if (ui().runDialog(&dialog) != QDialog::Accepted)
        return nullptr;
    return MakeQPrinterDevice(std::move(printer));
}

std::unique_ptr<PrintStatusView> QtPrintStatusFactory::create(QWidget* owner) {
    QWidget* parent = owner ? owner->window() : ErrorOwner;
    return std::make_unique<QtPrintStatusView>(parent);
}

TPrintStatusDialog* RunningPrintStatusDialog() {
    return runningDialog.data();
}

QtPrinting::QtPrinting()
    : previousProvider_(installPrinterProvider(&provider_)),
      previousStatus_(installPrintStatusFactory(&status_)) {}

QtPrinting::~QtPrinting() {
    installPrinterProvider(previousProvider_);
    installPrintStatusFactory(previousStatus_);
}

} // namespace lfb
