// Writes the web help that the browser check opens: a UTF-8 notebook with jumps, references,
// hostile text and text beyond Windows-1252, in the folder given.  webhelp_sample FOLDER
// Prints the path of the help's first page.
#include "ScriptedUi.h"
#include "helpgen/HelpFixture.h"
#include "webhelp/WebHelpWriter.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: webhelp_sample FOLDER\n");
        return 2;
    }
    lfb::test::ScriptedUi ui;
    struct Topic {
        const char* name;
        const char* text;
    } topics[] = {
        {"Alpha", "See [~JUMP Beta] now.\nA note on [~REF Gamma] shows in place.\n"},
        {"Beta", "Back to [~REF Alpha].\n\tIndented after a tab.\n"},
        {"Gamma", "Gamma explains a term. Go on to [~JUMP Beta].\n"},
        {"<script>alert('name')</script>",
         "Hostile: <b>not bold</b> & <img src=x onerror=alert(1)> \"quoted\"\n"},
        {"Unicode \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE2\x80\x93 caf\xC3\xA9",
         "\xC3\x9Cn\xC3\xAF"
         "c\xC3\xB6"
         "d\xC3\xA9: \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E, "
         "leaf \xF0\x9F\x8C\xBF, \xCE\xB1\xCE\xB2\xCE\xB3, \xE2\x82\xAC.\n"
         "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 123.\n"}, // a line right to left: "shalom 123."
    };
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(folder);
    lfb::TStringDict dict;
    int n = 0;
    for (const Topic& t : topics) {
        const std::string work = (folder / ("N" + std::to_string(n++))).string();
        lfb::test::WriteFileBytes(work, lfb::test::Dos(t.text));
        dict.AddTopic(t.name, work);
    }
    lfb::HelpSettings settings;
    settings.title = "Browser Check Help";
    settings.copyright = "\xA9 2026 The Testers"; // the program's text: Windows-1252
    const lfb::HelpPaths paths = lfb::DeriveHelpPaths((folder / "CHECK.LFB").string());
    lfb::SilentHelpProgress progress;
    if (!lfb::webhelp::WriteWebHelp(dict, paths, settings, progress,
                                    lfb::webhelp::TopicEncoding::Utf8)) {
        for (const std::string& text : ui.texts())
            std::fprintf(stderr, "%s\n", text.c_str());
        return 1;
    }
    std::printf("%s\n", paths.webIndex.c_str());
    return 0;
}
