#pragma once
// The seam for starting outside programs. A request names the program, its arguments, the
// folder it runs in and the file that receives its standard output; the runner reports the
// program's end through a callback. No request ever passes through a shell.
#include "fileio/SafeReplace.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lfb {

struct ProcessRequest {
    std::string program;                // absolute path, or a name looked up in PATH
    std::vector<std::string> arguments; // given to the program as they are
    std::string workingDirectory;       // empty: the current directory
    // Receives the output through a new temporary file that replaces it when the program
    // ends (a link planted at the name is replaced, not followed); empty: inherited.
    std::string standardOutputFile;
};

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // Starts the program. On success `onExit` is called exactly once, later or before start
    // returns, with the exit status. On failure false, with `errorNumber` set to the errno
    // value of the reason (ENOENT: not found, EACCES: not executable, ...).
    virtual bool start(const ProcessRequest& request, std::function<void(int exitStatus)> onExit,
                       int& errorNumber) = 0;
    // The caller goes away: `onExit` is not called any more.
    virtual void release() = 0;
};

// The temporary file that will become a request's output file; nothing when the request
// names none. False (errno set) when it cannot be made.
bool BeginOutputFile(const ProcessRequest& request, std::unique_ptr<SafeReplace>& output);

// The installed runner, or nullptr when none is installed (users then pick their own).
ProcessRunner* installedProcessRunner();
// Installs `runner` (not owned) and returns the previous one.
ProcessRunner* installProcessRunner(ProcessRunner* runner);

// Runs the program to its end in the calling thread and reports the end before start returns.
class BlockingProcessRunner final : public ProcessRunner {
public:
    bool start(const ProcessRequest& request, std::function<void(int exitStatus)> onExit,
               int& errorNumber) override;
    void release() override {}
};

// The path under which `name` would be started: `name` itself when it holds a "/", else the
// first executable file of that name in PATH. Nothing when there is none.
std::optional<std::string> FindProgram(const std::string& name);

// Why `program` (resolved as FindProgram does) cannot be started, as an errno value, or 0.
int StartProblem(const std::string& program);

// Runs `program` with `arguments` to its end and collects its standard output (standard
// error is discarded). False when it could not be started or did not exit normally.
bool RunForOutput(const std::string& program, const std::vector<std::string>& arguments,
                  std::string& output, int& exitStatus);

} // namespace lfb
