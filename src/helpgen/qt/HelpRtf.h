#pragma once
// THelpRtf, the "LeafBooks Help Generation" dialog: the settings of help generation, and on
// OK the whole generation — topic, header and project files, then the help compiler, whose
// end arrives as message 1076 while the dialog waits with OK and Cancel disabled; or, with the
// web help output, the folder of pages; or the HTML Help project and its compiler, waited for
// the same way. The dialog ends with OK when help was made and with
// Cancel otherwise.
#include "helpgen/HelpSettings.h"
#include "platform/TextEncoding.h"
#include "platform/qt/QtProcessRunner.h"
#include "store/StringDict.h"

#include <QDialog>
#include <QEvent>

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lfb {

class THelpProgressDialog;

inline constexpr const char* kHelpGenResource = "HELPGEN";
inline constexpr const char* kHelpGenKeyword = "LeafBooks Help Generation Dialog Box";

class THelpRtf final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kOkId = 1;
    static constexpr int kCancelId = 2;
    static constexpr int kTitleId = 101;
    static constexpr int kCopyrightId = 102;
    static constexpr int kFixedId = 103;
    static constexpr int kProportionalId = 104;
    static constexpr int kCompressId = 105;
    static constexpr int kDeleteTempId = 106;
    static constexpr int kHeaderId = 107;
    static constexpr int kOutputId = 108;
    static constexpr int kHelpId = 998;
    // WM_USER + 52: the compiler has ended; the word parameter is its exit status's low byte.
    static constexpr int kCompilerFinishedMessage = 1076;

    // `owner`: the Organizer window, which owns the questions. `topics` is not owned.
    // `encoding` is the notebook's names' and texts'.
    THelpRtf(QWidget* owner, const std::string& notebookPath, TStringDict& topics,
             TextEncoding encoding = TextEncoding::Windows1252);
    ~THelpRtf() override;

    const HelpPaths& Paths() const { return paths_; }
    bool WaitingForCompiler() const { return waiting_; }
    THelpProgressDialog* Progress() const { return progress_; }
    // The status byte of the last compiler run, or -1 before one ended.
    int LastCompilerStatus() const { return lastStatus_; }

    QLineEdit* TitleEdit() const { return title_; }
    QLineEdit* CopyrightEdit() const { return copyright_; }
    QRadioButton* ProportionalButton() const { return proportional_; }
    QRadioButton* FixedButton() const { return fixed_; }
    QCheckBox* CompressBox() const { return compress_; }
    QCheckBox* DeleteTempBox() const { return deleteTemp_; }
    QCheckBox* HeaderBox() const { return header_; }
    // "WinHelp file", "Web help (HTML)" or "Compiled HTML Help (.CHM)", in the order of
    // HelpOutput.
    QComboBox* OutputBox() const { return output_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* HelpButton() const { return help_; }

    // Told by the process runner that the compiler ended: posts message 1076 to the dialog,
    // whose handler does the rest from the event loop.
    void notifyProc(int exitStatus);

    void accept() override; // OK: check the title, then generate
    void reject() override; // Cancel, Escape, the close box: refused while busy

protected:
    bool event(QEvent* e) override;

private:
    void SetUp();
    void TransferToSettings();
    bool Generate();
    bool GenerateWebHelp();
    void ShowOutputOptions();
    bool StartCompiler(HelpOutput output);
    void CompilerFinished(int statusByte);
    bool ShowLog(const std::string& caption, const std::string& logPath);
    void DestroyProgress();
    void SetButtonsEnabled(bool enabled);
    void ShowHelp();

    QWidget* owner_;
    std::string notebookPath_;
    TStringDict& topics_;
    TextEncoding encoding_;
    HelpPaths paths_;
    THelpProgressDialog* progress_ = nullptr;
    QtProcessRunner ownRunner_;
    ProcessRunner* runner_;
    bool busy_ = false;
    bool waiting_ = false;
    int lastStatus_ = -1;

    QLineEdit* title_ = nullptr;
    QLineEdit* copyright_ = nullptr;
    QRadioButton* proportional_ = nullptr;
    QRadioButton* fixed_ = nullptr;
    QCheckBox* compress_ = nullptr;
    QCheckBox* deleteTemp_ = nullptr;
    QCheckBox* header_ = nullptr;
    QComboBox* output_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
};

// Organizer command 120: runs THelpRtf for the notebook at `notebookPath` and returns its
// result (1 OK, 2 Cancel). A notebook without a file yet (`untitled`) has no names to derive
// the help files from: it is refused with kSaveBeforeHelp.
inline constexpr const char* kSaveBeforeHelp =
    "Please save the Leafbook first. Its help files are named after the Leafbook file.";
int CreateHelp(QWidget* organizer, const std::string& notebookPath, bool untitled,
               TStringDict& topics, TextEncoding encoding = TextEncoding::Windows1252);

} // namespace lfb
