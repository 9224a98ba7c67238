/*
 * Prints on a grid of character cells instead of a drawing surface. Text placed in dots lands in
 * the cells of page_, endPage() appends the page as UTF-8 lines to a temporary file, and endDoc()
 * hands that file to SubmitJob as one plain-text job. The calls must come as startDoc, startPage,
 * drawing, endPage, endDoc; text drawn with no page open is dropped. abortDoc() is the common
 * clean-up, used on failure, after the hand-over, before a new document and on destruction.
 */
#include "platform/cups/TextOnlyPrinter.h"

#include "platform/Cp1252.h"

#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace lfb::cups {
namespace {

// An empty name, which TextEncodingOf gives when the queue names no set, counts as ASCII too.
bool IsPlainAscii(const std::string& encoding) {
    return encoding.empty() || strcasecmp(encoding.c_str(), "ASCII") == 0 ||
           strcasecmp(encoding.c_str(), "US-ASCII") == 0;
}

// True when the character set has the character (the driver drops the whole job on one it
// has not).
bool Representable(const std::string& encoding, char16_t c) {
    const iconv_t cd = iconv_open(encoding.c_str(), "UTF-8");
    // With a set iconv does not know, only ASCII is taken as present. printable() asks only about
    // characters from U+0080 up, so all of those print as '?'.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return c < 0x80;
    std::string in;
    AppendUtf8(in, c);
    char out[8];
    char* inPtr = in.data();
    char* outPtr = out;
    std::size_t inLeft = in.size(), outLeft = sizeof out;
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    return ok;
}

// Rounds to the nearest dot. The constructor divides the result by the cell size, so a value cut
// to just under a whole number of cells would cost a column or a line.
int Dots(double points) {
    return static_cast<int>(std::floor(points * kTextDotsPerInch / 72.0 + 0.5));
}

} // namespace

TextOnlyPrinter::TextOnlyPrinter(Queue queue, std::string encoding,
                                 std::vector<std::pair<std::string, std::string>> options)
    : queue_(std::move(queue)), encoding_(std::move(encoding)), options_(std::move(options)) {
    // Plain ASCII is replaced by the fallback set, and encodingAsked_ makes endDoc() request that
    // set with the job, since the queue is not set to it by itself.
    if (IsPlainAscii(encoding_)) {
        encoding_ = kTextFallbackEncoding;
        encodingAsked_ = true;
    }
    // The whole sheet: a text printer has no unprintable edge of its own.
    columns_ = std::max(1, Dots(queue_.paper.widthPoints) / kCharDots);
    // A part of a cell left over at the edge is dropped, but at least one line (and one column)
    // remains however small the sheet, so the grid is never empty.
    lines_ = std::max(1, Dots(queue_.paper.heightPoints) / kLineDots);
}

TextOnlyPrinter::~TextOnlyPrinter() {
    abortDoc();
}

int TextOnlyPrinter::printableWidth() const {
    return columns_ * kCharDots;
}
int TextOnlyPrinter::printableHeight() const {
    return lines_ * kLineDots;
}

TextMetrics TextOnlyPrinter::textMetrics() const {
    return {kLineDots, 0, kCharDots};
}

std::u32string TextOnlyPrinter::characters(std::string_view text) const {
    std::u32string out;
    out.reserve(text.size());
    if (textEncoding_ == TextEncoding::Windows1252) {
        for (const char byte : text)
            out += AnsiToUnicode(static_cast<unsigned char>(byte));
        return out;
    }
    // A byte that starts no valid character becomes U+FFFD and is stepped over alone, so the loop
    // moves on with broken input and later characters are still found.
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character c = DecodeUtf8At(text, at);
        out += c.length ? c.character : U'\uFFFD';
        at += c.length ? c.length : 1;
    }
    return out;
}

