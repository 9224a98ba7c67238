#pragma once
// The seam to the printer: a print job draws on a PrinterDevice, which it asks the installed
// PrinterProvider for after the user picked a printer. All positions are device dots, y grows
// downwards, and a text is drawn with the top of its character cell at the given y.
#include "platform/TextEncoding.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace lfb {

// Results of the document and page calls: negative (begin page: 0 or less) means failure.
namespace spool {
constexpr int Ok = 1;
constexpr int GeneralError = -1;
constexpr int CanceledFromProgram = -2;
constexpr int CanceledFromPrintManager = -3;
constexpr int OutOfDisk = -4;
constexpr int OutOfMemory = -5;
} // namespace spool

// What a device is doing when it asks the abort procedure whether to go on.
namespace abortcode {
constexpr int Spooling = 0;    // a page was made
constexpr int HandingOver = 1; // the finished document is going to the spooler
} // namespace abortcode

// Font weights as the program asks for them.
namespace weight {
constexpr int Normal = 400;
constexpr int Bold = 700;
} // namespace weight

struct FontSpec {
    std::string face;
    int height = 0; // device dots; negative: the character height, positive: the cell height
    int weight = weight::Normal;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

struct TextMetrics {
    int height = 0;          // character cell height (ascent + descent)
    int externalLeading = 0; // extra space the font wants between lines
    int averageCharWidth = 0;
};

struct DeviceRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const DeviceRect&) const = default;
};

enum class TextAlign { Left, Right };

// Called by the device while it spools a page or hands the document over (with one of the
// abortcode values); false abandons the document.
using AbortProcedure = std::function<bool(int spoolCode)>;

class PrinterDevice {
public:
    using FontHandle = int; // 0 is no font

    virtual ~PrinterDevice() = default;

    // Dots per inch and the printable area in dots.
    virtual int dotsPerInchX() const = 0;
    virtual int dotsPerInchY() const = 0;
    virtual int printableWidth() const = 0;
    virtual int printableHeight() const = 0;
    // The printer as the user knows it, and where its output goes.
    virtual std::string deviceName() const = 0;
    virtual std::string portName() const = 0;

    virtual FontHandle createFont(const FontSpec& spec) = 0;
    virtual void selectFont(FontHandle font) = 0;
    virtual void deleteFont(FontHandle font) = 0;
    // Of the selected font.
    virtual TextMetrics textMetrics() const = 0;

    // Widths in the selected font; the tabbed forms expand tabs at the default stops, every
    // eight average character widths from the text's start.
    virtual int textExtent(std::string_view text) const = 0;
    virtual int tabbedTextExtent(std::string_view text) const = 0;
    // Tabs expanded with the stops counted from tabOrigin.
    virtual void tabbedTextOut(int x, int y, std::string_view text, int tabOrigin) = 0;
    // Right alignment puts the text's right end at x.
    virtual void textOut(int x, int y, std::string_view text, TextAlign align) = 0;
    // Centred between the rectangle's sides at its top; '&' is an ordinary character.
    virtual void drawCentred(const DeviceRect& rect, std::string_view text) = 0;
    // Where a word too wide for a line may be parted: the greatest cut <= maxBytes, which is
    // a boundary between characters. A device that knows the scripts keeps a letter with its
    // marks and an emoji sequence whole (0 when the first such character is longer).
    virtual std::size_t wordCut(std::string_view text, std::size_t maxBytes) const {
        (void)text;
        return maxBytes;
    }

    virtual int startDoc(const std::string& documentName) = 0;
    virtual int startPage() = 0;
    virtual int endPage() = 0;
    virtual int endDoc() = 0;
    // Abandons the document: nothing more of it comes out.
    virtual void abortDoc() = 0;
    // false when the device cannot take the procedure.
    virtual bool setAbortProc(AbortProcedure procedure) = 0;
    // Why the last document call failed, in the spooler's words; empty when it gave none.
    virtual std::string failureReason() const { return {}; }
    // Why the document that ended well does not print yet (it waits in a stopped queue, or is
    // held), as a sentence for the user; empty when it goes its way.
    virtual std::string waitingReason() const { return {}; }
    // What the texts given from now on are in; Windows-1252 until told otherwise. A device
    // that can draw only Windows-1252 may ignore it.
    virtual void setTextEncoding(TextEncoding encoding) { (void)encoding; }
};

// What a job is, for the dialog that picks its printer.
struct PrintRequest {
    std::string documentName; // what the spooler will call the job
    std::string title;        // the printout's title
    std::string folder;       // where printing to a file goes by default; empty: the current one
    TextEncoding encoding = TextEncoding::Windows1252; // of the name and the title
};

// Hands out the printer the user picks (the Print dialog, owned by `owner`).
class PrinterProvider {
public:
    virtual ~PrinterProvider() = default;
    // The chosen printer, or nullptr when the user cancelled (or when the printer cannot be
    // had, which the provider has reported).
    virtual std::unique_ptr<PrinterDevice> choosePrinter(QWidget* owner,
                                                         const PrintRequest& request) = 0;
};

// The installed provider. Until one is installed, a provider that offers no printer (as if
// the user cancelled every Print dialog).
PrinterProvider& printerProvider();
// Installs `provider` (not owned) and returns the previous one; nullptr restores the default.
PrinterProvider* installPrinterProvider(PrinterProvider* provider);

// Tab expansion shared by the devices: one run of text between tabs and where it starts.
struct TabRun {
    std::string_view text;
    int offset = 0; // from the tab origin
};
inline constexpr int kDefaultTabColumns = 8;
// Splits `text` at tabs; a tab moves to the next multiple of eight average character widths
// from the origin. The text itself begins `start` dots after the origin.
std::vector<TabRun> LayoutTabs(std::string_view text, int averageCharWidth,
                               const std::function<int(std::string_view)>& measure, int start = 0);
// Width of `text` with its tabs expanded.
int TabbedExtent(std::string_view text, int averageCharWidth,
                 const std::function<int(std::string_view)>& measure);

} // namespace lfb
