#pragma once
// The replace dialog of the text windows: "Search for", "Replace with", "Case Sensitive",
// "All Occurrences" and "Prompt On Replace".
#include "platform/qt/FindDialog.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;

namespace lfb {

// What a text window remembers of its last search or replacement.
struct SearchSettings {
    std::string text;
    bool caseSensitive = false;
    std::string replaceText;
    bool replaceAll = false;
    bool promptOnReplace = false;
    bool replacing = false; // the last command was Replace, so Next replaces too
};

class ReplaceDialog : public QDialog {
    Q_OBJECT
public:
    // The texts are bytes in `encoding`; the fields take only what it can hold.
    ReplaceDialog(QWidget* owner, const SearchSettings& settings, int limit = kFindTextLimit,
                  TextEncoding encoding = TextEncoding::Windows1252);

    // The dialog's fields over `settings` (all but `replacing`).
    void Apply(SearchSettings& settings) const;

    QLineEdit* TextField() const { return text_; }
    QLineEdit* ReplaceField() const { return replace_; }
    QCheckBox* CaseBox() const { return case_; }
    QCheckBox* AllBox() const { return all_; }
    QCheckBox* PromptBox() const { return prompt_; }

private:
    QLineEdit* text_;
    QLineEdit* replace_;
    QCheckBox* case_;
    QCheckBox* all_;
    QCheckBox* prompt_;
    TextEncoding encoding_;
};

} // namespace lfb
