/*
 * Gives a test two fresh folders and points the process at them: the first becomes the current
 * directory, the second XDG_STATE_HOME. Both settings belong to the whole process, so programs the
 * test starts inherit them. The constructor saves the former values, and the destructor puts them
 * back and deletes the folders.
 */
#include "TempDir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lfb::test {

TempDir::TempDir() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "lfbtestXXXXXX").string();
    // mkdtemp replaces the X's in place, so the string holds the real folder name afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    path_ = pattern;
    std::filesystem::current_path(path_);
    std::string state = (std::filesystem::temp_directory_path() / "lfbstateXXXXXX").string();
    if (!::mkdtemp(state.data()))
        throw std::runtime_error("cannot make a temporary folder from " + state);
    state_ = state;
    // The value is copied because setenv may invalidate the pointer from getenv. An unset variable
    // stays nullopt, which the destructor tells apart from an empty one.
    if (const char* previous = std::getenv("XDG_STATE_HOME"))
        previousState_ = previous;
    ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
}

TempDir::~TempDir() {
    // The error_code overloads keep filesystem errors from throwing out of the destructor.
    std::error_code ec;
    // Back to the folder that was current, unless a later TempDir is current now (they may end
    // in any order) or that folder has gone.
    if (std::filesystem::current_path(ec) == path_)
        std::filesystem::current_path(std::filesystem::exists(previous_, ec)
                                          ? previous_
                                          : std::filesystem::temp_directory_path(),
                                      ec);
    std::filesystem::remove_all(path_, ec);
    if (previousState_)
        ::setenv("XDG_STATE_HOME", previousState_->c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
    std::filesystem::remove_all(state_, ec);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& content) const {
    const std::filesystem::path path = path_ / name;
    // The temporary stream closes at the end of this statement, so the content is written out
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::vector<std::uint8_t> TempDir::read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> FileNamesIn(const std::filesystem::path& dir) {
    std::set<std::string> names;
    // Subfolders are listed by name but not entered; a folder that cannot be opened throws.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace lfb::test
