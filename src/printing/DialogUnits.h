#pragma once
// Dialog templates give places in dialog units: a quarter of the dialog font's average
// character width across, an eighth of its height down.
#include <QFontMetrics>
#include <QRect>
#include <QWidget>

namespace lfb {

class DialogUnits {
public:
    explicit DialogUnits(const QWidget& dialog) {
        const QFontMetrics fm(dialog.font());
        static const QString kAlphabet =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        baseX_ = (fm.horizontalAdvance(kAlphabet) / 26 + 1) / 2;
        baseY_ = fm.height();
    }
    int x(int units) const { return units * baseX_ / 4; }
    int y(int units) const { return units * baseY_ / 8; }
    QRect rect(int left, int top, int width, int height) const {
        return {x(left), y(top), x(width), y(height)};
    }
    QSize size(int width, int height) const { return {x(width), y(height)}; }

private:
    int baseX_ = 1;
    int baseY_ = 1;
};

} // namespace lfb
