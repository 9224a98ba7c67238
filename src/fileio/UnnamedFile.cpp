/*
 * Gives a finished unnamed file its name, and removes a named temporary file when a signal ends
 * the program. The guard object copies the path and saves the earlier signal actions in static
 * storage, which the handler reads. As there is one such set, only one guard may live at a time.
 */
#include "fileio/UnnamedFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace lfb {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// What the handler needs, set before it is installed: no allocation, no locks.
char removedPath[PATH_MAX];
struct sigaction previousActions[kSignalCount];
bool installed[kSignalCount];

void RemoveAndPassOn(int signal) {
    const int error = errno;
    ::unlink(removedPath);
    // The earlier action goes back before the raise, so the signal then reaches that action and
    // not this handler again.
    for (int i = 0; i < kSignalCount; ++i)
        if (kEndingSignals[i] == signal) {
            ::sigaction(signal, &previousActions[i], nullptr);
            installed[i] = false;
        }
    // Held until this handler returns, then delivered as it would have been.
    ::raise(signal);
    errno = error;
}

} // namespace

bool LinkUnnamed(int fd, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    // Any other error, such as EEXIST, is final and stays in errno for the caller.
    if (errno != ENOENT)
        return false;
    // Without /proc; the kernel allows this to a process that may read any file only.
    return ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
}

RemovedOnSignal::RemovedOnSignal(const std::string& path) {
    // A path of PATH_MAX bytes or more would not fit with its terminating null; no handler is
    // installed then.
    if (path.size() >= sizeof removedPath)
        return;
    std::memcpy(removedPath, path.c_str(), path.size() + 1);
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction action = {};
        action.sa_handler = RemoveAndPassOn;
        sigemptyset(&action.sa_mask);
        // True only when the old action was read, was not to ignore the signal, and was replaced;
        // the destructor restores just these.
        installed[i] = ::sigaction(kEndingSignals[i], nullptr, &previousActions[i]) == 0 &&
                       previousActions[i].sa_handler != SIG_IGN && // (nohup) stays ignored
                       ::sigaction(kEndingSignals[i], &action, nullptr) == 0;
    }
}

RemovedOnSignal::~RemovedOnSignal() {
    for (int i = 0; i < kSignalCount; ++i)
        if (installed[i]) {
            ::sigaction(kEndingSignals[i], &previousActions[i], nullptr);
            installed[i] = false;
        }
}

sigset_t EndingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kEndingSignals)
        sigaddset(&set, signal);
    return set;
}

SignalsHeldBack::SignalsHeldBack() {
    const sigset_t held = EndingSignals();
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeldBack::~SignalsHeldBack() {
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace lfb
