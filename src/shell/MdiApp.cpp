#include "shell/MdiApp.h"

#include "platform/qt/QtUi.h"
#include "shell/FocusLog.h"
#include "shell/FrameCaption.h"
#include "shell/InternalError.h"
#include "shell/OrganizerFrame.h"
#include "shell/SingleInstance.h"

#include "shell/ExitSignals.h"
#include "store/WorkArea.h"

#include <QApplication>
#include <QScreen>
#include <QSessionManager>

#include <cstdio>
#include <new>

namespace lfb {
namespace {

constexpr int kSmallScreenHeight = 480;
constexpr int kExitBySignalBase = 128; // as a shell reports a program a signal ended
constexpr int kNormalWidth = 640;
constexpr int kNormalHeight = 480;

MDIApp* theApp = nullptr;

void BringBack(QWidget* frame) {
    frame->setWindowState((frame->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    frame->show();
    frame->raise();
    frame->activateWindow();
    std::fputs("leafbooks: brought back to the front by a second start\n", stderr);
}

} // namespace

FramePlacement ChooseFramePlacement(int screenHeight) {
    if (screenHeight > kSmallScreenHeight)
        return {false, 0, 0, kNormalWidth, kNormalHeight};
    return {true, 0, 0, 0, 0};
}

MDIApp::MDIApp(std::string commandLine, FrameWindows windows)
    : commandLine_(std::move(commandLine)), windows_(std::move(windows)) {
    theApp = this;
}

MDIApp::~MDIApp() {
    frame_.reset();
    exitSignals_.reset();
    instance_.reset();
    if (theApp == this)
        theApp = nullptr;
}

MDIApp* MDIApp::Instance() {
    return theApp;
}

int MDIApp::Run() {
    const std::string caption = FrameCaption();
    const QString serverName = SingleInstance::ServerName(kFrameWindowClass, caption);
    if (SingleInstance::AskRunningInstance(serverName, commandLine_))
        return kExitStartupFailed; // the first instance brings its frame back (and opens it)
    instance_ = std::make_unique<SingleInstance>();
    instance_->Listen(serverName); // without it the program still runs, only alone

    try {
        frame_ = std::make_unique<TOrganizerFrame>(caption, windows_, commandLine_);
    } catch (const std::bad_alloc&) {
        ShowError(LoadMessage(msg::NoMemory));
        return kExitStartupFailed;
    }
    if (auto* qtUi = dynamic_cast<QtUi*>(&ui()))
        qtUi->SetFrame(frame_.get());
    FocusLog::FromEnvironment(frame_->MdiArea()); // owned by the area; tests only
    QObject::connect(instance_.get(), &SingleInstance::restoreRequested, frame_.get(),
                     [frame = frame_.get()] { BringBack(frame); });
    QObject::connect(
        instance_.get(), &SingleInstance::openRequested, frame_.get(),
        [frame = frame_.get()](const std::string& notebook) { frame->OpenHandedOver(notebook); });
    // Once the frame has closed (File Exit) or the loop ends, a later start must not hand its
    // notebook to this program, which would never open it: the start runs on its own.
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, instance_.get(),
                     &SingleInstance::StopAnswering);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, instance_.get(),
                     &SingleInstance::StopAnswering);

    // A signal to end keeps every work area, with the latest unsaved texts, for the next
    // start to offer back; nothing is asked, since nobody may be there to answer. The loop's
    // end closes a box that is showing (its question counts as not answered).
    exitSignals_ = std::make_unique<ExitSignals>(
        [instance = instance_.get(), frame = frame_.get()](int signal) {
            instance->StopAnswering();
            KeepWorkAreasFromNowOn();
            frame->EndStartup();
            QCoreApplication::exit(kExitBySignalBase + signal);
        });
    // The desktop session ends: the ordinary close, with its save questions; a refusal
    // asks the session manager to stop the logout.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, frame_.get(),
                     [frame = frame_.get()](QSessionManager& manager) {
                         if (!manager.allowsInteraction())
                             return;
                         const bool closed = frame->close();
                         manager.release();
                         if (!closed)
                             manager.cancel();
                     });

    const QScreen* screen = QGuiApplication::primaryScreen();
    const FramePlacement placement = ChooseFramePlacement(screen ? screen->size().height() : 0);
    if (placement.maximized) {
        frame_->showMaximized();
    } else {
        frame_->move(placement.x, placement.y);
        frame_->resize(placement.width, placement.height);
        frame_->show();
    }
    return QApplication::exec();
}

void MDIApp::Error(int code) {
    ShowError("%s", InternalErrorMessage(code, Name()).c_str());
}

} // namespace lfb
