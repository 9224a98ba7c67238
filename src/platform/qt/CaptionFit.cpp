#include "platform/qt/CaptionFit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>

namespace lfb {
namespace {

// The caption bar's icon, its three buttons and the margins around the caption text.
constexpr int kCaptionBarExtras = 120;

} // namespace

int CaptionShortfall(const QWidget& window) {
    QFont captionFont = QApplication::font();
    captionFont.setBold(true); // window managers draw captions bold, or about as wide
    const int wanted =
        QFontMetrics(captionFont).horizontalAdvance(window.windowTitle()) + kCaptionBarExtras;
    // A window not yet shown nor sized has only its default size: its hint tells.
    const bool sized = window.isVisible() || window.testAttribute(Qt::WA_Resized);
    const int width = sized ? window.width() : window.sizeHint().width();
    if (wanted <= width)
        return 0;
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() - width : 0;
    return std::clamp(wanted - width, 0, std::max(0, room));
}

void FitCaption(QWidget& dialog) {
    const int extra = CaptionShortfall(dialog);
    if (extra <= 0)
        return;
    if (dialog.layout()) {
        // Its layout spreads the contents over the width.
        dialog.setMinimumWidth(dialog.sizeHint().width() + extra);
        return;
    }
    const bool fixed = dialog.minimumWidth() == dialog.maximumWidth();
    const int width = dialog.width() + extra;
    if (fixed)
        dialog.setFixedWidth(width);
    else
        dialog.resize(width, dialog.height());
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->move(child->x() + extra / 2, child->y());
}

void FitCaption(QMessageBox& box) {
    const int extra = CaptionShortfall(box);
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (extra <= 0 || !grid)
        return;
    // A message box sizes itself when shown: a spacer under its contents holds the width.
    const int width = box.sizeHint().width() + extra;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace lfb
