#pragma once
// The one-line input dialog: a prompt over an edit field that takes at most `limit` characters,
// with OK and Cancel.
#include <QDialog>

class QLabel;
class QLineEdit;

namespace lfb {

class InputLineDialog : public QDialog {
    Q_OBJECT
public:
    InputLineDialog(QWidget* owner, const QString& title, const QString& prompt,
                    const QString& initial, int limit);
    QString Text() const;
    QLineEdit* Field() const { return field_; }

private:
    QLabel* prompt_;
    QLineEdit* field_;
};

} // namespace lfb
