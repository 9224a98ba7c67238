#include "htmlhelp/Sitemaps.h"

#include "htmlhelp/CharacterReferences.h"
#include "webhelp/HtmlPages.h"

namespace lfb::htmlhelp {
namespace {

// Sitemaps are HTML read by the viewers' own simple parsers: the form they all know.
constexpr const char* kSitemapHead =
    "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML>\n<HEAD>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\n"
    "<meta name=\"GENERATOR\" content=\"LeafBooks\">\n</HEAD>\n<BODY>\n";
constexpr const char* kSitemapTail = "</BODY>\n</HTML>\n";

void Entry(std::string& out, const webhelp::HelpBook& book, std::size_t topic,
           std::string_view pages) {
    out += "\t<LI> <OBJECT type=\"text/sitemap\">\n\t\t<param name=\"Name\" value=\"";
    webhelp::AppendEscaped(out, book.name(topic));
    out += "\">\n\t\t<param name=\"Local\" value=\"";
    webhelp::AppendEscaped(out, pages);
    out += '/';
    webhelp::AppendEscaped(out, book.page(topic));
    out += "\">\n\t\t</OBJECT>\n";
}

// A list of the topics at `indexes`, in Windows-1252.
std::string Sitemap(const webhelp::HelpBook& book, std::string_view pages,
                    const std::vector<std::size_t>& indexes) {
    std::string out = kSitemapHead;
    out += "<UL>\n";
    for (const std::size_t index : indexes)
        Entry(out, book, index, pages);
    out += "</UL>\n";
    out += kSitemapTail;
    return Windows1252WithReferences(out);
}

} // namespace

std::vector<std::string> SupportPages() {
    return {webhelp::kKeywordPage, webhelp::kAboutPage, webhelp::kStyleSheetFile,
            webhelp::kScriptFile};
}

std::string ProjectFileText(const webhelp::HelpBook& book, const ProjectNames& names) {
    const std::string folder = names.pages + "/";
    const std::string title = Windows1252Text(book.title);
    std::string out = "[OPTIONS]\nCompatibility=1.1 or later\nCompiled file=" + names.compiled +
                      "\nContents file=" + names.contents + "\nDefault topic=" + folder +
                      book.page(0) + "\nDisplay compile progress=No\nIndex file=" +
                      names.index + "\nLanguage=" + kProjectLanguage + "\nTitle=" + title +
                      "\n\n[FILES]\n";
    for (std::size_t topic = 0; topic < book.topics.size(); ++topic)
        out += folder + book.page(topic) + "\n";
    for (const std::string& page : SupportPages())
        out += folder + page + "\n";
    return out;
}

std::string ContentsText(const webhelp::HelpBook& book, std::string_view pages) {
    // Every topic at the top, in browse order: the whole help is in sight at once, as on the
    // contents topic's own page.
    std::vector<std::size_t> order(book.topics.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    return Sitemap(book, pages, order);
}

std::string IndexText(const webhelp::HelpBook& book, std::string_view pages) {
    return Sitemap(book, pages, book.keywords);
}

} // namespace lfb::htmlhelp
