#pragma once
// The pages of web help, made from a HelpBook: one page per topic (the contents topic is
// index.html), the keyword index and the About page, all sharing one style sheet and one
// script that sit beside them. Every page stands alone from file://: nothing is fetched from
// elsewhere, and without the script every link still leads to its topic.
#include "webhelp/HelpBook.h"

#include <string>
#include <string_view>
#include <vector>

namespace lfb::webhelp {

inline constexpr const char* kKeywordPage = "keywords.html";
inline constexpr const char* kAboutPage = "about.html";
inline constexpr const char* kStyleSheetFile = "help.css";
inline constexpr const char* kScriptFile = "help.js";
// The About page's line about where the help came from.
inline constexpr const char* kCitation = "(Help was generated using LeafBooks 1.0)";

class HtmlPages {
public:
    explicit HtmlPages(const HelpBook& book) : book_(book) {}

    // A topic's page is its start, a popup for each topic it refers to (PopupTargets, each
    // with that topic's text) and its end; each appends to `out`.
    void topicPageStart(std::size_t topic, const TopicText& text, std::string& out) const;
    void popup(std::size_t target, const TopicText& text, std::string& out) const;
    static void topicPageEnd(std::string& out);
    // Each topic the page of `text` refers to, once, in the order of its first reference.
    static void PopupTargets(const TopicText& text, std::vector<std::size_t>& targets);

    // Each appends one whole page to `out`.
    void contentsPage(std::string& out) const; // the contents topic help generation adds
    void keywordPage(std::string& out) const;
    void aboutPage(std::string& out) const;

    static std::string_view styleSheet();
    static std::string_view script();

private:
    enum class Place { Topic, Keywords, About };
    void head(std::string_view heading, std::string& out) const;
    void titleRegion(std::string_view heading, Place place, std::size_t topic,
                     std::string& out) const;
    void browseButton(const char* rel, const char* label, const char* glyph, bool enabled,
                      std::size_t target, std::string& out) const;
    // The topic's lines; in a popup (`inPopup`) references lead to their page like jumps.
    void text(const TopicText& topic, bool inPopup, std::string& out) const;
    void link(const TopicText& topic, const Piece& piece, bool inPopup, std::string& out) const;
    void link(std::size_t target, bool popup, std::string_view text, std::string& out) const;

    const HelpBook& book_;
};

} // namespace lfb::webhelp
