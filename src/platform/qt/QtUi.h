#pragma once
// The Ui of the program: Qt message boxes, file dialogs, the one-line input dialog, modal
// dialogs, the busy cursor, and the frame's enabling and painting.
#include "platform/Ui.h"
#include "platform/qt/FrameFocusKeeper.h"

#include <QPointer>
#include <QWidget>

namespace lfb {

class QtUi final : public Ui {
public:
    QtUi();           // installs itself
    ~QtUi() override; // restores the Ui installed before

    // The frame that enableFrame acts on.
    void SetFrame(QWidget* frame) { frame_ = frame; }

    Answer messageBox(QWidget* owner, const std::string& title, const std::string& text,
                      unsigned style) override;
    std::optional<std::string> chooseFile(const FileRequest& request) override;
    std::optional<std::string> inputLine(QWidget* owner, const std::string& title,
                                         const std::string& prompt, const std::string& initial,
                                         int limit) override;
    std::optional<std::string> inputStoredText(QWidget* owner, const std::string& title,
                                               const std::string& prompt,
                                               const std::string& initial, int limit,
                                               TextEncoding encoding) override;
    int runDialog(QDialog* dialog) override;
    void setBusyCursor(bool busy) override;
    void enableFrame(bool enable) override;
    void flushPaints(QWidget* window) override;

private:
    QPointer<QWidget> frame_;
    FrameFocusKeeper focusKeeper_; // where the user worked before the frame went disabled
    Ui* previous_;
};

} // namespace lfb
