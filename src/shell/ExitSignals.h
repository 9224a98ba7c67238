#pragma once
// SIGTERM and SIGHUP (a logout, `kill`, a closed terminal) end the program through its event
// loop instead of at once: the handler only writes the signal's number into a socket, and
// the loop reads it and runs the callback, which may do anything a slot may.
#include <QObject>

#include <functional>

class QSocketNotifier;

namespace lfb {

class ExitSignals : public QObject {
public:
    // Installs the handlers for the life of this object (one at a time per process).
    explicit ExitSignals(std::function<void(int signal)> onSignal);
    ~ExitSignals() override;
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

private:
    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace lfb
