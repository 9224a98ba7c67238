#include "platform/qt/QtUi.h"

#include "platform/qt/AnsiText.h"
#include "platform/qt/CaptionFit.h"
#include "platform/qt/FileDialog.h"
#include "platform/qt/InputLineDialog.h"
#include "platform/qt/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace lfb {
namespace {

// A dialog blocks the window it belongs to, not the whole program: the help window opened
// from its Help button stays usable while it is open, as a separate help program would.
void ModalToItsWindow(QWidget* dialog) {
    if (dialog->parentWidget())
        dialog->setWindowModality(Qt::WindowModal);
}

template <class Dialog>
void PrepareToRun(Dialog& dialog) {
    ModalToItsWindow(&dialog);
    FitCaption(dialog);
}

} // namespace

QtUi::QtUi() : previous_(installUi(this)) {}

QtUi::~QtUi() {
    installUi(previous_);
}

Answer QtUi::messageBox(QWidget* owner, const std::string& title, const std::string& text,
                        unsigned style) {
    StyledMessageBox box(owner, AnsiToQString(title), AnsiToQString(text), style);
    PrepareToRun(static_cast<QMessageBox&>(box));
    box.exec();
    return box.Result();
}

std::optional<std::string> QtUi::chooseFile(const FileRequest& request) {
    RequestFileDialog dialog(request);
    ModalToItsWindow(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    std::string path = dialog.ChosenPath();
    if (path.empty())
        return std::nullopt;
    // As the platform's dialogs did: the chosen file's folder becomes the current one.
    QDir::setCurrent(QFileInfo(PathToQString(path)).absolutePath());
    return path;
}

std::optional<std::string> QtUi::inputLine(QWidget* owner, const std::string& title,
                                           const std::string& prompt, const std::string& initial,
                                           int limit) {
    InputLineDialog dialog(owner, AnsiToQString(title), AnsiToQString(prompt),
                           AnsiToQString(initial), limit);
    PrepareToRun(static_cast<QWidget&>(dialog));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return QStringToAnsi(dialog.Text());
}

int QtUi::runDialog(QDialog* dialog) {
    if (!dialog)
        return -1;
    if (auto* box = qobject_cast<QMessageBox*>(dialog))
        PrepareToRun(*box);
    else
        PrepareToRun(static_cast<QWidget&>(*dialog));
    return dialog->exec();
}

void QtUi::setBusyCursor(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void QtUi::enableFrame(bool enable) {
    if (!frame_ || frame_->isEnabled() == enable)
        return;
    if (!enable)
        focusKeeper_.Note(frame_);
    frame_->setEnabled(enable);
    if (enable)
        focusKeeper_.GiveBack(frame_);
}

void QtUi::flushPaints(QWidget* window) {
    if (!QCoreApplication::instance())
        return;
    // Pending repaints only; no input or timer is processed here.
    QCoreApplication::sendPostedEvents(window ? window->window() : nullptr, QEvent::UpdateRequest);
}

} // namespace lfb
