// Feeds arbitrary bytes to the HTML Help project reader and, as the contents file, to the
// sitemap checks: neither may crash, hang or read out of bounds, whatever the input.
#include "chmcompiler/HtmlHelpProject.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lfb::chm;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Diagnostics diagnostics;
    const HtmlHelpProject project = ReadHtmlHelpProject(bytes, "FUZZ.HHP", diagnostics);
    CheckSitemap(bytes, "FUZZ.HHC", project.files, diagnostics);
    return 0;
}
