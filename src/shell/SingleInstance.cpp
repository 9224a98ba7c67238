#include "shell/SingleInstance.h"

#include "fileio/UserFolders.h"
#include "platform/qt/AnsiText.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace lfb {
namespace {

constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 3000;
constexpr char kRestoreRequest[] = "restore\n";
constexpr char kOpenRequest[] = "open ";
constexpr char kRestoredReply[] = "restored\n";
constexpr char kEndingReply[] = "ending\n";
constexpr int kEndingWaitMs = 5000; // an ending program keeps its notebook locks till it is gone
constexpr int kEndingPollMs = 50;
constexpr int kRetryListenMs = 1000;

QString Sanitized(const std::string& text) {
    QString out;
    for (char c : text)
        out += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                   ? QChar(QLatin1Char(c))
                   : QChar(QLatin1Char('_'));
    return out;
}

// Waits until the process `pid` is gone, or the time is up.
void WaitUntilGone(pid_t pid) {
    const QDeadlineTimer deadline(kEndingWaitMs);
    while (!deadline.hasExpired() && !(::kill(pid, 0) != 0 && errno == ESRCH))
        QThread::msleep(kEndingPollMs);
}

// Reads the answer to a request: one line, or nothing when the other side closed or stayed
// silent.
QByteArray ReadAnswer(QLocalSocket& socket) {
    const QDeadlineTimer deadline(kAnswerMs);
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState &&
           !deadline.hasExpired())
        socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    return socket.canReadLine() ? socket.readLine() : QByteArray();
}

} // namespace

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), retry_(new QTimer(this)) {
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::answer);
    retry_->setInterval(kRetryListenMs);
    connect(retry_, &QTimer::timeout, this, [this] {
        if (takeName())
            retry_->stop();
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::CanonicalDisplay(const QString& display) {
    // [host]:number[.screen], where the host "unix" is the local one: ":147", ":147.0" and
    // "unix:147" all name the same display.
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return display; // a Wayland socket name
    QString host = display.left(colon);
    if (host == QLatin1StringView("unix"))
        host.clear();
    QString number = display.mid(colon + 1);
    if (const qsizetype dot = number.indexOf(QLatin1Char('.')); dot >= 0)
        number.truncate(dot);
    return host + QLatin1Char(':') + number;
}

QString SingleInstance::ServerName(const std::string& windowClass, const std::string& caption) {
    // A window search finds windows of one desktop only: frames on other displays (or of
    // other users) are not the running instance.
    const QString display =
        CanonicalDisplay(qEnvironmentVariable("WAYLAND_DISPLAY", qEnvironmentVariable("DISPLAY")));
    const QString name = Sanitized(windowClass) + QLatin1Char('-') + Sanitized(caption) +
                         QLatin1Char('-') + QString::number(::getuid()) + QLatin1Char('-') +
                         Sanitized(QStringToPath(display));
    // In the user's own runtime folder nobody else can put a socket of that name first.
    if (const std::optional<std::string> folder = RuntimeFolder())
        return PathToQString(*folder) + QLatin1Char('/') + name;
    return name;
}

bool SingleInstance::AskRunningInstance(const QString& name, const std::string& notebook) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectMs))
        return false; // nobody, or a socket left by a crashed start
    // Only a program of this user is the running instance: another user's socket at the
    // name (possible where the name is in a shared folder) must not stop this start.
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                     &size) != 0 ||
        peer.uid != ::getuid())
        return false;
    if (notebook.empty())
        socket.write(kRestoreRequest);
    else
        socket.write(kOpenRequest + PathToBytes(notebook).toPercentEncoding("/") +
                     '\n');
    socket.waitForBytesWritten(kAnswerMs);
    const QByteArray answer = ReadAnswer(socket);
    if (answer == kRestoredReply)
        return true;
    // Closed without the answer, or "ending": the program there is going away with its
    // notebooks' locks and work areas; this start takes over once it is gone. A silent one
    // is busy, not ending: no use waiting for it.
    if (answer == kEndingReply || socket.state() != QLocalSocket::ConnectedState)
        WaitUntilGone(peer.pid);
    return false;
}

bool SingleInstance::Listen(const QString& name) {
    name_ = name;
    if (takeName())
        return true;
    retry_->start();
    return false;
}

bool SingleInstance::takeName() {
    if (ending_)
        return false;
    {
        // A program still listening there keeps the name: its socket is not stale.
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(kConnectMs))
            return false;
    }
    QLocalServer::removeServer(name_);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    return server_->listen(name_);
}

void SingleInstance::StopAnswering() {
    if (ending_)
        return;
    ending_ = true;
    retry_->stop();
    server_->close(); // removes the socket: the next start finds nobody and runs itself
    for (QLocalSocket* client : server_->findChildren<QLocalSocket*>()) {
        client->write(kEndingReply);
        client->flush();
        client->abort();
    }
}

void SingleInstance::answer() {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] {
            while (client->canReadLine()) {
                const QByteArray line = client->readLine();
                const bool open = line.startsWith(kOpenRequest) && line.endsWith('\n');
                if (line != kRestoreRequest && !open)
                    continue;

                emit restoreRequested();
                if (open) {
                    const QByteArray path = line.sliced(sizeof kOpenRequest - 1).chopped(1);
                    emit openRequested(BytesToPath(QByteArray::fromPercentEncoding(path)));
                }
                client->write(kRestoredReply);
                client->flush();
            }
        });
    }
}

} // namespace lfb
