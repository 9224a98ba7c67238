/*
 * Runs one print job from the choice of printer to the spooler and lays its text out downwards,
 * line by line. Start opens the document, the status window, the fonts and the first page in that
 * order, and a failure after the printer is chosen goes through abandonStart, which undoes the
 * steps already taken. The printing methods then move y_ down and turn the page through NewPage
 * when the next line would start below the last one. Results of the document and page calls pass
 * through spoolOk, whose spoolFailed_ mark makes endDocument abort the document. The running job
 * and the cancel flag are shared by all printouts, so only one job can run.
 */
#include "printing/Printout.h"

#include "printing/PrintMessages.h"
#include "printing/PrintStatus.h"
#include "messages/Messages.h"

#include <array>
#include <new>

namespace lfb {
namespace {

// Set by Start and cleared by End and abandonStart. It keeps a second job out and lets the static
// AbortProc reach the object that is printing.
TPrintout* runningJob = nullptr;

constexpr int kPointsPerInch = 72;

// a × b ÷ c rounded to the nearest integer, as the platform's MulDiv does.
int MulDiv(int a, int b, int c) {
    // Widened before multiplying, so the product cannot overflow an int. Half the divisor is added
    // away from zero: 7 × 5 ÷ 2 gives (35 + 1) / 2 = 18, and with -7 it gives -18. The divisor
    // must be positive.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

// The first `limit` characters of `text`.
std::string Cut(const std::string& text, std::size_t limit, TextEncoding encoding) {
    return text.substr(0,
                       encoding == TextEncoding::Utf8 ? Utf8CharactersLength(text, limit) : limit);
}

} // namespace

const char* SpoolFailureText(int code) {
    static constexpr std::array<const char*, 5> kTexts = {"General Error", "Canceled from program",
                                                          "Canceled from Print Manager",
                                                          "Out of disk space", "Out of memory"};
    // Codes -1 to -5 pick entries 0 to 4, so -4 gives "Out of disk space"; any other code gets the
    // general text. The size is cast to int before it is negated because an unsigned value would
    // wrap.
    if (code >= -static_cast<int>(kTexts.size()) && code <= -1)
        return kTexts[-code - 1];
    return kTexts[0];
}

void ShowSpoolFailure(int code, const std::string& reason) {
    if (reason.empty())
        ShowError("%s", SpoolFailureText(code));
    else
        ShowError("%s: %s", SpoolFailureText(code), reason);
}

// No printer is touched here. A negative capacity counts as 0, and when the contents cannot be
// allocated the object still exists but failed_ makes Start refuse.
TPrintout::TPrintout(QWidget* owner, const std::string& title, int contentsCapacity)
    : contentsCapacity_(contentsCapacity > 0 ? contentsCapacity : 0), givenTitle_(title),
      owner_(owner) {
    SetTextEncoding(encoding_);
    if (!runningJob)
        PrintAborted = false; // a running job keeps its cancel
    try {
        contents_.resize(static_cast<std::size_t>(contentsCapacity_));
    } catch (const std::bad_alloc&) {
        failed_ = true;
        ShowError(LoadMessage(msg::NoMemory));
    }
}

TPrintout::~TPrintout() {
    End();
}

// Safe to call repeatedly: without a device it does nothing, so the destructor may follow an
// explicit End or a failed Start.
bool TPrintout::End() {
    if (!printerDC_)
        return false;
    // The order matters: the last footer still needs the fonts, and the waiting reason must be
    // read before the device is destroyed. The message box comes last, when the frame is enabled
    // again and no job is registered.
    const bool printed = endDocument();
    const std::string waiting = printed ? printerDC_->waitingReason() : std::string();
    printerDC_->deleteFont(normalFont_);
    printerDC_->deleteFont(boldFont_);
    normalFont_ = boldFont_ = 0;
    ClosePrintStatus();
    EnableFrame(true);
    frameDisabled_ = false;
    printerDC_.reset();
    runningJob = nullptr;
    // A job the spooler took but holds back has not failed; the user is told where it waits.
    if (!waiting.empty())
        InfoBox(owner_, kPrintBoxTitle, "%s", waiting);
    return printed;
}

bool TPrintout::JobRunning() {
    return runningJob != nullptr;
}

void TPrintout::SetTextEncoding(TextEncoding encoding) {
    encoding_ = encoding;
    // Cut from the title as given, not from the earlier title_, so a later change of encoding does
    // not start from an already shortened text. A title of 100 characters leaves 80 in title_ and
    // 31 in documentName_.
    title_ = Cut(givenTitle_, kPrintTitleLimit, encoding);
    documentName_ = Cut(title_, kDocumentNameLimit, encoding);
}

void TPrintout::SetHeader(const std::string& text) {
    // Cut by the encoding in force now; SetTextEncoding does not cut the header or footer again.
    headerText_ = Cut(text, kHeaderFooterLimit, encoding_);
}

void TPrintout::SetFooter(const std::string& text) {
    footerText_ = Cut(text, kHeaderFooterLimit, encoding_);
}

bool TPrintout::spoolOk(int result, bool pageBegin) {
    // Beginning a page must return more than 0, while for the other calls 0 is also a success.
    if (pageBegin ? result > 0 : result >= 0)
        return true;
    // The user's own cancel (here or in the print manager) needs no second word.
    const bool toldAlready = PrintAborted || result == spool::CanceledFromProgram ||
                             result == spool::CanceledFromPrintManager;
    // Only the first failure is reported, since the mark set below silences the later ones.
    if (!spoolFailed_ && !toldAlready)
        ShowSpoolFailure(result, printerDC_ ? printerDC_->failureReason() : std::string());
    spoolFailed_ = true;
    return false;
}

// The flags tell how far Start got: documentBegun is false only when startDoc itself failed, and
// statusShown is true only once the status window is open.
void TPrintout::abandonStart(bool documentBegun, bool statusShown) {
    if (documentBegun)
        printerDC_->abortDoc();
    printerDC_->deleteFont(normalFont_);
    printerDC_->deleteFont(boldFont_);
    normalFont_ = boldFont_ = 0;
    printerDC_.reset();
    if (statusShown)
        ClosePrintStatus();
    if (frameDisabled_)
        EnableFrame(true);
    frameDisabled_ = false;
    runningJob = nullptr;
}

bool TPrintout::Start() {
    if (failed_) {
        ShowError(LoadMessage(msg::NoMemory));
        return false;
    }
    if (runningJob || printerDC_)
        return false; // one job at a time, each started once
    // Claimed before the printer is chosen, because a dialog there can handle events and another
    // Start must already find the job taken.
    runningJob = this;
    PrintAborted = false;
    spoolFailed_ = false;

    printerDC_ =
        printerProvider().choosePrinter(owner_, {documentName_, title_, outputFolder_, encoding_});
    if (!printerDC_) {
        runningJob = nullptr; // the user cancelled: no message
        return false;
    }
    printerDC_->setTextEncoding(encoding_);
    if (!spoolOk(printerDC_->startDoc(documentName_))) {
        abandonStart(false, false);
        return false;
    }

    ClosePrintStatus();
    EnableFrame(false);
    frameDisabled_ = true;
    if (!OpenPrintStatus(owner_)) {
        ShowError(LoadMessage(msg::NoMemory));
        abandonStart(true, false);
        return false;
    }
    const std::string device = printerDC_->deviceName();
    CurrentPrintStatus()->setPageLine(LoadMessage(printmsg::NowPrintingPage, 1));
    CurrentPrintStatus()->setPrinterLine(device + kConnectedTo + printerDC_->portName());
    textOnly_ = IsTextOnlyPrinter(device);

    PrinterDevice* dc = printerDC_.get();
    if (!printerDC_->setAbortProc([dc](int code) { return AbortProc(*dc, code); })) {
        ShowError(LoadMessage(printmsg::AbortProcFailed));
        abandonStart(true, true);
        return false;
    }

    // At 600 dots per inch, 12 points give 12 × 600 ÷ 72 = 100, passed as -100.
    const int fontHeight = -MulDiv(kPrintFontPoints, printerDC_->dotsPerInchY(), kPointsPerInch);
    normalFont_ = printerDC_->createFont({kPrintFontFace, fontHeight, weight::Normal, false});
    boldFont_ = printerDC_->createFont({kPrintFontFace, fontHeight, weight::Bold, true});
    printerDC_->selectFont(normalFont_);

    if (!spoolOk(printerDC_->startPage(), true)) {
        abandonStart(true, true);
        return false;
    }
    // Measured with the normal font selected. The line height feeds the geometry, the geometry
    // sets the rule's length, and the header draws the rule, so these steps must keep their order.
    const TextMetrics metrics = printerDC_->textMetrics();
    lineHeight_ = metrics.height + metrics.externalLeading;
    geometry_ = ComputePageGeometry(printerDC_->dotsPerInchX(), printerDC_->dotsPerInchY(),
                                    printerDC_->printableWidth(), printerDC_->printableHeight(),
                                    lineHeight_, textOnly_);
    x_ = geometry_.leftMargin;
    y_ = geometry_.firstLineY;
    pageNumber_ = 1;
    buildRule();
    printHeader();
    return true;
}

void TPrintout::buildRule() {
    // At least one underscore is added. With 60 dots each and a target of 4000, the loop stops at
    // 67 (4020 dots); the length limit ends it even if the width never reaches the target.
    do {
        rule_ += '_';
    } while (printerDC_->textExtent(rule_) < geometry_.ruleTarget && rule_.size() < kRuleLimit);
}

void TPrintout::printHeader() {
    // Without a header text the rule is left out too.
    if (headerText_.empty())
        return;
    const PageGeometry& g = geometry_;
    printerDC_->selectFont(normalFont_);
    printerDC_->drawCentred({g.headerLeft, g.headerTop, g.rightLimit, g.headerTop + lineHeight_},
                            headerText_);
    printerDC_->textOut(g.leftMargin, g.bodyTop, rule_, TextAlign::Left);
}

void TPrintout::printFooter() {
    if (pageNumber_ < 1)
        return;
    const PageGeometry& g = geometry_;
    printerDC_->selectFont(normalFont_);
    std::string number;
    if (!footerText_.empty()) {
        printerDC_->textOut(g.lowerRuleX, g.lowerRuleY, rule_, TextAlign::Left);
        printerDC_->textOut(g.footerX, g.footerY, footerText_, TextAlign::Left);
        number = romanNumbers_ ? RomanNumeral(pageNumber_)
                               : std::string(LoadMessage(printmsg::PageNumber, pageNumber_));
    } else {
        // Without a footer text the page gets a bare decimal number, even when Roman numbers are
        // on.
        number = std::to_string(pageNumber_);
    }
    printerDC_->textOut(g.rightLimit, g.footerY, number, TextAlign::Right);
}

bool TPrintout::endDocument() {
    // After an earlier spool failure no footer is drawn and the document is aborted. A cancel
    // makes the result false even if both closing calls succeed.
    if (!spoolFailed_) {
        printFooter();
        if (spoolOk(printerDC_->endPage()))
            return spoolOk(printerDC_->endDoc()) && !PrintAborted;
    }
    printerDC_->abortDoc();
    return false;
}

bool TPrintout::NewPage() {
    if (!printerDC_ || spoolFailed_)
        return false;
    // The footer belongs to the page being finished, so it is printed before the number goes up.
    // If a spool call fails, the number and position stay as they were.
    printFooter();
    if (!spoolOk(printerDC_->endPage()) || !spoolOk(printerDC_->startPage(), true))
        return false;
    ++pageNumber_;
    if (PrintStatusView* status = CurrentPrintStatus())
        status->setPageLine(romanNumbers_ ? kPrintingContentsLine
                                          : LoadMessage(printmsg::NowPrintingPage, pageNumber_));
    x_ = geometry_.leftMargin;
    y_ = geometry_.firstLineY;
    printHeader();
    return true;
}

bool TPrintout::fits(int width) const {
    // Compared unsigned, as the platform's extents are.
    return static_cast<unsigned>(geometry_.leftMargin + width) <=
           static_cast<unsigned>(geometry_.rightLimit);
}

bool TPrintout::PrintLine(std::string_view text) {
    if (PrintAborted || !printerDC_)
        return false;
    // The page is turned only when another line arrives, so a full last page is not followed by an
    // empty one. This comes before bold is selected, because the header and footer select the
    // normal font.
    if (y_ > geometry_.lastLineY && !NewPage())
        return false;
    const PrinterDevice::FontHandle lineFont = boldNext_ ? boldFont_ : normalFont_;
    if (boldNext_)
        printerDC_->selectFont(boldFont_);
    bool ok = true;
    if (!fits(printerDC_->tabbedTextExtent(text))) {
        ok = printBroken(text, lineFont);
    } else {
        // Trailing line ends are not drawn, and a line left empty still takes its height.
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
            text.remove_suffix(1);
        if (!text.empty())
            printerDC_->tabbedTextOut(x_, y_, text, x_);
        y_ += lineHeight_;
    }
    if (boldNext_) {
        printerDC_->selectFont(normalFont_);
        boldNext_ = false;
    }
    return ok;
}

bool TPrintout::printBroken(std::string_view text, PrinterDevice::FontHandle lineFont) {
    // Anything from the first carriage return on is dropped.
    text = text.substr(0, text.find('\r'));
    std::size_t start = 0;
    while (start < text.size()) {
        // The longest run of whole words from `start` that fits; else the first word whole.
        std::size_t cut = std::string_view::npos;
        // If ten characters fit, "one two three" is tried as "one", "one two" and the whole; the
        // last is too wide, so the cut is 7. The next piece then starts at 8, after the blank.
        for (std::size_t from = start;;) {
            const std::size_t space = text.find(' ', from);
            const std::size_t end = space == std::string_view::npos ? text.size() : space;
            if (!fits(printerDC_->tabbedTextExtent(text.substr(start, end - start))))
                break;
            cut = end;
            if (space == std::string_view::npos)
                break;
            from = space + 1;
        }
        if (cut == std::string_view::npos) {
            // A word wider than the line (text without blanks: Chinese, Japanese, Thai, a
            // long address) goes on over the next lines rather than past the paper's edge.
            const std::size_t wordEnd = std::min(text.find(' ', start), text.size());
            cut = start + fittingStart(text.substr(start, wordEnd - start));
        }
        if (!drawPiece(text.substr(start, cut - start), lineFont))
            return false;
        start = cut;
        if (start < text.size() && text[start] == ' ')
            ++start; // the space at the cut is not printed
    }
    return true;
}

std::size_t TPrintout::fittingStart(std::string_view word) const {
    // Moves a byte offset to a character boundary and then to a place where the printer allows a
    // cut; 0 means there is none up to there.
    const auto cutAt = [&](std::size_t at) {
        return printerDC_->wordCut(word, CharacterBoundary(word, at, encoding_));
    };
    const auto fitsTo = [&](std::size_t at) {
        return fits(printerDC_->tabbedTextExtent(word.substr(0, cutAt(at))));
    };
    // The word does not fit whole. Probes double until one does not fit either, then the
    // longest start that fits lies between the last two; each measures about a line.
    std::size_t fitting = 0, tooWide = word.size();
    // In a word of 100 single-byte characters of which 40 fit, 16 and 32 fit and 64 does not. The
    // search between 32 and 64 then tries 48, 40, 44, 42 and 41, and ends at 40.
    for (std::size_t probe = 16; probe < tooWide && fitsTo(probe); probe *= 2)
        fitting = probe;
    tooWide = std::min(tooWide, fitting == 0 ? std::size_t{16} : fitting * 2);
    while (tooWide - fitting > 1) {
        const std::size_t middle = fitting + (tooWide - fitting) / 2;
        (fitsTo(middle) ? fitting : tooWide) = middle;
    }
    if (const std::size_t cut = cutAt(fitting); cut > 0)
        return cut;
    // Not even the first character fits: it is printed alone.
    std::size_t first = 1;
    while (first < word.size() && cutAt(first) == 0)
        ++first;
    // If no cut is allowed anywhere, the whole word is returned, so printBroken still moves on.
    return cutAt(first) > 0 ? cutAt(first) : word.size();
}

bool TPrintout::drawPiece(std::string_view piece, PrinterDevice::FontHandle lineFont) {
    if (y_ > geometry_.lastLineY) {
        printerDC_->selectFont(normalFont_);
        if (!NewPage())
            return false;
    }
    // Selected for every piece, since a page turn leaves the normal font selected.
    printerDC_->selectFont(lineFont);
    if (!piece.empty())
        printerDC_->tabbedTextOut(x_, y_, piece, x_);
    y_ += lineHeight_;
    return true;
}

bool TPrintout::PrintCentred(std::string_view text) {
    if (PrintAborted || !printerDC_)
        return false;
    if (y_ > geometry_.lastLineY && !NewPage())
        return false;
    const bool bold = boldNext_;
    if (bold)
        printerDC_->selectFont(boldFont_);
    // Centred between the current left position and the right limit; unlike PrintLine, this method
    // does not measure or break the text.
    printerDC_->drawCentred({x_, y_, geometry_.rightLimit, y_ + lineHeight_}, text);
    y_ += lineHeight_;
    if (bold) {
        printerDC_->selectFont(normalFont_);
        boldNext_ = false;
    }
    return true;
}

bool TPrintout::SkipLines(int count) {
    for (int i = 0; i < count; ++i) {
        // Skipped lines carry over to the next page: three skipped from the last line end two
        // lines below the new page's first. A count of 0 or less does nothing.
        if (y_ > geometry_.lastLineY && !NewPage())
            return false;
        y_ += lineHeight_;
    }
    return true;
}

bool TPrintout::EnsureRoom(int count) {
    // The position after the block must not pass the last line. With y_ at 5800, lines of 100 and
    // the last at 6000, two lines stay (6000) and three turn the page (6100).
    if (y_ + count * lineHeight_ > geometry_.lastLineY)
        return NewPage();
    return true;
}

bool TPrintout::AbortProc(PrinterDevice&, int code) {
    if (!PrintAborted)
        if (PrintStatusView* status = CurrentPrintStatus()) {
            if (code == abortcode::HandingOver && runningJob && !runningJob->handingOver_) {
                runningJob->handingOver_ = true;
                status->setPageLine(kHandingOverLine);
            }
            // Events handled here may include the user's cancel, so PrintAborted is read again for
            // the result.
            status->pumpEvents();
        }
    return !PrintAborted;
}

} // namespace lfb
