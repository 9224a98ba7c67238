#pragma once
// Runs a check in a forked child, for tests that change process-wide limits or mounts. The
// child's result text comes back through a pipe: empty means the check passed.
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace lfb::test {

inline std::string RunInChild(const std::function<std::string()>& check) {
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "fork failed";
    if (pid == 0) {
        ::close(fds[0]);
        const std::string result = check();
        const char* p = result.data();
        std::size_t left = result.size();
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        result.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child did not finish normally: " + result;
    return result;
}

} // namespace lfb::test

#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

namespace lfb::test {

// In a child: lets files grow to at most `bytes`; a write past it fails with EFBIG instead of
// ending the process.
inline void LimitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// In a child: mounts a tmpfs of `bytes` on `dir` in a mount namespace of the child's own, so
// that the mount ends with the child. Empty on success, else the reason it is not possible.
inline std::string MountSmallDisk(const std::string& dir, std::size_t bytes) {
    if (::unshare(CLONE_NEWNS) != 0)
        return "cannot make a mount namespace (unshare: " + std::string(strerror(errno)) + ")";
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "cannot make mounts private (" + std::string(strerror(errno)) + ")";
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("lfbtest", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return "cannot mount a tmpfs (" + std::string(strerror(errno)) + ")";
    return {};
}

inline constexpr const char* kSkipPrefix = "SKIP: ";

} // namespace lfb::test
