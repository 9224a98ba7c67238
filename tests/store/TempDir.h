#pragma once
// A private temporary folder for one test, made the current directory while it lives. Work
// areas go to a second private folder of the test's own (XDG_STATE_HOME), so that tests
// running side by side never see each other's.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace lfb::test {

class TempDir {
public:
    TempDir() : previous_(std::filesystem::current_path()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lfbtestXXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
        std::filesystem::current_path(path_);
        std::string state = (std::filesystem::temp_directory_path() / "lfbstateXXXXXX").string();
        state_ = ::mkdtemp(state.data());
        if (const char* previous = std::getenv("XDG_STATE_HOME"))
            previousState_ = previous;
        ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
    }
    ~TempDir() {
        std::filesystem::current_path(previous_);
        if (previousState_)
            ::setenv("XDG_STATE_HOME", previousState_->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        std::filesystem::remove_all(state_, ec);
    }
    // Where the work areas of this test are made.
    std::filesystem::path workAreas() const { return state_ / "leafbooks"; }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
    std::filesystem::path state_;
    std::optional<std::string> previousState_;
};

} // namespace lfb::test
