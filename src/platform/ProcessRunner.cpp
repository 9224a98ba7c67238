#include "platform/ProcessRunner.h"

#include "fileio/PosixFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lfb {
namespace {

ProcessRunner* installed = nullptr;

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Owns the file actions of one spawn.
class FileActions {
public:
    FileActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

std::vector<char*> ArgumentVector(const std::string& program,
                                  const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Waits for `pid`; the exit status, or -1 when it did not exit normally.
int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

bool BeginOutputFile(const ProcessRequest& request, std::unique_ptr<SafeReplace>& output) {
    output.reset();
    if (request.standardOutputFile.empty())
        return true;
    output = std::make_unique<SafeReplace>(request.standardOutputFile,
                                           SafeReplace::Options{.keepBackup = false});
    if (output->begin())
        return true;
    output.reset();
    return false;
}

ProcessRunner* installedProcessRunner() {
    return installed;
}

ProcessRunner* installProcessRunner(ProcessRunner* runner) {
    ProcessRunner* previous = installed;
    installed = runner;
    return previous;
}

std::optional<std::string> FindProgram(const std::string& name) {
    if (name.empty())
        return std::nullopt;
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t begin = 0;
    while (begin <= dirs.size()) {
        std::size_t end = dirs.find(':', begin);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = end > begin ? dirs.substr(begin, end - begin) : ".";
        const std::string candidate = dir + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
        begin = end + 1;
    }
    return std::nullopt;
}

int StartProblem(const std::string& program) {
    const std::optional<std::string> found = FindProgram(program);
    if (!found)
        return ENOENT;
    struct stat st {};
    if (::stat(found->c_str(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode) || ::access(found->c_str(), X_OK) != 0)
        return EACCES;
    return 0;
}

bool BlockingProcessRunner::start(const ProcessRequest& request,
                                  std::function<void(int exitStatus)> onExit, int& errorNumber) {
    const std::optional<std::string> program = FindProgram(request.program);
    if (!program) {
        errorNumber = ENOENT;
        return false;
    }
    // The output file is made before the change of folder, so that a relative name means
    // what it means to the caller.
    std::unique_ptr<SafeReplace> output;
    if (!BeginOutputFile(request, output)) {
        errorNumber = errno;
        return false;
    }
    FileActions actions;
    if (output)
        ::posix_spawn_file_actions_adddup2(actions.get(), output->writer().descriptor(),
                                           STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!request.workingDirectory.empty())
        ::posix_spawn_file_actions_addchdir_np(actions.get(), request.workingDirectory.c_str());
    std::vector<char*> argv = ArgumentVector(request.program, request.arguments);
    pid_t pid = 0;
    const int rc =
        ::posix_spawn(&pid, program->c_str(), actions.get(), nullptr, argv.data(), environ);
    if (rc != 0) {
        errorNumber = rc;
        return false;
    }
    const int status = WaitFor(pid);
    if (output)
        output->commit();
    if (onExit)
        onExit(status);
    return true;
}

bool RunForOutput(const std::string& program, const std::vector<std::string>& arguments,
                  std::string& output, int& exitStatus) {
    output.clear();
    const std::optional<std::string> found = FindProgram(program);
    if (!found)
        return false;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const FileDescriptor readEnd(fds[0]);
    FileDescriptor writeEnd(fds[1]);
    FileActions actions;
    ::posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = ArgumentVector(program, arguments);
    pid_t pid = 0;
    const int rc =
        ::posix_spawn(&pid, found->c_str(), actions.get(), nullptr, argv.data(), environ);
    writeEnd.close();
    if (rc != 0)
        return false;
    ReadToEnd(readEnd.get(), output);
    exitStatus = WaitFor(pid);
    return exitStatus >= 0;
}

} // namespace lfb
