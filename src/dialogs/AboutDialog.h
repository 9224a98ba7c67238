#pragma once
// The About box, which is also the program's start-up picture. It shows two pictures side by
// side and five centred lines of text. From the Help menu it has an Ok button and stays until
// the user closes it. At start-up it has no button and closes itself with Ok two seconds after
// it was last painted (covering and uncovering it starts the two seconds again); Escape ends
// it with Cancel, which the frame takes as the user's wish to quit.
#include "platform/Ui.h"

#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace lfb {

enum class AboutMode { Startup, Menu };

struct AboutBoxOptions {
    static constexpr int kStartupCloseDelayMs = 2000;
    // How long the start-up box stays after its last paint.
    int closeDelayMs = kStartupCloseDelayMs;
    // Makes the font of the text lines; nothing when it cannot be made. Empty: the standard
    // 10-point "MS Sans Serif" of weight 500.
    std::function<std::optional<QFont>(QWidget* window)> makeFont;
};

class TAboutDialog : public QDialog {
    Q_OBJECT
public:
    // Ids of the dialog's controls: Ok is 1, the text lines are 101 to 105.
    static constexpr int kOkId = 1;
    static constexpr int kFirstLineId = 101;
    static constexpr int kLineCount = 5;

    TAboutDialog(QWidget* parent, AboutMode mode, AboutBoxOptions options = {});
    ~TAboutDialog() override;

    // False when a picture could not be loaded: the box must not be shown.
    bool IsValid() const { return valid_; }
    bool CloseTimerRunning() const { return closeTimer_.isActive(); }
    int CloseTimerRemainingMs() const { return closeTimer_.remainingTime(); }
    QPushButton* OkButton() const { return okButton_; }
    // Text line `id` (101 to 105), or nullptr.
    QLabel* TextLine(int id) const;

    void done(int result) override;
    void accept() override; // Ok (1)
    void reject() override; // Escape or the window's close box: Cancel (2)

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetUp();

    AboutMode mode_;
    AboutBoxOptions options_;
    QPixmap picture_;
    QPixmap titlePanel_;
    QTimer closeTimer_;
    QPushButton* okButton_ = nullptr;
    std::array<QLabel*, kLineCount> lines_{};
    bool valid_ = false;
    bool setUpDone_ = false;
    bool closing_ = false;
};

// Result codes of the box as the frame reads them.
inline constexpr int kAboutOk = static_cast<int>(Answer::Ok);
inline constexpr int kAboutCancel = static_cast<int>(Answer::Cancel);

} // namespace lfb
