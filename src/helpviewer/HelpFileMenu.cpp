// The help window's File menu: open another help file, print the shown topic, copy it.
#include "helpviewer/HelpWindow.h"

#include "helpviewer/HelpPopup.h"
#include "platform/Ui.h"
#include "platform/qt/AnsiText.h"
#include "printing/PrintServices.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>

namespace lfb::helpview {
namespace {

constexpr const char* kOpenTitle = "Open";
constexpr const char* kHelpFilesFilter = "Help Files (*.HLP)";
constexpr const char* kHelpFilesPattern = "*.HLP";

} // namespace

std::string topicText(const help::Topic& topic, std::string_view lineEnd) {
    std::string text;
    for (const help::Paragraph& p : topic.paragraphs) {
        text += p.plainText();
        text += lineEnd;
    }
    return text;
}

void HelpWindow::createFileMenu() {
    QMenu* menu = menuBar()->addMenu(tr("&File"));
    menu->setObjectName(QStringLiteral("fileMenu"));
    auto add = [&](const char* name, const QString& text, const QKeySequence& keys, auto slot) {
        QAction* action = menu->addAction(text, this, slot);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        return action;
    };
    add("openAction", tr("&Open..."), QKeySequence::Open, [this] { chooseFile(); });
    printAction_ =
        add("printAction", tr("&Print Topic"), QKeySequence::Print, [this] { printTopic(); });
    copyAction_ = add("copyAction", tr("&Copy"), QKeySequence(), [this] { copyTopic(); });
    menu->addSeparator();
    add("exitAction", tr("E&xit"), QKeySequence(), [this] { close(); });
}

bool HelpWindow::chooseFile() {
    FileRequest request;
    request.kind = FileRequest::Kind::Open;
    request.owner = this;
    request.title = kOpenTitle;
    request.filterDescription = kHelpFilesFilter;
    request.filterPattern = kHelpFilesPattern;
    request.initialName = kHelpFilesPattern;
    request.flags = fileflag::FileMustExist | fileflag::PathMustExist | fileflag::HideReadOnly;
    const std::optional<std::string> path = ui().chooseFile(request);
    return path && openFile(*path);
}

bool HelpWindow::printTopic() {
    if (!current_)
        return false;
    // CR LF: a paragraph with no text is still a blank line on paper.
    return PrintTextBuffer(this, current_->title, topicText(*current_, "\r\n"));
}

void HelpWindow::copyTopic() {
    // What the user selected in the topic, else the whole topic.
    for (QTextBrowser* view : {topicView_, fixedView_, popup_->view()}) {
        if (view->isVisible() && view->textCursor().hasSelection()) {
            view->copy();
            return;
        }
    }
    if (current_)
        QGuiApplication::clipboard()->setText(AnsiToQString(topicText(*current_, "\n")));
}

void HelpWindow::updateFileMenu() {
    printAction_->setEnabled(current_ != nullptr);
    copyAction_->setEnabled(current_ != nullptr);
}

} // namespace lfb::helpview
