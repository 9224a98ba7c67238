#include "links/LinkScan.h"

#include <algorithm>
#include <cstring>

namespace lfb {
namespace detail {

NameEnd MarkupNameEnd(std::string_view text, std::size_t nameBegin) {
    const std::size_t stop = std::min(text.size(), nameBegin + kMarkupNameLimit);
    for (std::size_t i = nameBegin; i < stop; ++i) {
        const char c = text[i];
        if (c == kMarkupClose)
            return {NameEnd::Close, i};
        if (c == '\n' || c == '\r')
            return {NameEnd::LineEnd, i};
    }
    return stop - nameBegin == kMarkupNameLimit ? NameEnd{NameEnd::RunOn, stop}
                                                : NameEnd{NameEnd::LineEnd, stop};
}

bool LineBlock::Blocks(std::string_view text, std::size_t at) {
    if (stop == std::string_view::npos)
        return false;
    // An opening before the stop starts a name of its own; a line end lifts the block.
    if (at < stop || text.substr(stop, at - stop).find_first_of("\r\n") != std::string_view::npos) {
        stop = std::string_view::npos;
        return false;
    }
    return true;
}

void LineCounter::advanceTo(std::string_view text, std::size_t at) {
    const char* base = text.data();
    for (const char* p = base + counted;
         (p = static_cast<const char*>(std::memchr(p, '\n', at - (p - base)))) != nullptr; ++p) {
        ++line;
        lineBegin = static_cast<std::size_t>(p - base) + 1;
    }
    counted = at;
}

} // namespace detail

std::vector<TopicLink> FindLinks(std::string_view text) {
    std::vector<TopicLink> links;
    ForEachLink(text, [&](const TopicLink& link) { links.push_back(link); });
    return links;
}

} // namespace lfb
