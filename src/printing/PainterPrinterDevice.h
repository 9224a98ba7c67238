#pragma once
// A PrinterDevice that paints with QPainter on a paged Qt device (a QPrinter or a
// QPdfWriter). One device dot is one device pixel; texts are Windows-1252 bytes.
#include "platform/PrinterDevice.h"
#include "platform/qt/AnsiText.h"

#include <QFont>
#include <QPainter>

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

    int startDoc(const std::string& documentName) override;
    int startPage() override;
    int endPage() override;
    int endDoc() override;
    void abortDoc() override;
    bool setAbortProc(AbortProcedure procedure) override;

protected:
    PainterPrinterDevice(QPagedPaintDevice& device, std::string deviceName,
                         std::string portName);
    // Names the document before painting begins.
    virtual void nameDocument(const std::string& documentName) = 0;
    // Stops the document so that nothing of it comes out; the painter is still active.
    virtual void abandonDocument() = 0;
    QPainter& painter() { return painter_; }

private:
    QFont selected() const;
    void drawAt(int x, int y, const QString& text);

    QPagedPaintDevice& device_;
    std::string deviceName_;
    std::string portName_;
    QPainter painter_;
    std::map<FontHandle, QFont> fonts_;
    FontHandle nextFont_ = 1;
    FontHandle selected_ = 0;
    bool pageOpen_ = false;
    bool firstPage_ = true;
    AbortProcedure abortProc_;
};

} // namespace lfb
