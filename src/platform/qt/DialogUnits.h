#pragma once
// Dialog templates and window layouts give places in dialog units: a quarter of the base
// character width across, an eighth of the font's height down.
#include <QRect>
#include <QSize>

class QFont;

namespace lfb {

struct DialogUnits {
    int bx = 8;  // base character width in pixels
    int by = 16; // font height in pixels

    // The units dialog templates are laid out in: the average width of the 52 letters, which
    // fits a template's texts better than the font's own average character width.
    static DialogUnits ForTemplates(const QFont& font);
    // The font's own average character width (never below one pixel): the Organizer's layout.
    static DialogUnits ForAverageCharacter(const QFont& font);

    int x(int quarters) const { return quarters * bx / 4; }
    int y(int eighths) const { return eighths * by / 8; }
    QRect rect(int left, int top, int width, int height) const {
        return {x(left), y(top), x(width), y(height)};
    }
    QSize size(int width, int height) const { return {x(width), y(height)}; }
};

} // namespace lfb
