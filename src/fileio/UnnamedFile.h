#pragma once
// A file that has no name until it is complete: opened with O_TMPFILE in the folder it will
// live in and linked in at the end, so that whatever ends the program before then (an
// interrupt, a kill, a crash) leaves nothing behind. For file systems that refuse unnamed
// files, a named temporary file removed when an interrupt or termination signal ends the
// program.
#include <csignal>
#include <string>

namespace lfb {

// Gives the unnamed file open at `fd` the name `path`, which must not exist (EEXIST when it
// does; nothing there is ever replaced or followed). False, errno set, when it cannot.
bool LinkUnnamed(int fd, const std::string& path);

// While it lives, an interrupt, hang-up, quit or termination signal removes `path` before it
// ends the program (or reaches the handler that was there before). One at a time.
class RemovedOnSignal {
public:
    explicit RemovedOnSignal(const std::string& path);
    ~RemovedOnSignal();
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;
};

// Holds the same signals back in the calling thread while it lives (for the moment between
// two steps that must not be parted, as a name given and then renamed over the target).
class SignalsHeldBack {
public:
    SignalsHeldBack();
    ~SignalsHeldBack();
    SignalsHeldBack(const SignalsHeldBack&) = delete;
    SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

private:
    sigset_t previous_;
};

// The signals above, for a thread that is to take none of them.
sigset_t EndingSignals();

} // namespace lfb
