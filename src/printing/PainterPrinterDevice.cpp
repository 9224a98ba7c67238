#include "printing/PainterPrinterDevice.h"

#include "printing/AnsiText.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>

#include <cmath>

namespace lfb {

PainterPrinterDevice::PainterPrinterDevice(QPagedPaintDevice& device, std::string deviceName,
                                           std::string portName)
    : device_(device), deviceName_(std::move(deviceName)), portName_(std::move(portName)) {}

PainterPrinterDevice::~PainterPrinterDevice() {
    if (painter_.isActive())
        painter_.end();
}

int PainterPrinterDevice::dotsPerInchX() const { return device_.logicalDpiX(); }
int PainterPrinterDevice::dotsPerInchY() const { return device_.logicalDpiY(); }
int PainterPrinterDevice::printableWidth() const { return device_.width(); }
int PainterPrinterDevice::printableHeight() const { return device_.height(); }

PrinterDevice::FontHandle PainterPrinterDevice::createFont(const FontSpec& spec) {
    QFont font(QString::fromStdString(spec.face));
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
    fonts_.emplace(handle, font);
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
}

QFont PainterPrinterDevice::selected() const {
    const auto it = fonts_.find(selected_);
    return it == fonts_.end() ? QFont() : it->second;
}

TextMetrics PainterPrinterDevice::textMetrics() const {
    const QFontMetrics fm(selected(), &device_);
    return {fm.ascent() + fm.descent(), std::max(0, fm.leading()), fm.averageCharWidth()};
}

int PainterPrinterDevice::textExtent(std::string_view text) const {
    return QFontMetrics(selected(), &device_).horizontalAdvance(AnsiToQString(text));
}

int PainterPrinterDevice::tabbedTextExtent(std::string_view text) const {
    const QFontMetrics fm(selected(), &device_);
    return TabbedExtent(text, fm.averageCharWidth(), [&fm](std::string_view run) {
        return fm.horizontalAdvance(AnsiToQString(run));
    });
}

void PainterPrinterDevice::drawAt(int x, int y, const QString& text) {
    if (!painter_.isActive() || text.isEmpty())
        return;
    const QFont font = selected();
    painter_.setFont(font);
    painter_.drawText(QPoint(x, y + QFontMetrics(font, &device_).ascent()), text);
}

void PainterPrinterDevice::tabbedTextOut(int x, int y, std::string_view text, int tabOrigin) {
    const QFontMetrics fm(selected(), &device_);
    const auto measure = [&fm](std::string_view run) {
        return fm.horizontalAdvance(AnsiToQString(run));
    };
    for (const TabRun& run : LayoutTabs(text, fm.averageCharWidth(), measure, x - tabOrigin))
        drawAt(tabOrigin + run.offset, y, AnsiToQString(run.text));
}

void PainterPrinterDevice::textOut(int x, int y, std::string_view text, TextAlign align) {
    const QString s = AnsiToQString(text);
    if (align == TextAlign::Right)
        x -= QFontMetrics(selected(), &device_).horizontalAdvance(s);
    drawAt(x, y, s);
}

void PainterPrinterDevice::drawCentred(const DeviceRect& rect, std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (!painter_.isActive() || text.empty())
        return;
    painter_.setFont(selected());
    // No mnemonic flag: an ampersand is drawn as it is.
    painter_.drawText(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)),
                      Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                      AnsiToQString(text));
}

int PainterPrinterDevice::startDoc(const std::string& documentName) {
    nameDocument(documentName);
    if (!painter_.begin(&device_))
        return spool::GeneralError;
    firstPage_ = true;
    return spool::Ok;
}

int PainterPrinterDevice::startPage() {
    if (!painter_.isActive())
        return 0;
    // Painting began on the first page already.
    if (!firstPage_ && !device_.newPage())
        return 0;
    firstPage_ = false;
    pageOpen_ = true;
    return spool::Ok;
}

int PainterPrinterDevice::endPage() {
    if (!painter_.isActive() || !pageOpen_)
        return spool::GeneralError;
    pageOpen_ = false;
    if (abortProc_ && !abortProc_(0)) {
        abortDoc();
        return spool::CanceledFromProgram;
    }
    return spool::Ok;
}

int PainterPrinterDevice::endDoc() {
    if (!painter_.isActive())
        return spool::GeneralError;
    return painter_.end() ? spool::Ok : spool::GeneralError;
}

void PainterPrinterDevice::abortDoc() {
    if (!painter_.isActive())
        return;
    abandonDocument();
    if (painter_.isActive())
        painter_.end();
}

bool PainterPrinterDevice::setAbortProc(AbortProcedure procedure) {
    abortProc_ = std::move(procedure);
    return true;
}

} // namespace lfb
