// Every program answers --help and --version on standard output with status 0, without a
// display, and ends a mistaken command line with status 2 and a message on standard error.
#include "RunProgram.h"

#include <gtest/gtest.h>

#include <vector>

namespace lfb {
namespace {

struct Case {
    const char* program;
    std::vector<std::string> args;
    int status;
    const char* outStart; // what standard output begins with; "" means nothing at all
};

std::vector<Case> Cases() {
    std::vector<Case> cases = {
        {LFB_BINARY, {"--version"}, 0, "lfb (LeafBooks) "},
        {LFB_BINARY, {"--help"}, 0, "Usage: lfb "},
        {LFBHC_BINARY, {"--version"}, 0, "lfbhc (LeafBooks) "},
        {LFBHC_BINARY, {"--help"}, 0, "Usage: lfbhc PROJECT.HPJ"},
        {LFBHC_BINARY, {"-h"}, 0, "Usage: lfbhc PROJECT.HPJ"},
        {LFBHC_BINARY, {}, 2, ""},
        {LFBHC_BINARY, {"--bogus"}, 2, ""},
        {LFBHC_BINARY, {"a.hpj", "b.hpj"}, 2, ""},
        {LFBCHM_BINARY, {"--version"}, 0, "lfbchm (LeafBooks) "},
        {LFBCHM_BINARY, {"--help"}, 0, "Usage: lfbchm PROJECT.HHP"},
        {LFBCHM_BINARY, {}, 2, ""},
        {LFBCHM_BINARY, {"-x"}, 2, ""},
        {LFBCHM_BINARY, {"a.hhp", "--", "b.hhp"}, 2, ""},
    };
#ifdef LEAFBOOKS_BINARY
    const std::vector<Case> program = {
        {LEAFBOOKS_BINARY, {"--version"}, 0, "leafbooks (LeafBooks) "},
        {LEAFBOOKS_BINARY, {"--help"}, 0, "Usage: leafbooks [FILE]"},
        {LEAFBOOKS_BINARY, {"a.LFB", "-h"}, 0, "Usage: leafbooks [FILE]"},
        {LEAFBOOKS_BINARY, {"--bogus"}, 2, ""},
        {LEAFBOOKS_BINARY, {"--bogus=1", "a.LFB"}, 2, ""},
        {LEAFBOOKS_BINARY, {"a.LFB", "b.LFB"}, 2, ""},
    };
    cases.insert(cases.end(), program.begin(), program.end());
#endif
    return cases;
}

TEST(ProgramOptions, HelpVersionAndMistakes) {
    for (const Case& c : Cases()) {
        const std::string what = std::string(c.program) + " " + ::testing::PrintToString(c.args);
        // No display: --help and --version must not need one. The platform a mistake would
        // start on is the offscreen one, so that nothing shows if the check fails.
        const test::ProgramResult r = test::RunProgram(
            c.program, {.args = c.args,
                        .env = {{"QT_QPA_PLATFORM", c.status == 0 ? "xcb" : "offscreen"}},
                        .unset = {"DISPLAY", "WAYLAND_DISPLAY"}});
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.err;
        if (*c.outStart) {
            EXPECT_TRUE(r.out.starts_with(c.outStart)) << what << "\n" << r.out;
            EXPECT_EQ(r.err, "") << what;
        } else {
            EXPECT_EQ(r.out, "") << what;
            EXPECT_NE(r.err.find("Try '"), std::string::npos) << what << "\n" << r.err;
        }
    }
}

} // namespace
} // namespace lfb
