/*
 * Runs a program in a forked child whose standard streams are three pipes. The child applies the
 * settings of the ProgramRun and then execs. The parent writes the input, closes that pipe so the
 * program sees its end, drains both outputs and only then waits for the exit status.
 */
#include "RunProgram.h"

#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lfb::test {

ProgramResult RunProgram(const std::string& program, const ProgramRun& run) {
    int in[2], out[2], err[2];
    if (::pipe(in) || ::pipe(out) || ::pipe(err))
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // The child's own copy of in[1] has to go too, or its standard input would never reach an
        // end.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            ::close(fd);
        if (run.fileSizeLimit >= 0) {
            // An ignored signal stays ignored across execv, so a write past the limit fails with
            // EFBIG instead of killing the program.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlim_t size = static_cast<rlim_t>(run.fileSizeLimit);
            const struct rlimit limit = {size, size};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        for (const std::string& name : run.unset)
            ::unsetenv(name.c_str());
        for (const auto& [name, value] : run.env)
            ::setenv(name.c_str(), value.c_str(), 1);
        // A relative program path is looked up from this folder, since execv comes after chdir.
        // _exit leaves the child without running the test's exit handlers.
        if (!run.folder.empty() && ::chdir(run.folder.c_str()) != 0)
            ::_exit(127);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : run.args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // A program that stops reading its input early must not end the test.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const ssize_t written =
        run.input.empty() ? 0 : ::write(in[1], run.input.data(), run.input.size());
    (void)written; // what the program did not read is its business
    ::close(in[1]);
    std::signal(SIGPIPE, previous);

    ProgramResult r;
    struct pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    // Both pipes are drained together: reading one to its end first could leave the program
    // blocked on the other once that is full.
    for (int open = 2; open > 0;) {
        ::poll(fds, 2, -1);
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !fds[i].revents)
                continue;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                // poll skips a negative descriptor and clears its revents, so a finished pipe is
                // not read again.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program ended by SIGKILL (9) gives 137.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

} // namespace lfb::test
