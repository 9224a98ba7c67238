#pragma once
// A modal dialog that shows a text file read-only, with Ok and "Print..." (which prints the
// text exactly as shown). Used for the results of a help compilation.
#include <QDialog>

#include <cstddef>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace lfb {

inline constexpr const char* kTextDialogResource = "TEXTDIALOG";

class TTextDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kOkId = 1;
    static constexpr int kCancelId = 2;
    static constexpr int kPrintId = 101;
    static constexpr int kTextBoxId = 102;
    static constexpr std::size_t kCaptionLimit = 59;
    static constexpr std::size_t kLargestFile = 32766;
    // Construction status: 0, or why the dialog cannot be shown.
    static constexpr int kStatusOk = 0;
    static constexpr int kStatusOutOfMemory = -6;
    static constexpr int kStatusNoFile = -7;

    TTextDialog(QWidget* parent, const std::string& caption, const std::string& fileName);

    int status() const { return status_; }
    const std::string& caption() const { return caption_; }
    // The bytes the text box shows.
    const std::string& shownText() const { return shown_; }
    QPlainTextEdit* textBox() const { return textBox_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* okButton() const { return ok_; }

    // Sets the title and loads the file; on failure the dialog closes with Cancel. Runs
    // once, when the dialog is first shown.
    bool SetupWindow();
    // "Print...".
    void Print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool loadFile();

    std::string caption_;
    std::string fileName_;
    std::size_t fileSize_ = 0;
    std::string shown_;
    int status_ = kStatusOk;
    bool setUp_ = false;
    QPlainTextEdit* textBox_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* print_ = nullptr;
};

} // namespace lfb
