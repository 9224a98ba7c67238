#include "helpfile/HelpModel.h"

#include "helpfile/ContextHash.h"
#include "helpfile/Macro.h"

#include <algorithm>

namespace lfb::help {
namespace {

// Letters fold to capitals, as compilers sort the keyword index: "Soils" comes before
// "Soil_notes" ('S' < '_'), which folding to small letters would turn round.
char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

const Font kDefaultFont{};

} // namespace

int compareWithoutCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(upperAscii(a[i]));
        const auto cb = static_cast<unsigned char>(upperAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string Paragraph::plainText() const {
    std::string text;
    for (const Run& r : runs)
        text += r.kind == Run::Kind::Tab ? "\t" : r.kind == Run::Kind::LineBreak ? "\n" : r.text;
    return text;
}

const Topic* HelpFile::topicAt(std::uint32_t offset) const {
    if (offset == kNoOffset)
        return nullptr;
    // Topics are in file order, so their offsets ascend.
    const auto after =
        std::upper_bound(topics.begin(), topics.end(), offset,
                         [](std::uint32_t o, const Topic& t) { return o < t.offset; });
    if (after == topics.begin())
        return nullptr;
    return &*std::prev(after);
}

const Topic* HelpFile::topicByHash(std::uint32_t hash) const {
    const auto it = contexts.find(hash);
    return it == contexts.end() ? nullptr : topicAt(it->second);
}

const Topic* HelpFile::topicByContext(std::string_view context) const {
    return topicByHash(contextHash(context));
}

const Topic* HelpFile::topicByNumber(std::int32_t number) const {
    const auto it = mapNumbers.find(number);
    return it == mapNumbers.end() ? nullptr : topicAt(it->second);
}

const Topic* HelpFile::contentsTopic() const {
    if (const Topic* t = topicAt(contentsOffset))
        return t;
    return topics.empty() ? nullptr : &topics.front();
}

const Keyword* HelpFile::findKeyword(std::string_view text) const {
    for (const Keyword& k : keywords)
        if (compareWithoutCase(k.text, text) == 0)
            return &k;
    return nullptr;
}

std::vector<const Topic*> HelpFile::topicsOf(const Keyword& keyword) const {
    std::vector<const Topic*> found;
    for (const std::uint32_t offset : keyword.topicOffsets)
        if (const Topic* t = topicAt(offset);
            t && std::find(found.begin(), found.end(), t) == found.end())
            found.push_back(t);
    return found;
}

std::size_t HelpFile::keywordPosition(std::string_view prefix) const {
    for (std::size_t i = 0; i < keywords.size(); ++i)
        if (compareWithoutCase(keywords[i].text, prefix) >= 0)
            return i;
    return keywords.size();
}

bool HelpFile::wantsBrowseButtons() const {
    for (const std::string& text : configMacros)
        for (const MacroCall& call : parseMacros(text))
            if (compareWithoutCase(call.name, "BrowseButtons") == 0)
                return true;
    return false;
}

std::string HelpFile::windowTitle() const {
    for (const WindowInfo& w : windows)
        if (compareWithoutCase(w.name, "main") == 0 && !w.caption.empty())
            return w.caption;
    return title;
}

const Font& HelpFile::font(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= fonts.size())
        return kDefaultFont;
    return fonts[static_cast<std::size_t>(index)];
}

} // namespace lfb::help
