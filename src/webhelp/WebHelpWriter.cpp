#include "webhelp/WebHelpWriter.h"

#include "fileio/FolderReplace.h"
#include "helpgen/HelpGeneration.h"
#include "messages/Messages.h"
#include "webhelp/HelpBook.h"
#include "webhelp/HtmlPages.h"

namespace lfb::webhelp {
namespace {

// Writes one page; reports the file that could not be made.
bool Write(FolderReplace& folder, std::string_view name, std::string_view content) {
    if (folder.writeFile(name, content))
        return true;
    ShowError(LoadMessage(msg::CreateError), kWebHelpKind, folder.failedPath());
    return false;
}

} // namespace

bool WriteWebHelp(TStringDict& topics, const HelpPaths& paths, const HelpSettings& settings,
                  HelpProgress& progress, TopicEncoding encoding) {
    const std::optional<HelpBook> book = ReadHelpBook(topics, paths, settings, progress, encoding);
    if (!book)
        return false;

    FolderReplace folder(paths.web);
    if (!folder.begin()) {
        ShowError(LoadMessage(msg::CreateError), kWebHelpKind, paths.web);
        return false;
    }
    progress.SetStep(LoadMessage(helpmsg::WritingContents));
    progress.SetDetail(paths.web);
    const HtmlPages pages(*book);
    if (!Write(folder, kStyleSheetFile, HtmlPages::styleSheet()) ||
        !Write(folder, kScriptFile, HtmlPages::script()))
        return false;
    // One buffer for every page: its memory is reused from page to page.
    std::string page;
    for (std::size_t i = 0; i < book->topics.size(); ++i) {
        page.clear();
        pages.topicPage(i, page);
        if (!Write(folder, book->topics[i].page, page))
            return false;
    }
    page.clear();
    pages.keywordPage(page);
    if (!Write(folder, kKeywordPage, page))
        return false;
    page.clear();
    pages.aboutPage(page);
    if (!Write(folder, kAboutPage, page))
        return false;
    if (!folder.commit()) {
        ShowError(LoadMessage(msg::CreateError), kWebHelpKind, paths.web);
        return false;
    }
    return true;
}

} // namespace lfb::webhelp
