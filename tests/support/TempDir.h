#pragma once
// A private temporary folder for one test, made with mkdtemp (so two test runs on one machine
// never share it), the current directory while it lives, then removed with everything in it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lfb::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of `name` in the folder.
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Writes `content` to `name` in the folder, byte for byte, and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& content) const;
    std::vector<std::uint8_t> read(const std::string& name) const;
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

    // Where the work areas of this test are made: a second private folder, given to the
    // program as XDG_STATE_HOME while this lives, so that tests side by side never see each
    // other's work areas.
    std::filesystem::path workAreas() const { return state_ / "leafbooks"; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
    std::filesystem::path state_;
    std::optional<std::string> previousState_;
};

// The names of the entries of `dir`, in order.
std::set<std::string> FileNamesIn(const std::filesystem::path& dir);

} // namespace lfb::test
