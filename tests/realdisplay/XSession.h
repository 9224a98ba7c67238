#pragma once
// A private X display for one test: Xvfb on a display number it picks itself (-displayfd),
// with openbox managing the windows, so activation, focus and stacking are real. Driven
// from outside with xdotool, as a user's keyboard and mouse would.
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace lfb::realdisplay {

class XSession {
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts the server and the window manager; on failure the reason why not, else empty.
    QString Start();
    // ":N" of the running server.
    const QString& Display() const { return display_; }

    // Runs xdotool with `arguments`; its standard output (trimmed). Bounded in time.
    QString XDoTool(const QStringList& arguments) const;
    // Presses each key (xdotool names: "Delete", "shift+F12", "alt+f") in turn.
    void Keys(const QStringList& keys) const;
    void Type(const QString& text) const;
    // The title of the X window that has the input focus (a top-level window or dialog).
    QString ActiveWindowTitle() const;
    // x, y, width, height of the active X window on the screen.
    QRect ActiveWindowGeometry() const;
    // The screen area of the first mapped window titled `title`; empty when there is none.
    QRect WindowGeometry(const QString& title) const;
    // Saves the whole screen as a PNG; false when it could not.
    bool Screenshot(const QString& path) const;

    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

private:
    QString startServer();
    QString startWindowManager();
    bool wmRunning() const;

    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> windowManager_;
    QString display_;
};

// Runs `program` with `arguments` on `display` and waits (bounded); its standard output.
QString RunTool(const QString& display, const QString& program, const QStringList& arguments,
                int timeoutMs = 10000);

// Polls `done` every few milliseconds until it holds or `timeoutMs` passed.
bool WaitFor(const std::function<bool()>& done, int timeoutMs);

} // namespace lfb::realdisplay
