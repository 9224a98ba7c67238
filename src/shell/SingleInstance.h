#pragma once
// One running program per user and desktop. The first start listens on a local socket named
// after the frame's window class, its caption and the user; a later start connects, asks the
// first to restore and raise its frame (and to open the notebook it was given), and ends. A
// socket left by a crashed first start answers nobody and is replaced.
//
// The request is one line: "restore", or "open " and the notebook's path percent-encoded (a
// path may hold any byte but NUL); the answer is "restored", or "ending" from a program that
// is ending. Only "restored" hands the start over: on any other outcome (nobody there, the
// connection closed or silent, "ending") the later start runs as the first instance itself.
#include <QObject>
#include <QString>

#include <string>

class QLocalServer;
class QTimer;

namespace lfb {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // "LeafFrame-<caption>-<user id>-<display>", every character but letters and digits as
    // '_', in the user's runtime folder (a plain name, in the shared temporary folder, only
    // when there is no such folder).
    static QString ServerName(const std::string& windowClass, const std::string& caption);
    // One spelling per display: ":147.0" and "unix:147" are ":147".
    static QString CanonicalDisplay(const QString& display);
    // Asks the instance listening on `name` to restore its frame and, when `notebook` is not
    // empty, to open that notebook (an absolute path); true when it answered that it did.
    // When the one there is ending, waits (a few seconds at most) until it is gone.
    static bool AskRunningInstance(const QString& name, const std::string& notebook = {});
    // Listens on `name`, first removing a leftover socket nobody listens on. While a program
    // still listens there (one too busy to answer), tries again every second until it is gone.
    bool Listen(const QString& name);
    // The program is ending: takes no more requests (the name is free for the next start)
    // and answers "ending" to those already connected.
    void StopAnswering();

signals:
    // A later start asked this instance to bring its frame back.
    void restoreRequested();
    // ... and to open this notebook (sent after restoreRequested).
    void openRequested(const std::string& notebook);

private:
    void answer();
    bool takeName();

    QLocalServer* server_;
    QTimer* retry_;
    QString name_;
    bool ending_ = false;
};

} // namespace lfb
