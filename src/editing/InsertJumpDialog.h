#pragma once
// "Insert a Jump or Reference": asked when a topic is dropped on a topic editor. Neither
// choice is set when it opens; OK ends it with 101 when Jump is set and 102 otherwise, Cancel
// (or Escape) with 2.
#include <QDialog>

class QPushButton;
class QRadioButton;

namespace lfb {

class TInsertJumpDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "INSERTJUMP";
    static constexpr int kJumpId = 101;
    static constexpr int kReferenceId = 102;
    static constexpr int kOkId = 1;
    static constexpr int kCancelId = 2;
    static constexpr int kHelpId = 998;
    static constexpr const char* kHelpKeyword = "Insert Jump Dialog Box";

    explicit TInsertJumpDialog(QWidget* parent);

    QRadioButton* JumpButton() const { return jump_; }
    QRadioButton* ReferenceButton() const { return reference_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* HelpButton() const { return help_; }

public slots:
    void reject() override;

private:
    void ok();
    void help();

    QRadioButton* jump_;
    QRadioButton* reference_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* help_;
};

} // namespace lfb
