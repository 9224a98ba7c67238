#pragma once
// The texts of an HTML Help project made from a HelpBook: the project file itself, the
// contents (every topic, in browse order) and the index (the keywords in the order of web
// help's keyword index), all in Windows-1252, the code page of the project's language.
// Pages are named as the project names them, inside the folder of pages.
#include "webhelp/HelpBook.h"

#include <string>
#include <string_view>
#include <vector>

namespace lfb::htmlhelp {

// Where the project's files are, each as the project names it (relative to its folder).
struct ProjectNames {
    std::string contents;    // X.HHC
    std::string index;       // X.HHK
    std::string pages;       // the folder of pages, X-chm
    std::string compiled;    // X.CHM
};

// The language every project is marked with: the notebook's texts are read in no other.
inline constexpr const char* kProjectLanguage = "0x409 English (United States)";

// The folder's files besides the topics' pages, in the order written to the project.
std::vector<std::string> SupportPages();

std::string ProjectFileText(const webhelp::HelpBook& book, const ProjectNames& names);
std::string ContentsText(const webhelp::HelpBook& book, std::string_view pages);
std::string IndexText(const webhelp::HelpBook& book, std::string_view pages);

} // namespace lfb::htmlhelp
