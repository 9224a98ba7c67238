/*
 * Picks the user's runtime and state folders from environment variables and gives a path only once
 * the folder is made and checked. An unset or relative variable leads to the next choice, but a
 * folder that fails the check ends the search with no path.
 */
#include "fileio/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace lfb {

namespace {

constexpr const char* kFolderName = "leafbooks";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // The base directory specification: a relative path is to be ignored.
    return value && value[0] == '/' ? value : "";
}

std::optional<std::string> Private(const std::string& path) {
    if (MakePrivateFolder(path))
        return path;
    return std::nullopt;
}

} // namespace

bool MakePrivateFolder(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // The error code is not read: without the parent, the mkdir below fails.
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    // lstat does not follow a link, so a link fails the folder test. Mode 0750 fails as well: 0750
    // & 077 is 050.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

std::optional<std::string> RuntimeFolder() {
    if (const std::string runtime = Environment("XDG_RUNTIME_DIR"); !runtime.empty())
        return Private(runtime + "/" + kFolderName);
    std::string temporary = Environment("TMPDIR");
    if (temporary.empty())
        temporary = "/tmp";
    // The user id keeps users apart in a shared folder: user 1000 gets /tmp/leafbooks-1000.
    return Private(temporary + "/" + kFolderName + "-" + std::to_string(::geteuid()));
}

std::optional<std::string> StateFolder() {
    if (const std::string state = Environment("XDG_STATE_HOME"); !state.empty())
        return Private(state + "/" + kFolderName);
    const std::string home = Environment("HOME");
    if (home.empty())
        return std::nullopt;
    return Private(home + "/.local/state/" + kFolderName);
}

} // namespace lfb