// Width is the number of characters times the cell width. In Windows-1252 one byte is one
// character, so nothing needs decoding.
int TextOnlyPrinter::textExtent(std::string_view text) const {
    const std::size_t count = textEncoding_ == TextEncoding::Windows1252
                                  ? text.size()
                                  : characters(text).size();
    return static_cast<int>(count) * kCharDots;
}

int TextOnlyPrinter::tabbedTextExtent(std::string_view text) const {
    return TabbedExtent(text, kCharDots, [this](std::string_view run) { return textExtent(run); });
}

char32_t TextOnlyPrinter::printable(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c > 0xFFFF)
        return U'?'; // control characters would steer the printer; 8-bit sets end at U+FFFF
    if (c < 0x80)
        return c;
    // known_ keeps the answer for each character already tested, so a converter is opened once per
    // distinct character. The limit of U+FFFF above keeps the cast to char16_t lossless.
    const auto it = std::find_if(known_.begin(), known_.end(),
                                 [c](const auto& known) { return known.first == c; });
    const bool has =
        it != known_.end()
            ? it->second
            : known_.emplace_back(c, Representable(encoding_, static_cast<char16_t>(c))).second;
    return has ? c : U'?';
}

// Writes text into the cells of the row that holds y. Text beyond the grid is cut, not wrapped,
// and a later text replaces what an earlier one put in the same cells.
void TextOnlyPrinter::put(int x, int y, std::string_view text) {
    if (!pageOpen_ || y < 0)
        return;
    const int row = y / kLineDots;
    if (row >= lines_)
        return;
    if (static_cast<int>(page_.size()) <= row)
        page_.resize(static_cast<std::size_t>(row) + 1);
    std::u32string& line = page_[static_cast<std::size_t>(row)];
    // Left of the sheet the column is rounded away from zero: x = -1 gives column -1, where plain
    // division would give 0 and move a cut-off character onto the page.
    int column = x < 0 ? -((-x + kCharDots - 1) / kCharDots) : x / kCharDots;
    for (const char32_t c : characters(text)) {
        if (column >= columns_)
            break; // the printer's right edge cuts the line
        if (column >= 0) {
            // Cells skipped between the line's end and this column are filled with spaces, which
            // keeps index and column equal.
            if (static_cast<int>(line.size()) <= column)
                line.resize(static_cast<std::size_t>(column) + 1, U' ');
            line[static_cast<std::size_t>(column)] = printable(c);
        }
        ++column;
    }
}

void TextOnlyPrinter::tabbedTextOut(int x, int y, std::string_view text, int tabOrigin) {
    // Tab stops are counted from tabOrigin, so the start goes in relative to it and each run's
    // offset is added back to it.
    for (const TabRun& run : LayoutTabs(text, kCharDots,
                                        [this](std::string_view r) { return textExtent(r); },
                                        x - tabOrigin))
        put(tabOrigin + run.offset, y, run.text);
}

void TextOnlyPrinter::textOut(int x, int y, std::string_view text, TextAlign align) {
    put(align == TextAlign::Right ? x - textExtent(text) : x, y, text);
}

void TextOnlyPrinter::drawCentred(const DeviceRect& rect, std::string_view text) {
    // Trailing line ends would count as cells and shift the text left. In a rect ten cells wide,
    // four characters start three cells in.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    put(rect.left + (rect.right - rect.left - textExtent(text)) / 2, rect.top, text);
}

int TextOnlyPrinter::startDoc(const std::string& documentName) {
    // An unfinished document is dropped, not submitted, when a new one starts.
    abortDoc();
    failure_.clear();
    // The title becomes the job's name, which is handed on in UTF-8 whichever encoding the
    // notebook uses.
    title_ = textEncoding_ == TextEncoding::Utf8 ? documentName : AnsiToUtf8(documentName);
    spool_ = std::tmpfile();
    if (!spool_) {
        failure_ = "no temporary file for the pages";
        return spool::OutOfDisk;
    }
    pagesWritten_ = 0;
    return spool::Ok;
}

