#pragma once
// Sets or clears an environment variable for one test and restores it afterwards.
#include <cstdlib>
#include <optional>
#include <string>

namespace lfb::test {

class EnvGuard {
public:
    EnvGuard(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// The folder of the fake compilers.
inline std::string FakeCompiler(const std::string& name) {
    return std::string(LEAFBOOKS_HELPGEN_TEST_DIR) + "/" + name;
}

} // namespace lfb::test
