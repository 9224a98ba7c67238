#pragma once
// The HTML Help project (X.HHP): its [OPTIONS] (title, contents and index files, default
// topic, language) and its [FILES], one page a line; and the checks of the contents and index
// files, sitemaps of nested <UL> lists whose entries name pages with <param name="Local">.
#include "helpcompiler/Diagnostics.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lfb::chm {

using hc::Diagnostics;

// Message numbers beside the help compiler's own (hc::diag).
namespace diag {
constexpr int DuplicateFile = 5011;      // error: two files of the same name (any case)
constexpr int BadFileName = 5021;        // error: a name that leaves the project folder
constexpr int UnportableName = 5022;     // warning: spaces or non-ASCII letters in a name
constexpr int ListUnclosed = 5031;       // error: a <UL> without its </UL>
constexpr int ListUnopened = 5032;       // error: a </UL> without its <UL>
constexpr int UnknownLocal = 5041;       // warning: a sitemap entry names no project file
constexpr int DefaultTopicMissing = 5051; // warning: the default topic is not a project file
} // namespace diag

struct HtmlHelpProject {
    std::string title;
    std::string contentsFile; // relative to the project's folder
    std::string indexFile;
    std::string defaultTopic;
    std::uint32_t languageId = 0x0409;
    std::vector<std::string> files; // [FILES], as written (forward slashes)
};

// Reads the project's text. Problems are reported to `diagnostics` as "<name>: line N: ...".
HtmlHelpProject ReadHtmlHelpProject(std::string_view text, std::string_view name,
                                    Diagnostics& diagnostics);

// Checks a sitemap: lists closed, entries naming files in `files` (ASCII case ignored).
// Returns the Local values in order.
std::vector<std::string> CheckSitemap(std::string_view text, std::string_view name,
                                      const std::vector<std::string>& files,
                                      Diagnostics& diagnostics);

} // namespace lfb::chm
