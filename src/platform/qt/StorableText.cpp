#include "platform/qt/StorableText.h"

#include "platform/qt/AnsiText.h"

#include <QApplication>
#include <QLineEdit>

namespace lfb {

StorableTextValidator::StorableTextValidator(QObject* parent, TextEncoding encoding, int limit)
    : QValidator(parent), encoding_(encoding), limit_(limit) {}

QValidator::State StorableTextValidator::validate(QString& input, int&) const {
    const std::optional<std::string> bytes = QStringToStoredText(input, encoding_);
    if (bytes && (limit_ < 0 || bytes->size() <= static_cast<std::size_t>(limit_)))
        return Acceptable;
    // The key press or paste is not taken; the beep says so.
    QApplication::beep();
    return Invalid;
}

void MakeStorableField(QLineEdit* field, TextEncoding encoding, int limit,
                       std::string_view bytes) {
    if (limit >= 0)
        field->setMaxLength(limit); // characters: never fewer than the bytes
    field->setValidator(new StorableTextValidator(field, encoding, limit));
    field->setText(StoredTextToQString(bytes, encoding));
}

} // namespace lfb
