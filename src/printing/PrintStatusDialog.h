#pragma once
// The window shown while a job prints: which page, on which printer, and Cancel. It cannot
// be closed by the user; the job closes it when it ends.
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace lfb {

inline constexpr const char* kPrintStatusResource = "PRSTATUS";
inline constexpr const char* kPrintStatusCaption = "LeafBooks Printing";

class TPrintStatusDialog final : public QDialog {
    Q_OBJECT
public:
    // Control ids of the template.
    static constexpr int kCancelId = 2;
    static constexpr int kPageLineId = 102;
    static constexpr int kPrinterLineId = 103;

    explicit TPrintStatusDialog(QWidget* parent = nullptr);

    void setPageLine(const QString& text);
    void setPrinterLine(const QString& text);
    QString pageLine() const;
    QString printerLine() const;
    QPushButton* cancelButton() const { return cancel_; }

    // The job has ended: from now on the dialog may close.
    void closeForJob();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override; // Escape: the same as Cancel

private:
    void cancelPrinting();

    // Widens the dialog by `extra` pixels, keeping its lines and button centred.
    void widen(int extra);

    QFrame* frame_;
    QLabel* pageLine_;
    QLabel* printerLine_;
    QString printerText_; // whole; the label may show it shortened
    QPushButton* cancel_;
    bool jobEnded_ = false;
};

} // namespace lfb
