#include "printing/PainterPrinterDevice.h"

#include "platform/qt/AnsiText.h"
#include "platform/qt/TextBoundaries.h"

#include <QFontInfo>
#include <QPagedPaintDevice>

#include <cmath>
#include <tuple>

namespace lfb {

PainterPrinterDevice::Font::Font(const QFont& f, QPaintDevice* device)
    : font(f), metrics(f, device), fixedPitch(QFontInfo(f).fixedPitch()) {}

int PainterPrinterDevice::Font::width(const QString& text) const {
    if (!fixedPitch)
        return metrics.horizontalAdvance(text);
    qreal sum = 0;
    for (const QChar c : text) {
        if (c.unicode() >= advances.size())
            return metrics.horizontalAdvance(text);
        qreal& advance = advances[c.unicode()];
        if (advance == 0)
            advance = QFontMetricsF(metrics).horizontalAdvance(c);
        sum += advance;
    }
    return qRound(sum);
}

QString PainterPrinterDevice::shown(std::string_view text) const {
    return StoredTextToQString(text, encoding_).normalized(QString::NormalizationForm_C);
}

std::size_t PainterPrinterDevice::wordCut(std::string_view text, std::size_t maxBytes) const {
    return GraphemeBoundary(text, maxBytes, encoding_);
}

PainterPrinterDevice::PainterPrinterDevice(QPagedPaintDevice& device, std::string deviceName,
                                           std::string portName)
    : device_(device), deviceName_(std::move(deviceName)), portName_(std::move(portName)) {}

PainterPrinterDevice::~PainterPrinterDevice() {
    if (painter_.isActive())
        painter_.end();
}

int PainterPrinterDevice::dotsPerInchX() const {
    return device_.logicalDpiX();
}
int PainterPrinterDevice::dotsPerInchY() const {
    return device_.logicalDpiY();
}
int PainterPrinterDevice::printableWidth() const {
    return device_.width();
}
int PainterPrinterDevice::printableHeight() const {
    return device_.height();
}

PrinterDevice::FontHandle PainterPrinterDevice::createFont(const FontSpec& spec) {
    QFont font(AnsiToQString(spec.face)); // a face name: the program's own text
    font.setStyleHint(QFont::TypeWriter); // a fixed-pitch stand-in when the face is missing
    font.setWeight(static_cast<QFont::Weight>(spec.weight));
    font.setUnderline(spec.underline);
    if (spec.height < 0) {
        font.setPixelSize(-spec.height); // the character (em) height
    } else if (spec.height > 0) {
        // A cell height: scale the em so that ascent + descent comes out at that height.
        font.setPixelSize(spec.height);
        const int cell = QFontMetrics(font, &device_).height();
        if (cell > 0)
            font.setPixelSize(std::max(
                1, static_cast<int>(std::lround(double(spec.height) * spec.height / cell))));
    }
    const FontHandle handle = nextFont_++;
    fonts_.emplace(std::piecewise_construct, std::forward_as_tuple(handle),
                   std::forward_as_tuple(font, &device_));
    return handle;
}

void PainterPrinterDevice::selectFont(FontHandle font) {
    if (fonts_.contains(font))
        selected_ = font;
}

void PainterPrinterDevice::deleteFont(FontHandle font) {
    fonts_.erase(font);
    if (selected_ == font)
        selected_ = 0;
    if (painterFont_ == font)
        painterFont_ = 0;
}

const PainterPrinterDevice::Font* PainterPrinterDevice::selected() const {
    const auto it = fonts_.find(selected_);
    return it == fonts_.end() ? nullptr : &it->second;
}

TextMetrics PainterPrinterDevice::textMetrics() const {
    const QFontMetrics fm = selected() ? selected()->metrics : QFontMetrics(QFont(), &device_);
    return {fm.ascent() + fm.descent(), std::max(0, fm.leading()), fm.averageCharWidth()};
}

int PainterPrinterDevice::textExtent(std::string_view text) const {
    const Font* f = selected();
    return f ? f->width(shown(text)) : 0;
}

int PainterPrinterDevice::tabbedTextExtent(std::string_view text) const {
    const Font* f = selected();
    if (!f)
        return 0;
    return TabbedExtent(text, f->metrics.averageCharWidth(),
                        [this, f](std::string_view run) { return f->width(shown(run)); });
}

void PainterPrinterDevice::draw(const QPoint& baseline, const QString& text) {
    if (!pageOpen_ || text.isEmpty() || !selected())
        return;
    usePainterFont();
    painter_.drawText(baseline, text);
}

void PainterPrinterDevice::usePainterFont() {
    if (painterFont_ != selected_) {
        painter_.setFont(selected()->font);
        painterFont_ = selected_;
    }
}

void PainterPrinterDevice::tabbedTextOut(int x, int y, std::string_view text, int tabOrigin) {
    const Font* f = selected();
    if (!f)
        return;
    const QFontMetrics& fm = f->metrics;
    if (text.find('\t') == std::string_view::npos) {
        draw(QPoint(x, y + fm.ascent()), shown(text));
        return;
    }
    const auto measure = [this, f](std::string_view run) { return f->width(shown(run)); };
    for (const TabRun& run : LayoutTabs(text, fm.averageCharWidth(), measure, x - tabOrigin))
        draw(QPoint(tabOrigin + run.offset, y + fm.ascent()), shown(run.text));
}

void PainterPrinterDevice::textOut(int x, int y, std::string_view text, TextAlign align) {
    const Font* f = selected();
    if (!f)
        return;
    const QString s = shown(text);
    if (align == TextAlign::Right)
        x -= f->width(s);
    draw(QPoint(x, y + f->metrics.ascent()), s);
}

void PainterPrinterDevice::drawCentred(const DeviceRect& rect, std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (!pageOpen_ || text.empty() || !selected())
        return;
    usePainterFont();
    // no mnemonic flag: an ampersand is drawn as it is
    painter_.drawText(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)),
                      Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown(text));
}

int PainterPrinterDevice::startDoc(const std::string& documentName) {
    if (documentOpen_)
        return spool::GeneralError;
    nameDocument(documentName);
    documentOpen_ = true;
    pagesBegun_ = 0;
    return spool::Ok;
}

int PainterPrinterDevice::startPage() {
    if (!documentOpen_ || pageOpen_)
        return 0;
    // The painter's begin opens the first page; each later page is asked for.
    const bool begun = pagesBegun_ == 0 ? painter_.begin(&device_) : device_.newPage();
    if (!begun)
        return 0;
    painterFont_ = 0;
    ++pagesBegun_;
    pageOpen_ = true;
    return spool::Ok;
}

int PainterPrinterDevice::endPage() {
    if (!pageOpen_)
        return spool::GeneralError;
    pageOpen_ = false;
    if (!keepGoing()) {
        abortDoc();
        return spool::CanceledFromProgram;
    }
    return spool::Ok;
}

int PainterPrinterDevice::endDoc() {
    if (!documentOpen_ || pageOpen_)
        return spool::GeneralError;
    documentOpen_ = false;
    return !painter_.isActive() || painter_.end() ? spool::Ok : spool::GeneralError;
}

void PainterPrinterDevice::abortDoc() {
    if (painter_.isActive())
        painter_.end();
    documentOpen_ = pageOpen_ = false;
}

bool PainterPrinterDevice::setAbortProc(AbortProcedure procedure) {
    abortProc_ = std::move(procedure);
    return true;
}

} // namespace lfb
