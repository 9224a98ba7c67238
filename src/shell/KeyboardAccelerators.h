#pragma once
// Translates key presses inside the frame's window through the MDI system keys and then the
// current accelerator table, before the focused widget sees them.
#include "resources/Accelerators.h"

#include <QObject>

class QKeyEvent;

namespace lfb {

class RVMDIFrame;

// The stroke a key press makes: virtual key, Shift/Ctrl/Alt and the character typed.
KeyStroke StrokeOf(int qtKey, Qt::KeyboardModifiers modifiers);

class KeyboardAccelerators : public QObject {
    Q_OBJECT
public:
    // Watches the application's key events for `frame`'s window.
    explicit KeyboardAccelerators(RVMDIFrame* frame);
    ~KeyboardAccelerators() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Ctrl+F4 closes the active child, Ctrl+F6 activates the next, Alt+F4 closes the frame.
    bool systemKey(const KeyStroke& stroke, bool run);
    bool accelerator(const KeyStroke& stroke, bool run);

    RVMDIFrame* frame_;
};

} // namespace lfb
