#pragma once
// The search dialog of the Organizer and the editors: "Search for" text and "Case Sensitive".
#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;

namespace lfb {

inline constexpr int kFindTextLimit = 80;

class FindDialog : public QDialog {
    Q_OBJECT
public:
    FindDialog(QWidget* owner, const std::string& text, bool caseSensitive,
               int limit = kFindTextLimit);

    std::string Text() const; // ANSI bytes
    bool CaseSensitive() const;

    QLineEdit* TextField() const { return text_; }
    QCheckBox* CaseBox() const { return case_; }

private:
    QLineEdit* text_;
    QCheckBox* case_;
};

} // namespace lfb
