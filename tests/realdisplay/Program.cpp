/*
 * Runs the leafbooks program as a child process inside one folder and judges its state from the
 * log it writes there. Start prepares the folders and environment and names the log file to the
 * program; after that, everything known about focus comes from reading that file again. The
 * waiting methods poll its last line, parse it into a FocusState and hand that to a predicate, so
 * they make sense only after Start. The process handle and the log path are the state the methods
 * share.
 */
#include "Program.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

namespace lfb::realdisplay {
namespace {

// How long the log must stay unchanged before a state counts as settled.
constexpr int kSettleMs = 400;
constexpr int kPollMs = 25;

// The quoted form is tried first so that a value with spaces stays whole: child="A B" gives A B,
// while focus=QLineEdit ends at the next space. A missing field gives an empty string.
QString Field(const QString& line, const QString& name) {
    const QRegularExpression quoted(name + QStringLiteral("=\"([^\"]*)\""));
    if (const auto m = quoted.match(line); m.hasMatch())
        return m.captured(1);
    const QRegularExpression plain(name + QStringLiteral("=(\\S+)"));
    const auto m = plain.match(line);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Empty parts are dropped and a part that is no number becomes 0, so callers check the count
// before indexing.
QList<int> Numbers(const QString& text) {
    QList<int> out;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.append(part.toInt());
    return out;
}

} // namespace

FocusState FocusState::Parse(const QString& line) {
    FocusState state;
    state.window = Field(line, QStringLiteral("window"));
    state.child = Field(line, QStringLiteral("child"));
    state.top = Field(line, QStringLiteral("top"));
    state.focus = Field(line, QStringLiteral("focus"));
    // Anything but exactly four numbers leaves the rectangle null.
    if (const QList<int> g = Numbers(Field(line, QStringLiteral("geometry"))); g.size() == 4)
        state.geometry = QRect(g[0], g[1], g[2], g[3]);
    if (const QList<int> a = Numbers(Field(line, QStringLiteral("area"))); a.size() == 2)
        state.area = QSize(a[0], a[1]);
    if (const QList<int> f = Numbers(Field(line, QStringLiteral("focusAt"))); f.size() == 4)
        state.focusAt = QRect(f[0], f[1], f[2], f[3]);
    return state;
}

// The log path is built from the member, since the parameter has been moved from; this relies on
// folder_ being declared before logPath_. The session is held by reference and must outlive this
// object.
Program::Program(const XSession& session, QString folder)
    : session_(session), folder_(std::move(folder)),
      logPath_(folder_ + QStringLiteral("/focus.log")) {}

Program::~Program() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

bool Program::Start(const QStringList& arguments, const QProcessEnvironment& extra) {
    for (const char* sub : {"home", "tmp", "runtime", "state"})
        QDir(folder_).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(folder_ + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), session_.Display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Files the program writes by default (a PDF's name, settings) stay in the test's folder.
    env.insert(QStringLiteral("HOME"), folder_ + QStringLiteral("/home"));
    env.insert(QStringLiteral("TMPDIR"), folder_ + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_ + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), folder_ + QStringLiteral("/state"));
    env.insert(QStringLiteral("LEAFBOOKS_FOCUS_LOG"), logPath_);
    // Values inherited from the caller's environment are dropped before the extras go in, so a
    // test can still set either one.
    env.remove(QStringLiteral("LEAFBOOKS_HELP_VIEWER"));
    env.remove(QStringLiteral("LEAFBOOKS_HELP_COMPILER"));
    for (const QString& name : extra.keys())
        env.insert(name, extra.value(name));
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(env);
    process_->setWorkingDirectory(folder_);
    process_->setStandardOutputFile(folder_ + QStringLiteral("/stdout.txt"));
    process_->setStandardErrorFile(folder_ + QStringLiteral("/stderr.txt"));
    process_->start(QStringLiteral(LEAFBOOKS_EXE), arguments);
    return process_->waitForStarted(10000);
}

bool Program::IsRunning() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

void Program::Signal(int signal) const {
    // Without a running process the id is 0, and kill would then signal the test's own process
    // group.
    if (IsRunning())
        ::kill(static_cast<pid_t>(process_->processId()), signal);
}

int Program::WaitForExit(int timeoutMs) {
    if (!process_ || !process_->waitForFinished(timeoutMs))
        return -1;
    return process_->exitCode();
}

QString Program::Log() const {
    QFile file(logPath_);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString Program::lastLine() const {
    // Skipping empty parts keeps the log's closing newline from counting as an empty last line.
    const QStringList lines = Log().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

FocusState Program::Focus() const {
    return FocusState::Parse(lastLine());
}

bool Program::WaitForFocus(const std::function<bool(const FocusState&)>& accept, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    QString line;
    QElapsedTimer unchanged;
    unchanged.start();
    while (clock.elapsed() <= timeoutMs) {
        const QString now = lastLine();
        // Each new last line restarts the settling time: accepted lines at 1000 and 1200 ms give
        // true no sooner than 1600 ms.
        if (now != line) {
            line = now;
            unchanged.restart();
        }
        if (accept(FocusState::Parse(line)) && unchanged.elapsed() >= kSettleMs)
            return true;
        if (!IsRunning())
            return false;
        QThread::msleep(kPollMs);
    }
    return false;
}

bool Program::WaitForChild(const QString& child, const QString& focusClass, int timeoutMs) {
    return WaitForFocus(
        [&](const FocusState& s) {
            // Checking the window's class too rejects a state in which a dialog is active.
            return s.top == QLatin1StringView("TOrganizerFrame") && s.child == child &&
                   s.focus == focusClass;
        },
        timeoutMs);
}

} // namespace lfb::realdisplay
