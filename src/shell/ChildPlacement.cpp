#include "shell/ChildPlacement.h"

#include <algorithm>

namespace lfb {
namespace {

QSize BoundedBy(QSize size, QSize area) {
    return {std::clamp(size.width(), 1, std::max(1, area.width())),
            std::clamp(size.height(), 1, std::max(1, area.height()))};
}

// How many steps down the stack a window of `size` can take and still fit.
int Positions(QSize size, QSize area, int step) {
    if (step <= 0)
        return 1;
    const int across = (area.width() - size.width()) / step;
    const int down = (area.height() - size.height()) / step;
    return 1 + std::max(0, std::min(across, down));
}

QRect AtStep(QSize size, int index, int positions, int step) {
    const int offset = (index % positions) * step;
    return {QPoint(offset, offset), size};
}

} // namespace

QRect PlaceNewChild(QSize size, QSize area, int open, int step) {
    const QSize bounded = BoundedBy(size, area);
    return AtStep(bounded, std::max(0, open), Positions(bounded, area, step), step);
}

std::vector<QRect> CascadePlaces(const std::vector<QSize>& initialSizes, QSize area, int step) {
    const int count = static_cast<int>(initialSizes.size());
    std::vector<QRect> places;
    places.reserve(initialSizes.size());
    for (int i = 0; i < count; ++i) {
        const QSize initial = BoundedBy(initialSizes[static_cast<std::size_t>(i)], area);
        // The room the whole cascade leaves for one window, never below its initial size.
        const int behind = std::max(0, count - 1) * std::max(0, step);
        const QSize room(std::max(initial.width(), area.width() - behind),
                         std::max(initial.height(), area.height() - behind));
        const QSize size = BoundedBy(room, area);
        places.push_back(AtStep(size, i, Positions(size, area, step), step));
    }
    return places;
}

} // namespace lfb
