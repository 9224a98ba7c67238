#pragma once
// A message box built from the program's style value: the low four bits choose the buttons
// (0 OK, 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No), the next four the icon (0x20 question,
// 0x30 exclamation, 0x40 information). Escape answers Cancel where there is a Cancel button,
// OK on a box with only OK, and does nothing on a Yes/No box.
#include "platform/Ui.h"

#include <QMessageBox>

namespace lfb {

class StyledMessageBox : public QMessageBox {
    Q_OBJECT
public:
    StyledMessageBox(QWidget* owner, const QString& title, const QString& text, unsigned style);
    // The answer for the button that closed the box.
    Answer Result() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool escapeAllowed_;
};

} // namespace lfb
