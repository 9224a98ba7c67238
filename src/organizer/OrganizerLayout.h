#pragma once
// Where the Organizer's controls go, in pixels computed from the dialog base units: bx is the
// average character width of the dialog font, by its height. Positions are written as the
// fractions of bx and by they are defined in (x/4 of bx, y/8 of by).
#include <QRect>
#include <QSize>

class QFont;

namespace lfb {

struct DialogUnits {
    int bx = 8;
    int by = 16;
};

// The base units of `font`.
DialogUnits DialogBaseUnits(const QFont& font);

struct OrganizerGeometry {
    QRect frameBox;
    QRect listLabel;
    QRect topicList;
};

// The size the window is given when it is made.
QSize OrganizerInitialSize(DialogUnits u);
// The controls as they are made.
OrganizerGeometry OrganizerInitialLayout(DialogUnits u);
// The controls after the client area became `client` (normal or maximized).
OrganizerGeometry OrganizerLayoutFor(DialogUnits u, QSize client);

} // namespace lfb
