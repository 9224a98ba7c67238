#pragma once
// Compiles help sources in a temporary folder and opens the result with the test reader.
#include "HlpTestReader.h"
#include "NotebookRtf.h"
#include "TempDir.h"
#include "helpcompiler/HelpCompiler.h"

#include <gtest/gtest.h>

#include <string>

namespace lfb::hc::test {

using lfb::test::TempDir;

struct Compiled {
    TempDir dir;
    CompileResult result;
    HlpTestReader reader;
    std::vector<TopicEntry> topics;
    bool opened = false;

    bool hasDiagnostic(int number) const { return result.diagnostics.has(number); }
};

// Writes BOOK.RTF, BOOK.INC (when `header` is not empty) and BOOK.HPJ, then compiles.
inline void CompileSources(Compiled& c, const std::string& rtf, const std::string& header,
                           bool compress, const std::string& projectText = {}) {
    const auto rtfPath = c.dir.write("BOOK.RTF", rtf);
    std::string headerPath;
    if (!header.empty())
        headerPath = c.dir.write("BOOK.INC", header).string();
    const std::string hpj =
        projectText.empty() ? WriteProject("Test Help", "", compress, rtfPath.string(), headerPath)
                            : projectText;
    c.result = CompileProject(c.dir.write("BOOK.HPJ", hpj));
    if (!c.result.ok)
        return;
    c.opened = c.reader.open(c.dir.read("BOOK.HLP")) && c.reader.readTopics(c.topics);
}

// What an earlier run left at the help file's path: a help file's header and some bytes.
inline std::string EarlierHelpFile() {
    return std::string("?_\3\0an older help file", 22);
}

inline std::string Lines(const Diagnostics& d) {
    std::string s;
    for (const Diagnostic& x : d.all())
        s += Diagnostics::format(x) + "\n";
    return s;
}

} // namespace lfb::hc::test
