// Every page of web help is valid HTML, as an outside validator (tidy) sees it, including
// pages of hostile and non-ASCII text, popups and an empty topic.
#include "RunProgram.h"
#include "ScriptedUi.h"
#include "helpgen/HelpFixture.h"
#include "webhelp/WebHelpWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTidy = "/usr/bin/tidy";

TEST(WebHelpPages, AreValidHtmlToTidy) {
    if (!fs::exists(kTidy))
        GTEST_SKIP() << "tidy is not installed (Debian package tidy)";
    ScriptedUi ui;
    lfb::test::HelpBook book;
    book.Add("Alpha", "See [~JUMP Beta] and [~REF Gamma].\n\n\tIndented & <angled>.\n");
    book.Add("Beta", "Back to [~REF Alpha]; [~REF Gamma] too.");
    book.Add("Gamma", "");
    book.Add("<script>x</script> \"quoted\"", "Caf\xE9 \x80 \x93\x94 \x01 [~JUMP Alpha]\n");
    HelpSettings settings;
    settings.title = "Valid <Help>";
    settings.copyright = "\xA9 Us & them";
    const HelpPaths paths = DeriveHelpPaths(book.Notebook("BOOK.LFB"));
    SilentHelpProgress progress;
    ASSERT_TRUE(webhelp::WriteWebHelp(book.topics, paths, settings, progress));

    int pages = 0;
    for (const auto& entry : fs::directory_iterator(paths.web)) {
        if (entry.path().extension() != ".html")
            continue;
        ++pages;
        const ProgramResult tidy =
            RunProgram(kTidy, {"-q", "-e", "-utf8", "--gnu-emacs", "yes", entry.path().string()});
        EXPECT_EQ(tidy.status, 0) << entry.path().filename() << "\n" << tidy.err;
        EXPECT_EQ(tidy.err, "") << entry.path().filename();
    }
    EXPECT_EQ(pages, 7); // index, four topics, the keyword index and the About page
}

} // namespace
} // namespace lfb::test
