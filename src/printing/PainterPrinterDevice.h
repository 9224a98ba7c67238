#pragma once
// A PrinterDevice that paints with QPainter on a paged Qt device (a QPrinter or a
// QPdfWriter). One device dot is one device pixel; texts are Windows-1252 bytes.
//
// Pages are kept as lists of drawn texts and handed to the Qt device only when the document
// ends, so an abandoned document leaves nothing behind: Qt's print engines cannot withdraw
// a job once painting on them has begun.
#include "platform/PrinterDevice.h"
#include "platform/qt/AnsiText.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <map>
#include <vector>

#include "platform/qt/AnsiText.h"

class QPagedPaintDevice;

namespace lfb {

class PainterPrinterDevice : public PrinterDevice {
public:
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

    int startDoc(const std::string& documentName) override;
    int startPage() override;
    int endPage() override;
    int endDoc() override;
    void abortDoc() override;
    bool setAbortProc(AbortProcedure procedure) override;

    // Pages kept so far in the open document.

protected:
    PainterPrinterDevice(QPagedPaintDevice& device, std::string deviceName, std::string portName);
    // Names the document before it is painted.
    virtual void nameDocument(const std::string& documentName) = 0;

private:
    // One text to draw: at a baseline point, or centred at the top of a rectangle.
    struct DrawnText {
        QPoint baseline;
        QRect centredIn;
        QString text;
        QFont font;
    };

    QFont selected() const;
    void keep(DrawnText drawn);
    bool paintDocument();

    QPagedPaintDevice& device_;
    std::string deviceName_;
    std::string portName_;
    std::map<FontHandle, QFont> fonts_;
    FontHandle nextFont_ = 1;
    FontHandle selected_ = 0;
    bool documentOpen_ = false;
    bool pageOpen_ = false;
    std::vector<std::vector<DrawnText>> pages_;
    AbortProcedure abortProc_;
};

} // namespace lfb
