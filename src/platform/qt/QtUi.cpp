#include "platform/qt/QtUi.h"

#include "platform/qt/AnsiText.h"
#include "platform/qt/CaptionFit.h"
#include "platform/qt/FileDialog.h"
#include "platform/qt/InputLineDialog.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/StorableText.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

namespace lfb {
namespace {

// The window a new box or dialog belongs to: its owner, unless a modal dialog is open
// that the owner is not part of (a box about the settings dialog's work, owned by the
// frame); then that dialog, the window the user is in. Two dialogs each modal to the frame
// would block each other.
QWidget* OwnerFor(QWidget* owner) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || (owner && (owner == modal || modal->isAncestorOf(owner))))
        return owner;
    return modal;
}

// A dialog blocks the window it belongs to, not the whole program: the help window opened
// from its Help button stays usable while it is open, as a separate help program would.
void ModalToItsWindow(QWidget* dialog) {
    if (QWidget* parent = dialog->parentWidget(); parent && OwnerFor(parent) != parent)
        dialog->setParent(OwnerFor(parent), dialog->windowFlags());
    if (dialog->parentWidget())
        dialog->setWindowModality(Qt::WindowModal);
}

template <class Dialog>
void PrepareToRun(Dialog& dialog) {
    ModalToItsWindow(&dialog);
    FitCaption(dialog);
}

// Runs a prepared dialog; when it ends the window it belonged to takes the keyboard again, as
// the platform gave an owner back its activation (a dialog that ends together with the box
// it raised would otherwise leave no window active).
int RunModal(QDialog& dialog) {
    const QPointer<QWidget> owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    const int result = dialog.exec();
    QWidget* modal = QApplication::activeModalWidget();
    if (owner && owner->isVisible() && (!modal || modal == owner))
        owner->activateWindow();
    return result;
}

} // namespace

QtUi::QtUi() : previous_(installUi(this)) {}

QtUi::~QtUi() {
    installUi(previous_);
}

Answer QtUi::messageBox(QWidget* owner, const std::string& title, const std::string& text,
                        unsigned style) {
    StyledMessageBox box(OwnerFor(owner), MessageToQString(title), MessageToQString(text), style);
    PrepareToRun(static_cast<QMessageBox&>(box));
    RunModal(box);
    return box.Result();
}

std::optional<std::string> QtUi::chooseFile(const FileRequest& request) {
    FileRequest owned = request;
    owned.owner = OwnerFor(request.owner);
    RequestFileDialog dialog(owned);
    ModalToItsWindow(&dialog);
    if (RunModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    std::string path = dialog.ChosenPath();
    if (path.empty())
        return std::nullopt;
    if (request.chosenType)
        *request.chosenType = dialog.ChosenType();
    // As the platform's dialogs did: the chosen file's folder becomes the current one.
    QDir::setCurrent(QFileInfo(PathToQString(path)).absolutePath());
    return path;
}

std::optional<std::string> QtUi::inputLine(QWidget* owner, const std::string& title,
                                           const std::string& prompt, const std::string& initial,
                                           int limit) {
    return inputStoredText(owner, title, prompt, initial, limit, TextEncoding::Windows1252);
}

std::optional<std::string> QtUi::inputStoredText(QWidget* owner, const std::string& title,
                                                 const std::string& prompt,
                                                 const std::string& initial, int limit,
                                                 TextEncoding encoding) {
    InputLineDialog dialog(OwnerFor(owner), AnsiToQString(title), AnsiToQString(prompt), {},
                           limit);
    MakeStorableField(dialog.Field(), encoding, limit, initial);
    dialog.Field()->selectAll();
    PrepareToRun(static_cast<QWidget&>(dialog));
    if (RunModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    // The field holds only what the encoding can store.
    return QStringToStoredText(dialog.Text(), encoding).value_or(std::string());
}

int QtUi::runDialog(QDialog* dialog) {
    if (!dialog)
        return -1;
    if (auto* box = qobject_cast<QMessageBox*>(dialog))
        PrepareToRun(*box);
    else
        PrepareToRun(static_cast<QWidget&>(*dialog));
    return RunModal(*dialog);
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
