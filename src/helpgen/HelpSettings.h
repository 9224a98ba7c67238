#pragma once
// The settings of help generation, kept for the whole run (never saved), and the names of the
// files one generation reads and writes, all derived from the notebook's path.
#include <cstddef>
#include <string>

namespace lfb {

// What Create Help makes: the WinHelp project compiled into a help file, a folder of web
// pages that any browser opens, or an HTML Help project compiled into one .CHM file.
enum class HelpOutput { WinHelp, WebHelp, HtmlHelp };

struct HelpSettings {
    // Field widths with the terminator: 32 and 50 characters can be typed.
    static constexpr std::size_t kTitleSize = 33;
    static constexpr std::size_t kCopyrightSize = 51;

    std::string title;
    std::string copyright;
    int proportional = 1; // the font choice is read from this field alone
    int fixed = 0;
    int compress = 1;
    int deleteTemporaryFiles = 1;
    int cHeader = 0;
    HelpOutput output = HelpOutput::WinHelp;

    bool Proportional() const { return proportional != 0; }
};

// The refusal of an empty title.
inline constexpr const char* kMustEnterTitle = "You must enter the title";

// The one settings record of the process (the dialog's transfer buffer).
HelpSettings& helpSettings();

struct HelpPaths {
    std::string rtf;     // the topic file
    std::string project; // .HPJ
    std::string log;     // .HPO, the compiler's output
    std::string help;    // .HLP, the compiler's result
    std::string batch;   // .BAT
    std::string header;  // .INC
    std::string phrase;  // .PH, left by the compiler
    std::string prefix;  // the notebook's base name, at most 8 characters
    std::string web;      // the web help folder, X-help beside X.LFB
    std::string webIndex; // its first page
    // Compiled HTML Help: the project X.HHP with its contents X.HHC and index X.HHK, the
    // pages in the folder X-chm, the compiler's output X.LOG and its result X.CHM.
    std::string htmlProject;
    std::string htmlContents;
    std::string htmlIndex;
    std::string htmlPages;
    std::string htmlLog;
    std::string compiledHtml;
};

inline constexpr const char* kWebHelpSuffix = "-help";
inline constexpr const char* kWebHelpIndex = "index.html";
inline constexpr const char* kHtmlHelpPagesSuffix = "-chm";

inline constexpr std::size_t kPrefixLimit = 8;
// The prefix of a notebook whose name holds no character a context string may hold.
inline constexpr const char* kFallbackPrefix = "TOPIC";

// `path` with its last three characters replaced by `extension` (all of a shorter path).
std::string ReplaceLastThree(const std::string& path, const char* extension);

// The notebook's file name without folder and extension, cut to 8 characters, in its case.
// When that is no valid start of a context string (ASCII letters, digits, '_' and '.'), the
// name's valid characters, cut to 8; kFallbackPrefix when none is left.
std::string HelpPrefix(const std::string& notebookPath);

// The paths of one generation for the notebook at `notebookPath` (for C:\NOTES\MYBOOK.LFB:
// MYBOOK.RTF, .HPJ, .HPO; from the log path .HLP, .BAT, .INC and .PH; prefix MYBOOK; the
// web help folder MYBOOK-help with MYBOOK-help/index.html; MYBOOK.HHP, .HHC, .HHK, .LOG and
// .CHM with the pages in MYBOOK-chm; in the names of the contents, the index and the pages,
// which the compiled file keeps, each character but ASCII letters, digits, '_', '.' and '-'
// becomes '_').
HelpPaths DeriveHelpPaths(const std::string& notebookPath);

} // namespace lfb
