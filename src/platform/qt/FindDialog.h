#pragma once
// The search dialog of the Organizer and the editors: "Search for" text and "Case Sensitive".
#include "platform/TextEncoding.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;

namespace lfb {

inline constexpr int kFindTextLimit = 80;

class FindDialog : public QDialog {
    Q_OBJECT
public:
    // `text` and Text() are bytes in `encoding`, which the field takes only what it can hold of.
    FindDialog(QWidget* owner, const std::string& text, bool caseSensitive,
               int limit = kFindTextLimit, TextEncoding encoding = TextEncoding::Windows1252);

    std::string Text() const;
    bool CaseSensitive() const;

    QLineEdit* TextField() const { return text_; }
    QCheckBox* CaseBox() const { return case_; }

private:
    QLineEdit* text_;
    QCheckBox* case_;
    TextEncoding encoding_;
};

} // namespace lfb
