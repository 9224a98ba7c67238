#pragma once
// The real leafbooks program on a test's X display, in a private folder (its own current
// directory, home, temporary files and runtime folder, so it meets no other LeafBooks), with its
// focus log switched on. What the log says is read back as FocusState.
#include "XSession.h"

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

namespace lfb::realdisplay {

// One line of the program's focus log.
struct FocusState {
    QString window;  // title of the active top-level window ("" when none)
    QString child;   // caption of the active MDI child
    QString top;     // class of that window (TOrganizerFrame, StyledMessageBox, ...)
    QString focus;   // class of the focused widget, "-" when none
    QRect geometry;  // the active child's subwindow in the MDI area
    QSize area;      // the MDI area's visible size
    QRect focusAt;   // the focused widget on the screen

    static FocusState Parse(const QString& line);
};

class Program {
public:
    // `folder`: the program's current directory and home of its private folders.
    Program(const XSession& session, QString folder);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Starts leafbooks with `arguments` and, besides its private folders, the environment
    // variables `extra`; false when it did not start.
    bool Start(const QStringList& arguments = {}, const QProcessEnvironment& extra = {});
    bool IsRunning() const;
    // Sends `signal` to the running program, as `kill` would.
    void Signal(int signal) const;
    // Waits (bounded) for the program to end; its exit code, or -1.
    int WaitForExit(int timeoutMs);

    // The log's last line, now.
    FocusState Focus() const;
    // Waits until `accept` holds for the last line and the log has then stayed unchanged for a
    // moment (so a later jump of the focus is seen too). False after `timeoutMs`.
    bool WaitForFocus(const std::function<bool(const FocusState&)>& accept, int timeoutMs = 15000);
    // The same for a given active child and focused widget class.
    bool WaitForChild(const QString& child, const QString& focusClass, int timeoutMs = 15000);
    // The whole log, for a failure's message.
    QString Log() const;

private:
    QString lastLine() const;

    const XSession& session_;
    QString folder_;
    QString logPath_;
    std::unique_ptr<QProcess> process_;
};

} // namespace lfb::realdisplay
