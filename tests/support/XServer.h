#pragma once
// A private X server (Xvfb) for tests that run the real program and look at it from outside.
// It picks a free display itself (-displayfd), so tests never disturb another server.
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <chrono>
#include <thread>

namespace lfb::test {

class XServer {
public:
    static constexpr int kStartMs = 15000;

    XServer() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
            reason_ = "Xvfb is not installed";
            return;
        }
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                               QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("1024x768x24")});
        QByteArray number;
        while (server_.waitForReadyRead(kStartMs)) {
            number += server_.readAllStandardOutput();
            if (number.endsWith('\n'))
                break;
        }
        if (!number.endsWith('\n')) {
            reason_ = "Xvfb did not start";
            return;
        }
        display_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    }
    ~XServer() {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(kStartMs))
                server_.kill();
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool running() const { return !display_.isEmpty(); }
    // Why there is no server, for the skip message.
    const char* reason() const { return reason_; }
    const QString& display() const { return display_; }

    // The mapped windows whose name matches `pattern` (a regular expression).
    QStringList windowsNamed(const QString& pattern) const {
        QProcess search;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        search.setProcessEnvironment(env);
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--name"), pattern});
        search.waitForFinished(kStartMs);
        return QString::fromLocal8Bit(search.readAllStandardOutput())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Waits until a window of that name shows up.
    bool waitForWindow(const QString& pattern, int timeoutMs = kStartMs) const {
        for (auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < std::chrono::milliseconds(timeoutMs);) {
            if (!windowsNamed(pattern).isEmpty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

private:
    QProcess server_;
    QString display_;
    const char* reason_ = "";
};

} // namespace lfb::test
