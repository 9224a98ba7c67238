/*
 * Starts Xvfb and openbox as child processes and works them through short-lived command-line
 * tools, which RunTool runs with DISPLAY set to the new display. Start has to succeed before the
 * input and query methods are of use, because startServer fills the display_ they pass on. What
 * the tools print is parsed as text, and a tool that overruns its time gives an empty string, so
 * failure reaches callers as empty text or a rectangle of zeros. WaitFor does the polling that
 * both startup steps rest on.
 */
#include "XSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRect>
#include <QStandardPaths>
#include <QThread>

#include <functional>

namespace lfb::realdisplay {
namespace {

// One attempt has three waits of up to this long: for the process, for its display number and for
// its first answer.
constexpr int kServerStartMs = 10000;
constexpr int kWmStartMs = 20000;
constexpr int kServerAttempts = 3;
constexpr int kProbeMs = 2000; // one look at whether the display answers
constexpr int kPollMs = 25;
// Between two keys: a user's pace, so each key's effect is dispatched before the next.
constexpr int kKeyDelayMs = 60;

// A null or finished process is left alone, so a second call does nothing. The process stays in
// its pointer afterwards, and its collected output can still be read.
void Stop(std::unique_ptr<QProcess>& process) {
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

} // namespace

// The condition is tested before the clock, so it runs at least once even with a timeout of 0. The
// limit is not checked while `done` runs: with 10000 ms and a probe that may take 2000, the wait
// can last about 12 seconds.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(kPollMs);
    }
    return true;
}

// Neither the exit status nor standard error is passed on, so a tool that fails silently looks
// like one with nothing to print.
QString RunTool(const QString& display, const QString& program, const QStringList& arguments,
                int timeoutMs) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it
        // still runs.
        process.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

XSession::~XSession() {
    // The window manager goes first, while the display it is connected to still exists.
    Stop(windowManager_);
    Stop(server_);
}

QString XSession::Start() {
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "import"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("%1 is not installed (scripts/setup.sh installs it)")
                .arg(QString::fromLatin1(tool));
    // A display number can be handed out while a server of someone else's is going away on
    // it; a display nobody can connect to is given up for the next free one.
    QString why;
    // Only the server is tried again; a window manager that fails ends Start at once with its own
    // reason.
    for (int attempt = 0; attempt < kServerAttempts; ++attempt) {
        why = startServer();
        if (why.isEmpty())
            return startWindowManager();
        Stop(server_);
    }
    return why;
}

QString XSession::startServer() {
    // Xvfb writes the display number it chose to the descriptor named by -displayfd: here
    // its standard output.
    server_ = std::make_unique<QProcess>();
    // Standard output must carry the display number alone; server messages merged into it would
    // end up in display_.
    server_->setProcessChannelMode(QProcess::SeparateChannels);
    server_->setStandardErrorFile(QProcess::nullDevice());
    server_->start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(kWidth).arg(kHeight),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                    // Without it the server starts over whenever its last client leaves: the
                    // probe below would leave, and openbox could come in during the restart.
                    QStringLiteral("-noreset")});
    if (!server_->waitForStarted(kServerStartMs))
        return QStringLiteral("Xvfb did not start");
    QByteArray number;
    const bool told = WaitFor(
        [&] {
            // Without an event loop, this wait is what lets QProcess take in output and notice the
            // end of the process. The number may come in pieces, so it is gathered up to the
            // newline: "9" and then "9\n" make ":99".
            server_->waitForReadyRead(kPollMs);
            number += server_->readAllStandardOutput();
            return number.contains('\n') || server_->state() == QProcess::NotRunning;
        },
        kServerStartMs);
    // The wait also succeeds when the server has ended, hence the second test for an empty number.
    if (!told || number.trimmed().isEmpty())
        return QStringLiteral("Xvfb started no display");
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    // Any output will do. With no window manager yet, xprop still prints that the property is
    // missing, while a refused connection leaves standard output empty.
    const bool answers = WaitFor(
        [this] {
            return !RunTool(display_, QStringLiteral("xprop"),
                            {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                            kProbeMs)
                        .isEmpty();
        },
        kServerStartMs);
    return answers ? QString() : QStringLiteral("Xvfb's display %1 takes no clients").arg(display_);
}

