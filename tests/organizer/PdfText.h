#pragma once
// The text of a PDF as pdftotext reads it (empty when pdftotext is missing).
#include <cstdio>
#include <string>

namespace lfb::test {

inline std::string PdfText(const std::string& path) {
    std::string text;
    if (FILE* out = ::popen(("pdftotext -enc UTF-8 '" + path + "' - 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
            text.append(buffer, n);
        ::pclose(out);
    }
    return text;
}

} // namespace lfb::test
