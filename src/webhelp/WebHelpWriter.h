#pragma once
// Web help: the folder X-help beside the notebook X.LFB, with index.html showing the contents
// topic, one page per topic, the keyword index, the About page, a style sheet and a script.
// The folder is replaced as a whole: a failed run leaves the previous one as it was.
#include "helpgen/HelpProgress.h"
#include "helpgen/HelpSettings.h"
#include "store/StringDict.h"
#include "webhelp/HtmlText.h"

#include <string>
#include <string_view>

namespace lfb::webhelp {

// The kind of file named in the messages of a failed write.
inline constexpr const char* kWebHelpKind = "HTML";

struct HelpBook;
class BookTextReader;

// Reports its own failures (messages 26, 29 and 44, as the WinHelp output does).
bool WriteWebHelp(TStringDict& topics, const HelpPaths& paths, const HelpSettings& settings,
                  HelpProgress& progress, TopicEncoding encoding = TopicEncoding::Windows1252);

// What an HTML page is written as, when readers need another form of it than web help's.
using PageForm = std::string (*)(std::string_view page);

// The pages of `book` (index.html, a page per topic, the keyword index, the About page, the
// style sheet and the script) as the folder `folder`, replaced as a whole; `form`, when given,
// makes each HTML page's final text. Each page is written as soon as it is made, its topic's
// text read through `texts` then. Reports a text that cannot be read or holds invalid markup
// (messages 26 and 44) and a failed write (message 29).
bool WriteWebPages(const HelpBook& book, const BookTextReader& texts, const std::string& folder,
                   HelpProgress& progress, PageForm form = nullptr);

} // namespace lfb::webhelp
