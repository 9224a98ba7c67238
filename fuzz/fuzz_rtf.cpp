// Feeds arbitrary bytes to the RTF reader and, when they read as topics, on through the help
// file writer: neither may crash, hang or read out of bounds, whatever the input.
#include "helpcompiler/HelpCompiler.h"
#include "helpcompiler/RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lfb::hc;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    HelpDocument document;
    Diagnostics diagnostics;
    if (ReadRtf(bytes, "FUZZ.RTF", document, diagnostics) != RtfResult::Read ||
        diagnostics.hasErrors())
        return 0;
    HelpProject project;
    project.title = "Fuzz";
    project.contents = "CONTENTSLFB";
    project.compress = size % 2 == 0;
    project.map.push_back({"A", 1});
    Bytes helpFile;
    BuildHelpFile(project, document, diagnostics, helpFile);
    return 0;
}
