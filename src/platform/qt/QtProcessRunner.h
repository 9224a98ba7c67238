#pragma once
// The runner of the program: a QProcess, whose end is reported from the event loop.
#include "platform/ProcessRunner.h"

#include <memory>

class QProcess;

namespace lfb {

class QtProcessRunner final : public ProcessRunner {
public:
    QtProcessRunner();
    ~QtProcessRunner() override; // a program still running is stopped
    QtProcessRunner(const QtProcessRunner&) = delete;
    QtProcessRunner& operator=(const QtProcessRunner&) = delete;

    bool start(const ProcessRequest& request, std::function<void(int exitStatus)> onExit,
               int& errorNumber) override;
    // Not to be called from within the onExit callback (the dialog handles the end later).
    void release() override;
    bool running() const;

private:
    std::unique_ptr<QProcess> process_;
    std::unique_ptr<SafeReplace> output_;
};

// Starts the program on its own (it outlives this one and is never waited for). False, with
// the errno value of the reason, when it cannot start.
bool StartDetachedProgram(const ProcessRequest& request, int& errorNumber);

} // namespace lfb
