/*
 * Builds the text that names a character in a message, choosing by Unicode category whether the
 * character appears beside its number or the number stands alone. The result is UTF-8.
 */
#include "platform/qt/CharacterName.h"

#include "platform/TextEncoding.h"
#include "platform/qt/AnsiText.h"

#include <QChar>
#include <QString>

namespace lfb {
namespace {

constexpr char32_t kDottedCircle = 0x25CC;

bool ShowsOnItsOwn(QChar::Category category) {
    switch (category) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

bool IsMark(QChar::Category category) {
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

} // namespace

std::string CharacterName(char32_t c) {
    const std::string number = CodePointName(c);
    // Values past U+10FFFF are no characters, so they return before the category lookup and the
    // conversion to UTF-16.
    if (c > QChar::LastValidCodePoint)
        return number;
    const QChar::Category category = QChar::category(c);
    if (!ShowsOnItsOwn(category))
        return number;
    QString shown;
    // A combining mark needs a base, or it would attach to the opening quote: U+0301 is shown on
    // U+25CC.
    if (IsMark(category))
        shown = QString::fromUcs4(&kDottedCircle, 1);
    shown += QString::fromUcs4(&c, 1);
    return "'" + QStringToUtf8(shown) + "' (" + number + ")";
}

} // namespace lfb
