#pragma once
// Printing straight into a PDF file, without a Print dialog: for the command-line tool and
// for anything else that must print where no printer is.
#include "platform/PrinterDevice.h"
#include "platform/TextEncoding.h"

#include <QPageLayout>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lfb {

class TopicSource;

// The name the printer line shows for a PDF file.
inline constexpr const char* kPdfDeviceName = "PDF";

struct PdfPageSettings {
    std::optional<QPageLayout> layout; // none: A4
    int resolution = 1200;             // dots per inch
    std::string deviceName = kPdfDeviceName;
    TextEncoding encoding = TextEncoding::Windows1252; // of the texts printed
};

// A printer that writes the PDF file `path` through a temporary file, which replaces `path`
// only when the document is complete (a link planted at `path` is replaced, not followed).
// Nothing, with message 27 shown, when the temporary file cannot be made.
std::unique_ptr<PrinterDevice> MakePdfPrinter(const std::string& path,
                                              const PdfPageSettings& page = {});

// Hands out PDF printers for `path` while installed (for its lifetime).
class PdfPrinterProvider final : public PrinterProvider {
public:
    explicit PdfPrinterProvider(std::string path, PdfPageSettings page = {});
    ~PdfPrinterProvider() override;
    std::unique_ptr<PrinterDevice> choosePrinter(QWidget* owner,
                                                 const PrintRequest& request) override;

private:
    std::string path_;
    PdfPageSettings page_;
    PrinterProvider* previous_;
};

// Prints the named topics with their table of contents into the PDF file `pdfPath`, as
// Print All Topics does; every text (title, names, topics) is in `encoding`, the notebook's.
// Needs a QGuiApplication. True when the whole printout was written.
bool PrintTopicsToPdf(const std::string& pdfPath, const std::string& title,
                      const std::string& header, const TopicSource& topics,
                      const std::vector<std::string>& topicNames, bool withContents = true,
                      TextEncoding encoding = TextEncoding::Windows1252);

} // namespace lfb
