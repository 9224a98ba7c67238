#include "printing/QtPrinting.h"

#include "platform/Ui.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/DialogUnits.h"
#include "printing/PdfPrinting.h"
#include "printing/PrintStatusDialog.h"
#include "printing/QueuePrinting.h"
#include "messages/Messages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPrintEngine>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace lfb {
namespace {

// What the printer line calls Qt's own PDF printer.
constexpr const char* kPrintToFileName = "Print to File (PDF)";
constexpr int kStatusLeft = 45; // dialog units from the owner window's corner
constexpr int kStatusTop = 32;

// The dialog offers page ranges and a page set on its own whenever the spooler could pick
// pages: the printouts have no page choice, so those controls go where they are never shown
// (the dialog turns them visible again whenever the printer changes).
void HidePageChoice(QPrintDialog& dialog) {
    auto* hidden = new QWidget(&dialog);
    hidden->hide();
    for (const char* name : {"gbPrintRange", "pageSetLabel", "pageSetCombo"})
        if (auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(name)))
            widget->setParent(hidden);
}

// "Print to File (PDF)" suggests the title's file name in the job's folder.
QString SuggestedPdfFile(const PrintRequest& request) {
    const QString title = StoredTextToQString(request.title, request.encoding);
    const QString baseName = QFileInfo(title).completeBaseName().isEmpty()
                                 ? QFileInfo(title).fileName()
                                 : QFileInfo(title).completeBaseName();
    const QString folder = request.folder.empty() ? QDir::currentPath()
                                                  : PathToQString(request.folder);
    return QDir(folder).absoluteFilePath((baseName.isEmpty() ? QStringLiteral("print") : baseName) +
                                         QStringLiteral(".pdf"));
}

void SuggestOutputFile(QPrintDialog& dialog, const PrintRequest& request) {
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
        name->setText(SuggestedPdfFile(request));
}

// Qt's dialog keeps its printer list and file field narrow, which cuts "Print to File (PDF)"
// and a queue's name to a few letters, and the file to its end: both show whole, the dialog
// growing for them (the file up to half the screen).
void ShowNamesWhole(QPrintDialog& dialog) {
    // The list is filled as the dialog shows, and the layout then gives it less than it asks
    // for: once the dialog is up, its request becomes its minimum and the dialog grows.
    if (auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"))) {
        printers->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        QTimer::singleShot(0, printers,
                           [printers] { printers->setMinimumWidth(printers->sizeHint().width()); });
    }
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
        const QScreen* screen = dialog.screen();
        const int most = screen ? screen->availableGeometry().width() / 2 : 640;
        const int text = name->fontMetrics().horizontalAdvance(name->text()) +
                         name->fontMetrics().averageCharWidth() * 2;
        name->setMinimumWidth(std::min(text, most));
    }
}

// What the dialog chose beyond the paper: copies, sides and the driver's own options, as
// the spooler's job options.
std::vector<std::pair<std::string, std::string>> JobOptions(QPrinter& printer) {
    std::vector<std::pair<std::string, std::string>> options;
    options.emplace_back("media", QStringToUtf8(printer.pageLayout().pageSize().key()));
    if (printer.copyCount() > 1) {
        options.emplace_back("copies", std::to_string(printer.copyCount()));
        options.emplace_back("Collate", printer.collateCopies() ? "True" : "False");
    }
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", printer.pageLayout().orientation() == QPageLayout::Portrait
                                          ? "two-sided-long-edge"
                                          : "two-sided-short-edge");
        break;
    }
    // The driver's options of the dialog's Properties, kept by Qt's CUPS engine as
    // name, value, name, value, ...
    constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    const QStringList pairs = printer.printEngine()->property(kCupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        if (pairs[i] != QLatin1String("page-ranges") && pairs[i] != QLatin1String("page-set"))
            options.emplace_back(QStringToUtf8(pairs[i]), QStringToUtf8(pairs[i + 1]));
    return options;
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
            dialog_->setPageLine(MessageToQString(text));
    }
    void setPrinterLine(const std::string& text) override {
        if (dialog_)
            dialog_->setPrinterLine(MessageToQString(text));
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

std::unique_ptr<PrinterDevice> QtPrinterProvider::choosePrinter(QWidget* owner,
                                                                const PrintRequest& request) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(StoredTextToQString(request.documentName, request.encoding));
    QPrintDialog dialog(printer.get(), owner);
    // Print to file stays on: it is how Qt offers its PDF printer.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
    HidePageChoice(dialog);
    SuggestOutputFile(dialog, request);
    ShowNamesWhole(dialog);
    if (ui().runDialog(&dialog) != QDialog::Accepted)
        return nullptr;
    // Qt's PDF printer would write the chosen file in place: the PDF device writes it as every
    // other replaced file is written, on the page the dialog set.
    if (printer->outputFormat() == QPrinter::PdfFormat)
        return MakePdfPrinter(QStringToPath(printer->outputFileName()),
                              {.layout = printer->pageLayout(),
                               .resolution = printer->resolution(),
                               .deviceName = kPrintToFileName});
    // A queue: painted into a PDF (or laid out as text) and handed to the spooler at the end.
    return MakeQueuePrinter(QStringToUtf8(printer->printerName()),
                            {.layout = printer->pageLayout(),
                             .resolution = printer->resolution(),
                             .options = JobOptions(*printer)});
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
