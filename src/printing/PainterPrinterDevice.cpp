#include "printing/PainterPrinterDevice.h"

#include "platform/qt/AnsiText.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>
#include <new>

namespace lfb {

PainterPrinterDevice::PainterPrinterDevice(QPagedPaintDevice& device, std::string deviceName,
                                           std::string portName)
    : device_(device), deviceName_(std::move(deviceName)), portName_(std::move(portName)) {}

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
    QFont font(AnsiToQString(spec.face));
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

void PainterPrinterDevice::keep(DrawnText drawn) {
    if (pageOpen_ && !drawn.text.isEmpty())
        pages_.back().push_back(std::move(drawn));
}

void PainterPrinterDevice::tabbedTextOut(int x, int y, std::string_view text, int tabOrigin) {
    const QFont font = selected();
    const QFontMetrics fm(font, &device_);
    const auto measure = [&fm](std::string_view run) {
        return fm.horizontalAdvance(AnsiToQString(run));
    };
    for (const TabRun& run : LayoutTabs(text, fm.averageCharWidth(), measure, x - tabOrigin))
        keep({QPoint(tabOrigin + run.offset, y + fm.ascent()), {}, AnsiToQString(run.text), font});
}

void PainterPrinterDevice::textOut(int x, int y, std::string_view text, TextAlign align) {
    const QFont font = selected();
    const QFontMetrics fm(font, &device_);
    const QString s = AnsiToQString(text);
    if (align == TextAlign::Right)
        x -= fm.horizontalAdvance(s);
    keep({QPoint(x, y + fm.ascent()), {}, s, font});
}

void PainterPrinterDevice::drawCentred(const DeviceRect& rect, std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    keep({{},
          QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)),
          AnsiToQString(text),
          selected()});
}

int PainterPrinterDevice::startDoc(const std::string& documentName) {
    nameDocument(documentName);
    pages_.clear();
    documentOpen_ = true;
    return spool::Ok;
}

int PainterPrinterDevice::startPage() {
    if (!documentOpen_ || pageOpen_)
        return 0;
    try {
        pages_.emplace_back();
    } catch (const std::bad_alloc&) {
        return 0;
    }
    pageOpen_ = true;
    return spool::Ok;
}

int PainterPrinterDevice::endPage() {
    if (!pageOpen_)
        return spool::GeneralError;
    pageOpen_ = false;
    if (abortProc_ && !abortProc_(0)) {
        abortDoc();
        return spool::CanceledFromProgram;
    }
    return spool::Ok;
}

int PainterPrinterDevice::endDoc() {
    if (!documentOpen_ || pageOpen_)
        return spool::GeneralError;
    const bool painted = paintDocument();
    abortDoc();
    return painted ? spool::Ok : spool::GeneralError;
}

bool PainterPrinterDevice::paintDocument() {
    QPainter painter;
    if (!painter.begin(&device_))
        return false;
    for (std::size_t page = 0; page < pages_.size(); ++page) {
        if (page > 0 && !device_.newPage()) {
            painter.end();
            return false;
        }
        for (const DrawnText& drawn : pages_[page]) {
            painter.setFont(drawn.font);
            if (drawn.centredIn.isNull())
                painter.drawText(drawn.baseline, drawn.text);
            else // no mnemonic flag: an ampersand is drawn as it is
                painter.drawText(drawn.centredIn,
                                 Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, drawn.text);
        }
    }
    return painter.end();
}

void PainterPrinterDevice::abortDoc() {
    pages_.clear();
    documentOpen_ = pageOpen_ = false;
}

bool PainterPrinterDevice::setAbortProc(AbortProcedure procedure) {
    abortProc_ = std::move(procedure);
    return true;
}

} // namespace lfb
