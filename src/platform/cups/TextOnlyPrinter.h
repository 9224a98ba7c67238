#pragma once
// A printer for text-only queues: the job's pages are laid out on a grid of characters (ten
// to the inch, six lines to the inch, the queue's paper) and go to the spooler as plain text,
// one line per printed line and a form feed between pages. The spooler's text-only driver
// is told to print the lines as they are (no margins, no page breaks of its own) in the
// queue's character set, or in Windows-1252 where the queue keeps its plain ASCII default.
// Pages go to a temporary file as they are made; the job reaches the spooler only when the
// document ends.
#include "platform/PrinterDevice.h"
#include "platform/cups/CupsJob.h"
#include "platform/cups/CupsQueue.h"

#include <cstdio>
#include <string>
#include <vector>

namespace lfb::cups {

inline constexpr int kTextColumnsPerInch = 10;
inline constexpr int kTextLinesPerInch = 6;
// Device dots per inch: a character is six dots wide and a line ten dots high.
inline constexpr int kTextDotsPerInch = 60;
// What the text-only driver converts to when the queue keeps its default.
inline constexpr const char* kTextFallbackEncoding = "WINDOWS-1252";

class TextOnlyPrinter final : public PrinterDevice {
public:
    // `encoding` is the queue's configured character set ("" or "ASCII": its default);
    // `options` are job options chosen for the job (copies and the like).
    TextOnlyPrinter(Queue queue, std::string encoding,
                    std::vector<std::pair<std::string, std::string>> options = {});
    ~TextOnlyPrinter() override;

    int dotsPerInchX() const override { return kTextDotsPerInch; }
    int dotsPerInchY() const override { return kTextDotsPerInch; }
    int printableWidth() const override;
    int printableHeight() const override;
    std::string deviceName() const override { return DisplayName(queue_); }
    std::string portName() const override { return queue_.deviceUri; }

    FontHandle createFont(const FontSpec&) override { return nextFont_++; }
    void selectFont(FontHandle) override {}
    void deleteFont(FontHandle) override {}
    TextMetrics textMetrics() const override;

    int textExtent(std::string_view text) const override;
    int tabbedTextExtent(std::string_view text) const override;
    void tabbedTextOut(int x, int y, std::string_view text, int tabOrigin) override;
    void textOut(int x, int y, std::string_view text, TextAlign align) override;
    void drawCentred(const DeviceRect& rect, std::string_view text) override;

    int startDoc(const std::string& documentName) override;
    int startPage() override;
    int endPage() override;
    int endDoc() override;
    void abortDoc() override;
    bool setAbortProc(AbortProcedure procedure) override;
    // One character is one column, in either encoding.
    void setTextEncoding(TextEncoding encoding) override { textEncoding_ = encoding; }

    // Why the last document failed, in the spooler's words.
    std::string failureReason() const override { return failure_; }
    std::string waitingReason() const override { return waiting_; }

    int columns() const { return columns_; }
    int lines() const { return lines_; }
    // The character set the text reaches the printer in.
    const std::string& printerEncoding() const { return encoding_; }

private:
    static constexpr int kCharDots = kTextDotsPerInch / kTextColumnsPerInch;
    static constexpr int kLineDots = kTextDotsPerInch / kTextLinesPerInch;

    // The characters of a text in the job's encoding (bytes that are not UTF-8: U+FFFD).
    std::u32string characters(std::string_view text) const;
    void put(int x, int y, std::string_view text);
    bool writePage();
    char32_t printable(char32_t c);

    Queue queue_;
    std::string encoding_;
    bool encodingAsked_ = false; // the queue kept its default: the job asks for encoding_
    std::vector<std::pair<std::string, std::string>> options_;
    int columns_ = 0, lines_ = 0;
    FontHandle nextFont_ = 1;
    std::string title_;
    std::FILE* spool_ = nullptr; // the pages so far, as UTF-8
    bool pageOpen_ = false;
    int pagesWritten_ = 0;
    TextEncoding textEncoding_ = TextEncoding::Windows1252;
    std::vector<std::u32string> page_;
    std::vector<std::pair<char32_t, bool>> known_; // characters the printer's set has or not
    AbortProcedure abortProc_;
    std::string failure_;
    std::string waiting_;
};

} // namespace lfb::cups
