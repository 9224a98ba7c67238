#pragma once
// A PrinterDevice that paints with QPainter on a paged Qt device (a QPdfWriter). One device
// dot is one device pixel; texts are bytes in the printout's encoding (Windows-1252, or UTF-8
// for a notebook in UTF-8).
//
// Pages are painted as they are made, so memory stays flat however long the document is.
// Qt's paged devices cannot withdraw what was painted: the subclasses paint into a temporary
// file and hand it on (rename it into place, give it to the spooler) only when the document
// ends, and throw it away when it is abandoned.
#include "platform/PrinterDevice.h"
#include "platform/TextEncoding.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>

#include <array>
#include <map>

class QPagedPaintDevice;

namespace lfb {

class PainterPrinterDevice : public PrinterDevice {
public:
    ~PainterPrinterDevice() override;

    int dotsPerInchX() const override;
    int dotsPerInchY() const override;
    int printableWidth() const override;
    int printableHeight() const override;
    std::string deviceName() const override { return deviceName_; }
    std::string portName() const override { return portName_; }

    FontHandle createFont(const FontSpec& spec) override;
    void selectFont(FontHandle font) override;
    void deleteFont(FontHandle font) override;
    TextMetrics textMetrics() const override;

    int textExtent(std::string_view text) const override;
    int tabbedTextExtent(std::string_view text) const override;
    void tabbedTextOut(int x, int y, std::string_view text, int tabOrigin) override;
    void textOut(int x, int y, std::string_view text, TextAlign align) override;
    void drawCentred(const DeviceRect& rect, std::string_view text) override;
    std::size_t wordCut(std::string_view text, std::size_t maxBytes) const override;

    int startDoc(const std::string& documentName) override;
    int startPage() override;
    int endPage() override;
    // Finishes painting; the subclasses then hand the document on.
    int endDoc() override;
    // Stops painting; the subclasses then throw the document away.
    void abortDoc() override;
    bool setAbortProc(AbortProcedure procedure) override;

    // The encoding of every text printed from now on.
    void setTextEncoding(TextEncoding encoding) override { encoding_ = encoding; }

protected:
    PainterPrinterDevice(QPagedPaintDevice& device, std::string deviceName, std::string portName);
    // Names the document before it is painted.
    virtual void nameDocument(const std::string& documentName) = 0;
    // Asks the abort procedure whether to go on (false once the user cancelled).
    bool keepGoing(int spoolCode = 0) const { return !abortProc_ || abortProc_(spoolCode); }
    // A printed text as Qt draws and measures it: composed (NFC), so that a letter and its
    // combining marks are one glyph of the printer's font, where it has one, rather than a
    // letter and marks that a fallback font draws beside it.
    QString shown(std::string_view text) const;

private:
    struct Font {
        Font(const QFont& f, QPaintDevice* device);
        // The width of `text` as QFontMetrics gives it; for a fixed-pitch font from a table of
        // character advances, without shaping the text again (the result is the same there).
        int width(const QString& text) const;

        QFont font;
        QFontMetrics metrics;
        bool fixedPitch = false;
        mutable std::array<qreal, 256> advances{}; // of the first 256 characters; 0: not yet
    };

    const Font* selected() const;
    void draw(const QPoint& baseline, const QString& text);
    void usePainterFont();

    QPagedPaintDevice& device_;
    std::string deviceName_;
    std::string portName_;
    std::map<FontHandle, Font> fonts_;
    FontHandle nextFont_ = 1;
    FontHandle selected_ = 0;
    FontHandle painterFont_ = 0; // the font the painter has now
    QPainter painter_;
    bool documentOpen_ = false;
    bool pageOpen_ = false;
    int pagesBegun_ = 0;
    AbortProcedure abortProc_;
    TextEncoding encoding_ = TextEncoding::Windows1252;
};

} // namespace lfb
