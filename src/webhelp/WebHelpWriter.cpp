#include "webhelp/WebHelpWriter.h"

#include "fileio/FolderReplace.h"
#include "fileio/InParallel.h"
#include "helpgen/HelpGeneration.h"
#include "messages/Messages.h"
#include "webhelp/HelpBook.h"
#include "webhelp/HtmlPages.h"

#include <atomic>

namespace lfb::webhelp {

bool WriteWebHelp(TStringDict& topics, const HelpPaths& paths, const HelpSettings& settings,
                  HelpProgress& progress, TopicEncoding encoding) {
    const std::optional<HelpBook> book = ReadHelpBook(topics, paths, settings, progress, encoding);
    return book && WriteWebPages(*book, paths.web, progress);
}

bool WriteWebPages(const HelpBook& book, const std::string& target, HelpProgress& progress,
                   PageForm form) {
    FolderReplace folder(target);
    if (!folder.begin()) {
        ShowError(LoadMessage(msg::CreateError), kWebHelpKind, ShownPath(target));
        return false;
    }
    progress.SetStep(LoadMessage(helpmsg::WritingContents));
    progress.SetDetail(ShownPath(target).text());
    const HtmlPages pages(book);
    auto write = [&folder](std::string_view name, std::string_view page) {
        return folder.writeFile(name, page);
    };
    auto writePage = [&](std::string_view name, std::string_view page) {
        return form ? write(name, form(page)) : write(name, page);
    };
    std::string page;
    bool written = write(kStyleSheetFile, HtmlPages::styleSheet()) &&
                   write(kScriptFile, HtmlPages::script()) &&
                   writePage(kKeywordPage, (pages.keywordPage(page), page)) &&
                   writePage(kAboutPage, (page.clear(), pages.aboutPage(page), page));
    // The topics' pages are made and written by a few threads at once, each its share.
    std::atomic<bool> failed = !written;
    InParallel(book.topics.size(), WorkerThreads(),
               [&](std::size_t, std::size_t first, std::size_t last) {
                   std::string topicPage; // one buffer for every page of this share
                   for (std::size_t i = first; i < last && !failed; ++i) {
                       topicPage.clear();
                       pages.topicPage(i, topicPage);
                       if (!writePage(book.topics[i].page, topicPage))
                           failed = true;
                   }
               });
    if (failed) {
        ShowError(LoadMessage(msg::CreateError), kWebHelpKind, ShownPath(folder.failedPath()));
        return false;
    }
    if (!folder.commit()) {
        ShowError(LoadMessage(msg::CreateError), kWebHelpKind, ShownPath(target));
        return false;
    }
    return true;
}

} // namespace lfb::webhelp
