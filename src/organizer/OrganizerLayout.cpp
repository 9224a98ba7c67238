#include "organizer/OrganizerLayout.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>

namespace lfb {

namespace {
// x in quarters of bx, y in eighths of by.
int X(DialogUnits u, int quarters) {
    return quarters * u.bx / 4;
}
int Y(DialogUnits u, int eighths) {
    return eighths * u.by / 8;
}
} // namespace

DialogUnits DialogBaseUnits(const QFont& font) {
    const QFontMetrics fm(font);
    return {fm.averageCharWidth() > 0 ? fm.averageCharWidth() : 1,
            fm.height() > 0 ? fm.height() : 1};
}

QSize OrganizerInitialSize(DialogUnits u) {
    return {X(u, 243), Y(u, 189)};
}

OrganizerGeometry OrganizerInitialLayout(DialogUnits u) {
    return {
        QRect(X(u, 13), Y(u, 14), X(u, 211), Y(u, 146)),
        QRect(X(u, 21), Y(u, 17), X(u, 195), u.by),
        QRect(X(u, 17), Y(u, 29), X(u, 203), 16 * u.by),
    };
}

OrganizerGeometry OrganizerLayoutFor(DialogUnits u, QSize client) {
    const int cx = client.width(), cy = client.height();
    // A window made smaller than its margins gets empty controls, not inverted ones.
    auto at = [](int x, int y, int w, int h) {
        return QRect(x, y, std::max(0, w), std::max(0, h));
    };
    return {
        at(X(u, 13), Y(u, 14), cx - X(u, 25), cy - Y(u, 27)),
        at(X(u, 21), Y(u, 17), cx - 12 * u.bx, u.by),
        at(X(u, 17), Y(u, 29), cx - X(u, 33), cy - Y(u, 45)),
    };
}

} // namespace lfb
