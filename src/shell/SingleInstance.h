#pragma once
// One running program per user and desktop. The first start listens on a local socket named
// after the frame's window class, its caption and the user; a later start connects, asks the
// first to restore and raise its frame, and ends. A socket left by a crashed first start
// answers nobody and is replaced.
#include <QObject>
#include <QString>

#include <string>

class QLocalServer;

namespace lfb {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // "LeafFrame-<caption>-<user id>", with every character but letters and digits as '_'.
    static QString ServerName(const std::string& windowClass, const std::string& caption);
    // Asks the instance listening on `name` to restore its frame; true when one was there.
    static bool AskRunningInstance(const QString& name);
    // Listens on `name`, first removing a leftover socket nobody answers on.
    bool Listen(const QString& name);

signals:
    // A later start asked this instance to bring its frame back.
    void restoreRequested();

private:
    void answer();

    QLocalServer* server_;
};

} // namespace lfb
