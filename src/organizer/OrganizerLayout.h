#pragma once
// Where the Organizer's controls go, in pixels computed from the dialog units of the font's
// average character (DialogUnits::ForAverageCharacter).
#include "platform/qt/DialogUnits.h"

#include <QRect>
#include <QSize>

namespace lfb {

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