int TextOnlyPrinter::startPage() {
    if (!spool_ || pageOpen_)
        return 0;
    page_.clear();
    pageOpen_ = true;
    return spool::Ok;
}

bool TextOnlyPrinter::writePage() {
    std::string text;
    // The form feed goes before each page but the first, so it separates pages and none follows
    // the last.
    if (pagesWritten_ > 0)
        text += '\f';
    // Only rows up to the lowest one written exist in page_, so the blank rest of a page is not
    // sent; trailing spaces go too.
    for (std::u32string& line : page_) {
        while (!line.empty() && line.back() == U' ')
            line.pop_back();
        for (const char32_t c : line) // printable() left only characters below U+10000
            AppendUtf8(text, static_cast<char16_t>(c));
        text += '\n';
    }
    ++pagesWritten_;
    return std::fwrite(text.data(), 1, text.size(), spool_) == text.size();
}

int TextOnlyPrinter::endPage() {
    if (!pageOpen_)
        return spool::GeneralError;
    pageOpen_ = false;
    if (!writePage()) {
        failure_ = "the pages cannot be kept (disk full?)";
        abortDoc();
        return spool::OutOfDisk;
    }
    // The abort procedure is asked after each page is stored; its refusal discards the whole
    // document, including the pages before.
    if (abortProc_ && !abortProc_(abortcode::Spooling)) {
        abortDoc();
        return spool::CanceledFromProgram;
    }
    return spool::Ok;
}

int TextOnlyPrinter::endDoc() {
    if (!spool_ || pageOpen_)
        return spool::GeneralError;
    // SubmitJob reads through the descriptor and does not see what stdio still buffers, so the
    // pages must be flushed first.
    if (std::fflush(spool_) != 0) {
        failure_ = "the pages cannot be kept (disk full?)";
        abortDoc();
        return spool::OutOfDisk;
    }
    // The lines as they are: the driver adds no margins and makes no pages of its own.
    JobRequest request{queue_.name, title_, kTextFormat, options_};
    const std::string columns = std::to_string(columns_), lines = std::to_string(lines_);
    // These come after the caller's options, and cupsAddOption replaces an earlier value of the
    // same name, so a caller's "page-width" gives way to the grid's own.
    for (const auto& [name, value] :
         {std::pair<const char*, std::string>{"page-width", columns}, {"page-height", lines},
          {"page-left", "0"}, {"page-right", "0"}, {"page-top", "0"}, {"page-bottom", "0"},
          {"OverlongLines", "Truncate"}, {"Pagination", "True"}, {"SendFF", "True"}})
        request.options.emplace_back(name, value);
    if (encodingAsked_)
        request.options.emplace_back("PrinterEncoding", encoding_);
    // Asked before each chunk and once more at the end; false withdraws the job. Without an abort
    // procedure the hand-over runs through.
    const JobResult result = SubmitJob(request, fileno(spool_), [this] {
        return !abortProc_ || abortProc_(abortcode::HandingOver);
    });
    // The hand-over is finished whatever its outcome, so the temporary file can go now.
    abortDoc();
    // Set for each outcome, so a notice from an earlier job does not linger.
    waiting_ = result.waiting;
    switch (result.outcome) {
    case JobResult::Outcome::Accepted:
        return spool::Ok;
    case JobResult::Outcome::Withdrawn:
        return spool::CanceledFromProgram;
    case JobResult::Outcome::Failed:
        break;
    }
    failure_ = result.reason;
    return spool::GeneralError;
}

// May be called with nothing open. It leaves failure_ alone, so a reason set just before the call
// outlasts it.
void TextOnlyPrinter::abortDoc() {
    if (spool_)
        std::fclose(spool_); // a temporary file: it goes with its last handle
    spool_ = nullptr;
    pageOpen_ = false;
    page_.clear();
}

bool TextOnlyPrinter::setAbortProc(AbortProcedure procedure) {
    abortProc_ = std::move(procedure);
    return true;
}

} // namespace lfb::cups
