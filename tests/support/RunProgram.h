#pragma once
// Runs a program as a separate process, as a user's shell would: its arguments, extra
// environment variables and standard input; collects its exit status and both outputs.
#include <map>
#include <string>
#include <vector>

namespace lfb::test {

struct ProgramResult {
    int status = -1; // the exit status; 128 + the signal for a program ended by one
    std::string out, err;
};

struct ProgramRun {
    std::vector<std::string> args = {};
    std::map<std::string, std::string> env = {}; // set in addition to the test's own environment
    std::vector<std::string> unset = {};         // taken out of the test's environment
    std::string input = {};                      // standard input (empty: an empty input)
    std::string folder = {};                     // the current directory (empty: the test's)
    long long fileSizeLimit = -1;                // bytes a written file may reach (-1: no limit)
};

ProgramResult RunProgram(const std::string& program, const ProgramRun& run);
inline ProgramResult RunProgram(const std::string& program, std::vector<std::string> args) {
    return RunProgram(program, ProgramRun{.args = std::move(args)});
}

} // namespace lfb::test
