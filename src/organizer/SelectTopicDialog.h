#pragma once
// "Select Topic Beginning with...": while the user types the first characters of a topic
// name, the Organizer's list shows and selects the first topic that begins with them. OK
// opens that topic as a double click in the list does. What the dialog selects stays
// selected after it closes, Cancel included.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace lfb {

class TTopicListBox;

class TSelectTopicDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "SEARCHTOPIC";
    static constexpr const char* kCaption = "Select Topic Beginning with...";
    static constexpr const char* kHelpKeyword = "Select Topic Dialog Box";
    static constexpr int kEntryId = 4090;
    static constexpr int kLabelId = 4091;
    static constexpr int kHelpId = 998;
    // The entry's text limit of 80 bytes, terminator included.
    static constexpr int kEntryLimit = 79;
    // How much of the entry the search reads.
    static constexpr int kSearchLimit = 78;

    // `list` is the Organizer's topic list; it outlives the dialog.
    TSelectTopicDialog(QWidget* parent, TTopicListBox* list);

    QLineEdit* Entry() const { return entry_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* HelpButton() const { return help_; }

private:
    void SearchTyped();
    void Confirm();
    void ShowHelp();

    TTopicListBox* list_;
    QLineEdit* entry_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* help_;
};

} // namespace lfb
