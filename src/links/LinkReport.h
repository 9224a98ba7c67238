#pragma once
// Which topics link to a topic, and which links name no topic: over the texts as they are now.
#include "links/LinkScan.h"
#include "links/TopicTexts.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lfb {

// A markup's place in its topic.
struct LinkPlace {
    std::size_t line;   // counted from 0
    std::size_t column; // of the markup's "["
    std::size_t length; // of the whole markup
};

inline LinkPlace PlaceOf(const TopicLink& link) {
    return {link.line, link.column, link.End() - link.begin};
}

// True when `link` names `topic`, the names compared as topic names compare.
bool LinkNames(std::string_view text, const TopicLink& link, std::string_view topic);

struct LinkingTopic {
    std::string topic;
    std::size_t count; // jumps and references to the topic in its text
    LinkPlace first;
};

// The topics (in name order) whose text links to `topic`, whether it exists or not.
std::vector<LinkingTopic> TopicsLinkingTo(TopicTexts& texts, std::string_view topic);

struct BrokenLink {
    std::string topic;
    LinkPlace place;
    std::string markup;
};

// Every jump and reference whose topic does not exist, by topic (in name order) and place.
std::vector<BrokenLink> FindBrokenLinks(TopicTexts& texts);

} // namespace lfb
