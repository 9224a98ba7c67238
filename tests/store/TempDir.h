#pragma once
// A private temporary folder for one test, made the current directory while it lives.
#include <filesystem>
#include <string>
#include <unistd.h>
#include <cstdlib>

namespace lfb::test {

class TempDir {
public:
    TempDir() : previous_(std::filesystem::current_path()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lfbtestXXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
        std::filesystem::current_path(path_);
    }
    ~TempDir() {
        std::filesystem::current_path(previous_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

} // namespace lfb::test
