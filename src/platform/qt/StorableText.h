#pragma once
// Edit fields whose text goes into a notebook (a topic name, a search or replacement text):
// they take only characters the notebook's encoding can store, and at most `limit` bytes of
// it, so that nothing typed is later replaced by a '?' or cut inside a character.
#include "platform/TextEncoding.h"

#include <QValidator>

class QLineEdit;

namespace lfb {

class StorableTextValidator : public QValidator {
    Q_OBJECT
public:
    // `limit` < 0: no limit.
    StorableTextValidator(QObject* parent, TextEncoding encoding, int limit);
    State validate(QString& input, int& pos) const override;

private:
    TextEncoding encoding_;
    int limit_;
};

// Gives `field` the validator and the limit, and its text from `bytes`.
void MakeStorableField(QLineEdit* field, TextEncoding encoding, int limit,
                       std::string_view bytes);

} // namespace lfb