QString XSession::startWindowManager() {
    windowManager_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    windowManager_->setProcessEnvironment(env);
    windowManager_->setProcessChannelMode(QProcess::MergedChannels);
    windowManager_->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // The wait accepts an ended process as well, so wmRunning is asked once more to tell success
    // from that.
    if (!windowManager_->waitForStarted(kWmStartMs) ||
        !WaitFor([this] { return wmRunning() || windowManager_->state() == QProcess::NotRunning; },
                 kWmStartMs) ||
        !wmRunning()) {
        // Read before Stop, after which the process would count as ended in either case.
        const bool ended = windowManager_->state() == QProcess::NotRunning;
        Stop(windowManager_);
        return QStringLiteral("openbox did not take the display %1 (%2): %3 / %4")
            .arg(display_, ended ? QStringLiteral("it ended") : QStringLiteral("still running"),
                 QString::fromLocal8Bit(windowManager_->readAll()).trimmed(),
                 RunTool(display_, QStringLiteral("xprop"),
                         {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                         kProbeMs));
    }
    return {};
}

bool XSession::wmRunning() const {
    // A window manager that follows the desktop conventions names its check window.
    return RunTool(display_, QStringLiteral("xprop"),
                   {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
        .contains(QStringLiteral("window id"));
}

QString XSession::XDoTool(const QStringList& arguments) const {
    return RunTool(display_, QStringLiteral("xdotool"), arguments);
}

void XSession::Keys(const QStringList& keys) const {
    for (const QString& key : keys) {
        // One xdotool run per key. The pause follows the last key too, so a query made right after
        // Keys finds its effect more likely done.
        XDoTool({QStringLiteral("key"), key});
        QThread::msleep(kKeyDelayMs);
    }
}

void XSession::Type(const QString& text) const {
    // At 30 ms a character, about 330 characters use up RunTool's default ten seconds.
    XDoTool({QStringLiteral("type"), QStringLiteral("--delay"), QString::number(kKeyDelayMs / 2),
             text});
}

QString XSession::ActiveWindowTitle() const {
    return XDoTool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
}

QRect XSession::ActiveWindowGeometry() const {
    // "X=..\nY=..\nWIDTH=..\nHEIGHT=..\nSCREEN=.." and so on.
    const QString shell = XDoTool({QStringLiteral("getactivewindow"),
                                   QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")});
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line : shell.split(QLatin1Char('\n'))) {
        // "WIDTH=640" gives the key "WIDTH" and the value 640; other keys are skipped, and a
        // missing one leaves its 0.
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const int value = line.section(QLatin1Char('='), 1).toInt();
        if (key == QLatin1StringView("X"))
            x = value;
        else if (key == QLatin1StringView("Y"))
            y = value;
        else if (key == QLatin1StringView("WIDTH"))
            w = value;
        else if (key == QLatin1StringView("HEIGHT"))
            h = value;
    }
    return {x, y, w, h};
}

QRect XSession::WindowGeometry(const QString& title) const {
    // xdotool reads the name as a regular expression, and the anchors hold it to the whole title.
    // Of several matches, the first line's id is taken.
    const QString id = XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)})
                           .section(QLatin1Char('\n'), 0, 0);
    if (id.isEmpty())
        return {};
    // xwininfo tells where the window's own area lies on the screen, inside its decoration.
    int x = 0, y = 0, w = 0, h = 0;
    const QString info = RunTool(display_, QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    for (QString line : info.split(QLatin1Char('\n'))) {
        // The lines are indented, so they are trimmed before startsWith can match; "Width: 640"
        // then gives 640.
        line = line.trimmed();
        const int value = line.section(QLatin1Char(':'), 1).trimmed().toInt();
        if (line.startsWith(QLatin1StringView("Absolute upper-left X")))
            x = value;
        else if (line.startsWith(QLatin1StringView("Absolute upper-left Y")))
            y = value;
        else if (line.startsWith(QLatin1StringView("Width")))
            w = value;
        else if (line.startsWith(QLatin1StringView("Height")))
            h = value;
    }
    return {x, y, w, h};
}

bool XSession::Screenshot(const QString& path) const {
    RunTool(display_, QStringLiteral("import"),
            {QStringLiteral("-window"), QStringLiteral("root"), path});
    // RunTool reports no exit status, so the file itself is the sign of success.
    return QFile::exists(path);
}

} // namespace lfb::realdisplay
