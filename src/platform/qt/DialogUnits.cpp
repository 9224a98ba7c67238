/*
 * Measures a font to get the base sizes from which dialog units are scaled to pixels.
 */
#include "platform/qt/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace lfb {

DialogUnits DialogUnits::ForTemplates(const QFont& font) {
    const QFontMetrics metrics(font);
    static const QString kLetters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Halving after adding one rounds to nearest: 390 pixels for 52 letters give 15, then 8, for
    // an average of 7.5.
    return {(metrics.horizontalAdvance(kLetters) / 26 + 1) / 2, metrics.height()};
}

DialogUnits DialogUnits::ForAverageCharacter(const QFont& font) {
    const QFontMetrics metrics(font);
    return {metrics.averageCharWidth() > 0 ? metrics.averageCharWidth() : 1,
            metrics.height() > 0 ? metrics.height() : 1};
}

} // namespace lfb
