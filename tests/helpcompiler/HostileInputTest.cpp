#include "CompileFixture.h"
#include "WorkedExample.h"

#include <gtest/gtest.h>

#include <random>

namespace lfb::hc {
namespace {

using test::Compiled;
using test::CompileSources;

struct HostileCase {
    const char* name;
    std::string rtf;
    std::string project; // "" for the usual project; BOOK.RTF is in the same folder
    int number;
};

class HostileInput : public ::testing::TestWithParam<HostileCase> {};

// Broken sources give an error, no help file (not even an older one) and no crash.
TEST_P(HostileInput, ErrorAndNoHelpFile) {
    Compiled c;
    c.dir.write("BOOK.HLP", test::EarlierHelpFile());
    std::string project = GetParam().project;
    if (!project.empty())
        project = "[FILES]\n" + (c.dir.path() / "BOOK.RTF").string() + "\n" + project;
    CompileSources(c, GetParam().rtf, "", true, project);
    EXPECT_TRUE(c.hasDiagnostic(GetParam().number)) << test::Lines(c.result.diagnostics);
    EXPECT_TRUE(c.result.diagnostics.hasErrors());
    EXPECT_FALSE(c.result.ok);
    EXPECT_FALSE(c.dir.exists("BOOK.HLP"));
}

std::string Worked() {
    return test::WorkedExampleRtf();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileInput,
    ::testing::Values(HostileCase{"MissingClosingBrace", Worked().substr(0, Worked().size() - 1),
                                  "", diag::RtfError},
                      HostileCase{"ExtraClosingBrace",
                                  "{\\rtf1 #{\\footnote A}x}}#{\\footnote B}y}", "",
                                  diag::RtfError},
                      HostileCase{"HugeFootnote",
                                  "{\\rtf1 K{\\footnote " + std::string(1 << 20, 'k') + "}x}", "",
                                  diag::FootnoteTooLong},
                      HostileCase{"LineOf40000Characters",
                                  "{\\rtf1 #{\\footnote A}" + std::string(40000, 'w') + "\\par}",
                                  "", diag::RtfError},
                      HostileCase{"ContextOf300Characters",
                                  "{\\rtf1 #{\\footnote " + std::string(300, 'C') + "}x}", "",
                                  diag::ContextTooLong},
                      HostileCase{"MissingMapInclude", Worked(),
                                  "[MAP]\n#include <NOT-THERE.INC>\n", diag::FileNotFound},
                      HostileCase{"DeepNesting", "{\\rtf1 " + std::string(1000000, '{') + "x", "",
                                  diag::RtfError},
                      HostileCase{"BinaryGarbage", std::string("{\\rtf1 \0\xff\\'0\x01", 12), "",
                                  diag::RtfError}),
    [](const auto& info) { return info.param.name; });

// Damaged copies of a real source compile or fail cleanly; what compiles can be read.
TEST(HostileInput, MutatedSourcesNeverGiveABrokenFile) {
    const std::string base = Worked();
    std::mt19937 rng(2024);
    const std::string alphabet = "{}\\ #$K+!~'0123456789abcdefuldbvpartxpagefootnote;:";
    for (int round = 0; round < 150; ++round) {
        std::string rtf = base;
        for (int edits = 1 + static_cast<int>(rng() % 6); edits > 0; --edits) {
            const std::size_t at = rng() % rtf.size();
            switch (rng() % 3) {
            case 0:
                rtf.erase(at, 1 + rng() % 8);
                break;
            case 1:
                rtf.insert(at, 1, alphabet[rng() % alphabet.size()]);
                break;
            default:
                rtf[at] = alphabet[rng() % alphabet.size()];
                break;
            }
        }
        Compiled c;
        CompileSources(c, rtf, "", round % 2 == 0);
        if (c.result.ok) {
            EXPECT_TRUE(c.opened) << "round " << round << ": " << c.reader.error();
        } else {
            EXPECT_TRUE(c.result.diagnostics.hasErrors());
        }
    }
}

} // namespace
} // namespace lfb::hc
