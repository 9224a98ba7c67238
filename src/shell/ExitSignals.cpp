#include "shell/ExitSignals.h"

#include "fileio/PosixFile.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace lfb {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};
int signalSockets[2] = {-1, -1};

void WriteSignal(int signal) {
    const unsigned char number = static_cast<unsigned char>(signal);
    // Only async-signal-safe calls here; a full socket means one is already pending.
    (void)!::write(signalSockets[0], &number, 1);
}

} // namespace

ExitSignals::ExitSignals(std::function<void(int signal)> onSignal)
    : onSignal_(std::move(onSignal)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0)
        return;
    notifier_ = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char number = 0;
        if (ReadSome(signalSockets[1], &number, 1) == 1 && onSignal_)
            onSignal_(number);
    });
    struct sigaction action = {};
    action.sa_handler = WriteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

ExitSignals::~ExitSignals() {
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
    for (int& fd : signalSockets) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace lfb
