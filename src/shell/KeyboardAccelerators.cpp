#include "shell/KeyboardAccelerators.h"

#include "shell/MdiFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QWidget>

namespace lfb {
namespace {

constexpr int kFirstFunctionVk = 0x70;

int VirtualKeyOf(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return kFirstFunctionVk + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return vk::Back;
    case Qt::Key_Tab:
        return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vk::Return;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Insert:
        return vk::Insert;
    case Qt::Key_Delete:
        return vk::Delete;
    default:
        return 0;
    }
}

} // namespace

KeyStroke StrokeOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    KeyStroke s;
    s.virtualKey = VirtualKeyOf(qtKey);
    if (modifiers & Qt::ShiftModifier)
        s.modifiers |= keymod::Shift;
    if (modifiers & Qt::ControlModifier)
        s.modifiers |= keymod::Control;
    if (modifiers & Qt::AltModifier)
        s.modifiers |= keymod::Alt;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        const int index = qtKey - Qt::Key_A;
        const bool ctrl = modifiers & Qt::ControlModifier;
        const bool alt = modifiers & Qt::AltModifier;
        if (ctrl && !alt)
            s.character = index + 1; // the control character: Ctrl+R is 0x12
        else if (!ctrl)
            s.character = (modifiers & Qt::ShiftModifier) ? 'A' + index : 'a' + index;
    }
    return s;
}

KeyboardAccelerators::KeyboardAccelerators(RVMDIFrame* frame) : QObject(frame), frame_(frame) {
    qApp->installEventFilter(this);
}

KeyboardAccelerators::~KeyboardAccelerators() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyboardAccelerators::systemKey(const KeyStroke& stroke, bool run) {
    if (stroke.virtualKey == vk::F4 && stroke.modifiers == keymod::Control) {
        if (run)
            if (MdiChildInterface* child = frame_->ActiveChild())
                frame_->CloseChild(child);
        return true;
    }
    if (stroke.virtualKey == vk::F6 && (stroke.modifiers & ~keymod::Shift) == keymod::Control) {
        if (run) {
            if (stroke.modifiers & keymod::Shift)
                frame_->MdiArea()->activatePreviousSubWindow();
            else
                frame_->MdiArea()->activateNextSubWindow();
        }
        return true;
    }
    if (stroke.virtualKey == vk::F4 && stroke.modifiers == keymod::Alt) {
        if (run)
            frame_->close();
        return true;
    }
    return false;
}

bool KeyboardAccelerators::accelerator(const KeyStroke& stroke, bool run) {
    const AccelTable* table = frame_->CurrentAccelerators();
    if (!table)
        return false;
    const auto command = MatchAccelerator(*table, stroke);
    if (!command)
        return false;
    if (run)
        frame_->DispatchCommand(*command);
    return true;
}

bool KeyboardAccelerators::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != frame_ || !frame_->isEnabled())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const KeyStroke stroke = StrokeOf(key->key(), key->modifiers());
    // A shortcut override is only claimed, so that no Qt shortcut takes the key; the
    // command runs on the key press that follows.
    const bool run = type == QEvent::KeyPress;
    if (systemKey(stroke, run) || accelerator(stroke, run)) {
        event->accept();
        return true;
    }
    return false;
}

} // namespace lfb
