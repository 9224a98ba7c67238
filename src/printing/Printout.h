#pragma once
// One printout: the user picks a printer, the job lays out plain text line by line in a
// fixed-pitch font with header, rules, footer and page numbers, breaks long lines at spaces,
// starts pages as they fill, and collects the entries of a table of contents.
#include "platform/PrinterDevice.h"
#include "printing/Contents.h"
#include "printing/PageGeometry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace lfb {

inline constexpr std::size_t kPrintTitleLimit = 80;
inline constexpr std::size_t kDocumentNameLimit = 31;
inline constexpr std::size_t kHeaderFooterLimit = 79;
inline constexpr std::size_t kRuleLimit = 255;
inline constexpr const char* kPrintFontFace = "Courier New";
inline constexpr int kPrintFontPoints = 12;

class TPrintout {
public:
    TPrintout(QWidget* owner, const std::string& title, int contentsCapacity);
    virtual ~TPrintout();
    TPrintout(const TPrintout&) = delete;
    TPrintout& operator=(const TPrintout&) = delete;

    // Runs the Print dialog and opens the document and its first page; false: nothing will
    // be printed and the caller deletes the job.
    bool Start();
    // Prints the last footer and ends the document (the destructor does it too); true when
    // the document went to the printer whole. Nothing more can be printed afterwards.
    bool End();

    // Where printing to a file goes by default (the notebook's folder); empty: the current one.
    void SetOutputFolder(const std::string& folder) { outputFolder_ = folder; }
    void SetHeader(const std::string& text);
    void SetFooter(const std::string& text);
    void SetBoldNext() { boldNext_ = true; }
    // What every text of the printout (title, header, lines) is in; set before Start. The
    // title's and the job's name's limits count its characters.
    void SetTextEncoding(TextEncoding encoding);

    // false after a cancel or when a page could not be begun or ended.
    bool PrintLine(std::string_view text);
    bool PrintCentred(std::string_view text);
    bool SkipLines(int count);
    bool EnsureRoom(int count);
    bool NewPage();

    // The table of contents (Contents.cpp).
    void AddContentsEntry(const std::string& topicName);
    void PrintContents();

    // Registered with the printer for the job: keeps the application answering while pages
    // spool; false once the user cancelled.
    static bool AbortProc(PrinterDevice& printer, int spoolCode);

    // A job is between Start and its end; no second one may start then.
    static bool JobRunning();

    bool failed() const { return failed_; }
    bool printing() const { return printerDC_ != nullptr; }
    const std::string& title() const { return title_; }
    const std::string& documentName() const { return documentName_; }
    const std::string& rule() const { return rule_; }
    const PageGeometry& geometry() const { return geometry_; }
    int lineHeight() const { return lineHeight_; }
    int pageNumber() const { return pageNumber_; }
    int y() const { return y_; }
    int contentsCount() const { return contentsCount_; }
    const std::vector<ContentsEntry>& contents() const { return contents_; }

private:
    bool fits(int width) const;
    // The printed line of a contents entry (Contents.cpp).
    std::string contentsLine(const ContentsEntry& entry) const;
    bool printBroken(std::string_view text, PrinterDevice::FontHandle lineFont);
    // How much of `word`, which does not fit on a line, fits on one: at least its first
    // character, cut where the printer allows a word to be parted.
    std::size_t fittingStart(std::string_view word) const;
    bool drawPiece(std::string_view piece, PrinterDevice::FontHandle lineFont);
    void printHeader();
    void printFooter();
    void buildRule();
    void abandonStart(bool documentBegun, bool statusShown);
    bool endDocument();
    bool spoolOk(int result, bool pageBegin = false);

    std::vector<ContentsEntry> contents_;
    int contentsCapacity_ = 0;
    int contentsCount_ = 0;
    bool failed_ = false;
    std::string givenTitle_;
    std::string title_;
    std::string documentName_;
    std::string footerText_;
    std::string headerText_;
    std::string outputFolder_;
    std::string rule_;
    bool boldNext_ = false;
    TextEncoding encoding_ = TextEncoding::Windows1252;
    std::unique_ptr<PrinterDevice> printerDC_;
    PrinterDevice::FontHandle normalFont_ = 0;
    PrinterDevice::FontHandle boldFont_ = 0;
    int x_ = 0, y_ = 0;
    int lineHeight_ = 0;
    int pageNumber_ = 1;
    bool romanNumbers_ = false;
    PageGeometry geometry_;
    QWidget* owner_ = nullptr;
    bool textOnly_ = false;
    bool spoolFailed_ = false; // a document or page call failed: the document is lost
    bool frameDisabled_ = false;
    bool handingOver_ = false; // the status line says the document goes to the spooler
};

} // namespace lfb
