#include "recovery/OwnerProcess.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace lfb {

namespace {

// Field 22 of /proc/PID/stat: the time the process started, in clock ticks after boot.
std::string StartTime(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return {};
    // The command name (field 2) is in parentheses and may hold spaces.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    return field;
}

} // namespace

std::string OwnerToken() {
    const long pid = ::getpid();
    return std::to_string(pid) + " " + StartTime(pid);
}

bool OwnerAlive(const std::string& token) {
    std::istringstream in(token);
    long pid = 0;
    std::string started;
    if (!(in >> pid >> started) || pid <= 0)
        return true;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    const std::string now = StartTime(pid);
    return now.empty() || now == started;
}

} // namespace lfb
