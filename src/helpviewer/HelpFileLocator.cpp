#include "helpviewer/HelpFileLocator.h"

#include "helpfile/HelpModel.h"

#include <filesystem>
#include <system_error>

namespace lfb::helpview {

namespace fs = std::filesystem;

std::optional<std::string> locateHelpFile(const std::string& name,
                                          const std::vector<std::string>& folders) {
    std::error_code ec;
    if (name.empty())
        return std::nullopt;
    if (fs::is_regular_file(name, ec))
        return fs::absolute(name, ec).lexically_normal().string();
    const fs::path given(name);
    const std::vector<std::string> searched =
        given.has_parent_path() ? std::vector<std::string>{given.parent_path().string()} : folders;
    const std::string leaf = given.filename().string();
    for (const std::string& folder : searched) {
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (help::compareWithoutCase(it->path().filename().string(), leaf) == 0 &&
                it->is_regular_file(ec))
                return fs::absolute(it->path(), ec).lexically_normal().string();
        }
        ec.clear();
    }
    return std::nullopt;
}

} // namespace lfb::helpview
