#include "htmlhelp/HtmlHelpSources.h"

#include "fileio/SafeReplace.h"
#include "helpgen/HelpGeneration.h"
#include "htmlhelp/CharacterReferences.h"
#include "htmlhelp/Sitemaps.h"
#include "messages/Messages.h"
#include "webhelp/HelpBook.h"
#include "webhelp/WebHelpWriter.h"

#include <cerrno>
#include <filesystem>

namespace lfb::htmlhelp {
namespace {

std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Text mode, as Windows' own tools write these files; no backup of what was generated before.
bool WriteGenerated(const std::string& path, const char* kind, const std::string& text) {
    SafeReplace file(path, SafeReplace::Options{.keepBackup = false});
    if (!file.begin()) {
        ShowSystemError(errno, LoadMessage(msg::OpenError), kind, ShownPath(path));
        return false;
    }
    file.writer().write(text);
    if (!file.commit()) {
        ShowSystemError(errno, LoadMessage(msg::WriteError), kind, ShownPath(path));
        return false;
    }
    return true;
}

} // namespace

bool WriteHtmlHelpSources(TStringDict& topics, const HelpPaths& paths,
                          const HelpSettings& settings, HelpProgress& progress,
                          webhelp::TopicEncoding encoding) {
    const webhelp::HelpBook book = webhelp::ReadHelpBook(topics, paths, settings, encoding);
    const webhelp::BookTextReader texts(topics, book);
    // The pages in ASCII: the readers of compiled help take them in their own code page.
    if (!webhelp::WriteWebPages(book, texts, paths.htmlPages, progress, AsciiWithReferences))
        return false;
    const ProjectNames names{FileName(paths.htmlContents), FileName(paths.htmlIndex),
                             FileName(paths.htmlPages), FileName(paths.compiledHtml)};
    progress.SetDetail(ShownPath(paths.htmlContents).text());
    if (!WriteGenerated(paths.htmlContents, kContentsKind, ContentsText(book, names.pages)))
        return false;
    progress.SetDetail(ShownPath(paths.htmlIndex).text());
    if (!WriteGenerated(paths.htmlIndex, kIndexKind, IndexText(book, names.pages)))
        return false;
    progress.SetStep(LoadMessage(helpmsg::CompilingProject));
    progress.SetDetail(ShownPath(paths.htmlProject).text());
    return WriteGenerated(paths.htmlProject, kProjectKind, ProjectFileText(book, names));
}

} // namespace lfb::htmlhelp
