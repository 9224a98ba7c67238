#include "shell/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace lfb {
namespace {

constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 3000;
constexpr char kRestoreRequest[] = "restore\n";
constexpr char kOpenRequest[] = "open ";
constexpr char kRestoredReply[] = "restored\n";

QString Sanitized(const std::string& text) {
    QString out;
    for (char c : text)
        out += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                   ? QChar(QLatin1Char(c))
                   : QChar(QLatin1Char('_'));
    return out;
}

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::answer);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::ServerName(const std::string& windowClass, const std::string& caption) {
    // A window search finds windows of one desktop only: frames on other displays (or of
    // other users) are not the running instance.
    const QString display =
        qEnvironmentVariable("WAYLAND_DISPLAY", qEnvironmentVariable("DISPLAY"));
    return Sanitized(windowClass) + QLatin1Char('-') + Sanitized(caption) + QLatin1Char('-') +
           QString::number(::getuid()) + QLatin1Char('-') + Sanitized(display.toStdString());
}

bool SingleInstance::AskRunningInstance(const QString& name, const std::string& notebook) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectMs))
        return false; // nobody, or a socket left by a crashed start
    if (notebook.empty())
        socket.write(kRestoreRequest);
    else
        socket.write(kOpenRequest + QByteArray::fromStdString(notebook).toPercentEncoding("/") +
                     '\n');
    socket.waitForBytesWritten(kAnswerMs);
    socket.waitForReadyRead(kAnswerMs);
    return true;
}

bool SingleInstance::Listen(const QString& name) {
    // Called when nobody answered on `name`: whatever socket file is there is stale.
    QLocalServer::removeServer(name);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    return server_->listen(name);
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
                    emit openRequested(QByteArray::fromPercentEncoding(path).toStdString());
                }
                client->write(kRestoredReply);
                client->flush();
            }
        });
    }
}

} // namespace lfb
