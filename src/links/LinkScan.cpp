#include "links/LinkScan.h"

#include "links/CountByte.h"

#include <algorithm>
#include <cstring>

namespace lfb {
namespace detail {

NameEnd MarkupNameEnd(std::string_view text, std::size_t nameBegin) {
    // A name is short and its line ends far away: the "]" is looked for first, then a line
    // end before it.
    const std::size_t window = std::min(text.size() - nameBegin, kMarkupNameLimit);
    const char* begin = text.data() + nameBegin;
    const auto* close = static_cast<const char*>(std::memchr(begin, kMarkupClose, window));
    const std::size_t span = close ? static_cast<std::size_t>(close - begin) : window;
    const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', span));
    const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', lf ? static_cast<std::size_t>(lf - begin) : span));
    if (cr || lf)
        return {NameEnd::LineEnd, static_cast<std::size_t>((cr ? cr : lf) - text.data())};
    if (close)
        return {NameEnd::Close, nameBegin + span};
    return window == kMarkupNameLimit ? NameEnd{NameEnd::RunOn, nameBegin + window}
                                      : NameEnd{NameEnd::LineEnd, nameBegin + window};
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
    const char* from = text.data() + counted;
    const std::size_t span = at - counted;
    if (const void* last = ::memrchr(from, '\n', span)) {
        line += CountByte(std::string_view(from, static_cast<std::size_t>(
                                                   static_cast<const char*>(last) + 1 - from)),
                          '\n');
        lineBegin = static_cast<std::size_t>(static_cast<const char*>(last) - text.data()) + 1;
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
