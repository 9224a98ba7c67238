#include "helpviewer/QtHelpViewer.h"

#include "helpfile/HelpFileReader.h"
#include "helpviewer/HelpFileLocator.h"
#include "helpviewer/HelpWindow.h"
#include "helpviewer/ViewerTexts.h"
#include "messages/Messages.h"
#include "platform/qt/AnsiText.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QProcess>

#include <algorithm>
#include <filesystem>

namespace lfb::helpview {
namespace {

// Room kept for the window manager's caption and borders around the window.
constexpr int kDecorationWidth = 8;
constexpr int kDecorationHeight = 32;

// A help window opening wholly on the screen, at its top right corner, where it covers as
// little of a frame at the top left as the screen allows.
void PlaceOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QSize size(std::min(window.width(), room.width() - kDecorationWidth),
                     std::min(window.height(), room.height() - kDecorationHeight));
    window.resize(size);
    window.move(room.right() + 1 - kDecorationWidth - size.width(), room.top());
}

} // namespace

QtHelpViewer::QtHelpViewer() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString dataFolder = programFolder + PathToQString("/" LEAFBOOKS_DATA_FROM_PROGRAM);
    folders_ = {QStringToPath(QDir::currentPath()), QStringToPath(programFolder),
                QStringToPath(QDir::cleanPath(dataFolder))};
}

QtHelpViewer::~QtHelpViewer() {
    delete window_.data();
}

std::string QtHelpViewer::locate(const std::string& helpFile) const {
    const auto found = locateHelpFile(helpFile, folders_);
    if (!found)
        ShowError(kCannotFindHelpFile, ShownPath(helpFile));
    return found.value_or(std::string());
}

HelpWindow& QtHelpViewer::ensureWindow() {
    if (!window_) {
        // Top-level: the help stays outside the frame's window area and lives on when the
        // user switches back to the program.
        window_ = new HelpWindow(nullptr);
        window_->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *window_;
}

void QtHelpViewer::present() {
    if (!window_->isVisible())
        PlaceOnScreen(*window_);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

HelpWindow* QtHelpViewer::openAt(const std::string& helpFile) {
    const std::string path = locate(helpFile);
    if (path.empty())
        return nullptr;
    HelpWindow& w = ensureWindow();
    if (!w.useFile(path)) {
        if (!w.file())
            w.close();
        return nullptr;
    }
    return &w;
}

bool QtHelpViewer::showContents(const std::string& helpFile) {
    HelpWindow* w = openAt(helpFile);
    if (!w || !w->showContents())
        return false;
    present();
    return true;
}

bool QtHelpViewer::showKeyword(const std::string& helpFile, const std::string& keyword) {
    HelpWindow* w = openAt(helpFile);
    if (!w || !w->showKeyword(keyword))
        return false;
    present();
    return true;
}

bool QtHelpViewer::showHelpOnHelp(const std::string& helpFile) {
    std::vector<std::string> folders = folders_;
    if (const auto file = locateHelpFile(helpFile, folders_))
        folders.insert(folders.begin(), std::filesystem::path(*file).parent_path().string());
    HelpWindow& w = ensureWindow();
    const auto onHelp = locateHelpFile(kHelpOnHelpFile, folders);
    if (!onHelp || !w.openFile(*onHelp))
        w.openBuiltInHelpOnHelp();
    present();
    return true;
}

bool QtHelpViewer::quit(const std::string&) {
    // One window serves every help file, so a request to quit closes it whatever it shows.
    if (window_)
        window_->close();
    return true;
}

bool QtHelpViewer::openFile(const std::string& helpFile) {
    const std::string path = locate(helpFile);
    if (path.empty())
        return false;
    QString program = qEnvironmentVariable(kViewerVariable);
    if (program.isEmpty()) {
        if (help::isHelpFile(path))
            return showContents(path);
        // Anything else (the pages of web help) opens in the desktop's own program for it.
        program = QString::fromLatin1(kDesktopOpener);
    }
    // The file is one argument of its own: no shell sees it.
    if (!QProcess::startDetached(program, {PathToQString(path)})) {
        ShowError(kCannotStartViewer, QStringToUtf8(program));
        return false;
    }
    return true;
}

} // namespace lfb::helpview
