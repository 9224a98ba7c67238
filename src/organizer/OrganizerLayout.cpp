#include "organizer/OrganizerLayout.h"

#include <algorithm>

namespace lfb {

QSize OrganizerInitialSize(DialogUnits u) {
    return {u.x(243), u.y(189)};
}

OrganizerGeometry OrganizerInitialLayout(DialogUnits u) {
    return {
        QRect(u.x(13), u.y(14), u.x(211), u.y(146)),
        QRect(u.x(21), u.y(17), u.x(195), u.by),
        QRect(u.x(17), u.y(29), u.x(203), 16 * u.by),
    };
}

OrganizerGeometry OrganizerLayoutFor(DialogUnits u, QSize client) {
    const int cx = client.width(), cy = client.height();
    // A window made smaller than its margins gets empty controls, not inverted ones.
    auto at = [](int x, int y, int w, int h) {
        return QRect(x, y, std::max(0, w), std::max(0, h));
    };
    return {
        at(u.x(13), u.y(14), cx - u.x(25), cy - u.y(27)),
        at(u.x(21), u.y(17), cx - 12 * u.bx, u.by),
        at(u.x(17), u.y(29), cx - u.x(33), cy - u.y(45)),
    };
}

} // namespace lfb
