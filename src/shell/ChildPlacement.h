#pragma once
// Where MDI children go in the frame's client area. A new child, and each child of a
// cascade, steps one caption down and right from the one before it; a child never reaches
// past the area's right or bottom edge while the area can hold it, and steps back to the
// top-left corner when the next step would not fit.
#include <QRect>
#include <QSize>

#include <vector>

namespace lfb {

// The place of a new child of `size` when `open` children are already in an area of `area`;
// `step` is the distance between two cascaded children.
QRect PlaceNewChild(QSize size, QSize area, int open, int step);

// The places of cascaded children, given their initial sizes from the bottom of the stack to
// its top. Each gets at least its initial size where the area allows, and more where the
// area has room: the area less the steps of the windows in front of it.
std::vector<QRect> CascadePlaces(const std::vector<QSize>& initialSizes, QSize area, int step);

} // namespace lfb
