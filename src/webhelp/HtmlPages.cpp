/*
 * Builds the HTML of help pages by appending markup to a string the caller owns, so the order of
 * calls is the order on the page. head leaves the body open and titleRegion leaves the header
 * open; the page methods close them, which lets keywordPage put its filter row into the header. A
 * topic page takes three steps: topicPageStart, popup for each of the PopupTargets, then
 * topicPageEnd.
 */
#include "webhelp/HtmlPages.h"

#include <algorithm>

namespace lfb::webhelp {
namespace {

// link writes this into data-popup and popup writes it into the template's id. The script finds
// the template by that value, so both must join prefix and context string the same way.
constexpr const char* kPopupIdPrefix = "popup-";
constexpr const char* kIndexHeading = "Index";
constexpr const char* kAboutHeading = "About";
constexpr const char* kFilterLabel = "Type a word to find it:";

// Only the page's own folder may give it styles and scripts; nothing comes from the network.
constexpr const char* kPolicy = "default-src 'none'; script-src 'self'; style-src 'self'; "
                                "img-src 'self'; base-uri 'none'; form-action 'none'";

void Escaped(std::string& out, std::string_view text) {
    AppendEscaped(out, text);
}

} // namespace

void HtmlPages::head(std::string_view heading, std::string& out) const {
    out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"";
    out += kPolicy;
    out += "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>";
    Escaped(out, heading);
    if (!book_.title.empty()) {
        out += " - ";
        Escaped(out, book_.title);
    }
    out += "</title>\n<link rel=\"stylesheet\" href=\"";
    out += kStyleSheetFile;
    out += "\">\n<script src=\"";
    out += kScriptFile;
    // With defer the script runs after the page is parsed, so it can find the filter field and the
    // keyword list by id.
    out += "\" defer></script>\n</head>\n<body class=\"";
    out += book_.fixedFont ? "fixed" : "proportional";
    out += "\">\n";
}

// rel, label and glyph go out unescaped, so callers must pass text that needs no escaping. When
// disabled, the button is a span without href and target is not read.
void HtmlPages::browseButton(const char* rel, const char* label, const char* glyph, bool enabled,
                             std::size_t target, std::string& out) const {
    if (enabled) {
        out += "<a class=\"button\" rel=\"";
        out += rel;
        out += "\" href=\"";
        Escaped(out, book_.page(target));
        out += "\" title=\"";
    } else {
        out += "<span class=\"button\" aria-disabled=\"true\" title=\"";
    }
    out += label;
    out += "\" aria-label=\"";
    out += label;
    out += "\">";
    out += glyph;
    out += enabled ? "</a>\n" : "</span>\n";
}

void HtmlPages::titleRegion(std::string_view heading, Place place, std::size_t topic,
                            std::string& out) const {
    out += "<header class=\"title-region\">\n<nav class=\"buttons\" aria-label=\"Help\">\n";
    out += "<a class=\"button\" href=\"";
    out += kWebHelpIndex;
    out += "\" accesskey=\"c\">Contents</a>\n<a class=\"button\" href=\"";
    out += kKeywordPage;
    out += "\" accesskey=\"i\">Index</a>\n";
    // The browse sequence runs in topic order; its ends leave the buttons disabled.
    const bool inSequence = place == Place::Topic;
    // Topic indexes are unsigned, so topic - 1 is formed only when there is a previous topic. Of
    // three topics, topic 0 gets only the next button and topic 2 only the previous one, since 3 <
    // 3 is false.
    const bool previous = inSequence && topic > 0;
    const bool next = inSequence && topic + 1 < book_.topics.size();
    browseButton("prev", "Previous topic", "\xC2\xAB", previous, previous ? topic - 1 : 0, out);
    browseButton("next", "Next topic", "\xC2\xBB", next, next ? topic + 1 : 0, out);
    out += "<a class=\"button\" href=\"";
    out += kAboutPage;
    out += "\">About</a>\n</nav>\n<h1>";
    Escaped(out, heading);
    out += "</h1>\n";
}

void HtmlPages::link(const TopicText& topic, const Piece& piece, bool inPopup,
                     std::string& out) const {
    // PopupTargets gathers only the references in the page's own text, so a reference inside a
    // popup may have no template here and becomes an ordinary link. The href is written in both
    // cases and works without the script.
    const bool popup = piece.kind == Piece::Kind::Reference && !inPopup;
    out += popup ? "<a class=\"ref\" href=\"" : "<a class=\"jump\" href=\"";
    Escaped(out, book_.page(piece.target));
    if (popup) {
        out += "\" data-popup=\"";
        out += kPopupIdPrefix;
        Escaped(out, book_.context(piece.target));
    }
    out += "\">";
    Escaped(out, topic.textOf(piece));
    out += "</a>";
}

void HtmlPages::text(const TopicText& topic, bool inPopup, std::string& out) const {
    // The style sheet shows white space in this element as it stands, so a line end added between
    // the tags and the pieces would be visible.
    out += "<div class=\"text\">";
    for (const Piece& piece : topic.pieces) {
        if (piece.kind == Piece::Kind::Text)
            Escaped(out, topic.textOf(piece));
        else
            link(topic, piece, inPopup, out);
    }
    out += "</div>";
}

// References to topics 5, 2 and 5 again give 5, 2, so that a page does not get two templates with
// one id. A topic that refers to itself is listed too.
void HtmlPages::PopupTargets(const TopicText& text, std::vector<std::size_t>& targets) {
    targets.clear();
    for (const Piece& piece : text.pieces)
        if (piece.kind == Piece::Kind::Reference &&
            std::find(targets.begin(), targets.end(), piece.target) == targets.end())
            targets.push_back(piece.target);
}

void HtmlPages::popup(std::size_t index, const TopicText& text, std::string& out) const {
    // The script shows it in place.
    out += "<template id=\"";
    out += kPopupIdPrefix;
    Escaped(out, book_.context(index));
    out += "\"><p class=\"popup-title\">";
    Escaped(out, book_.name(index));
    out += "</p>";
    this->text(text, true, out);
    out += "</template>\n";
}

void HtmlPages::topicPageStart(std::size_t index, const TopicText& text,
                               std::string& out) const {
    const std::string name = book_.name(index);
    head(name, out);
    titleRegion(name, Place::Topic, index, out);
    out += "</header>\n<main>";
    this->text(text, false, out);
    out += "</main>\n";
}

void HtmlPages::topicPageEnd(std::string& out) {
    out += "</body>\n</html>\n";
}

void HtmlPages::keywordPage(std::string& out) const {
    head(kIndexHeading, out);
    titleRegion(kIndexHeading, Place::Keywords, 0, out);
    // Filtering needs the script, which shows the field.
    out += "<p class=\"filter\" id=\"filter-row\" hidden><label for=\"filter\">";
    out += kFilterLabel;
    out +=
        "</label> <input id=\"filter\" type=\"search\" autocomplete=\"off\" "
        "spellcheck=\"false\"></p>\n</header>\n<main>\n<ul class=\"keywords\" id=\"keywords\">\n";
    // The script matches the typed word against an item's whole text and follows its first link,
    // so an item holds just the linked name.
    for (const std::size_t index : book_.keywords) {
        out += "<li><a href=\"";
        Escaped(out, book_.page(index));
        out += "\">";
        Escaped(out, book_.name(index));
        out += "</a></li>\n";
    }
    out += "</ul>\n</main>\n</body>\n</html>\n";
}

void HtmlPages::aboutPage(std::string& out) const {
    head(kAboutHeading, out);
    titleRegion(kAboutHeading, Place::About, 0, out);
    out += "</header>\n<main class=\"about\">\n<p class=\"about-title\">";
    Escaped(out, book_.title);
    out += "</p>\n";
    if (!book_.copyright.empty()) {
        out += "<p>";
        Escaped(out, book_.copyright);
        out += "</p>\n";
    }
    out += "<p>";
    out += kCitation;
    out += "</p>\n</main>\n</body>\n</html>\n";
}

} // namespace lfb::webhelp
