#include "links/LinkReport.h"

#include "store/JString.h"

namespace lfb {

bool LinkNames(std::string_view text, const TopicLink& link, std::string_view topic) {
    return EqualNames(link.Name(text), topic);
}

std::vector<LinkingTopic> TopicsLinkingTo(TopicTexts& texts, std::string_view topic) {
    std::vector<LinkingTopic> linking;
    std::string text;
    for (const std::string& name : texts.Names()) {
        if (!texts.Read(name, text))
            continue;
        LinkingTopic entry{name, 0, {}};
        ForEachLink(text, [&](const TopicLink& link) {
            if (!LinkNames(text, link, topic))
                return;
            if (entry.count++ == 0)
                entry.first = PlaceOf(link);
        });
        if (entry.count > 0)
            linking.push_back(std::move(entry));
    }
    return linking;
}

std::vector<BrokenLink> FindBrokenLinks(TopicTexts& texts) {
    std::vector<BrokenLink> broken;
    std::string text, target;
    for (const std::string& name : texts.Names()) {
        if (!texts.Read(name, text))
            continue;
        ForEachLink(text, [&](const TopicLink& link) {
            target.assign(link.Name(text));
            if (!texts.Exists(target))
                broken.push_back({name, PlaceOf(link), std::string(link.Markup(text))});
        });
    }
    return broken;
}

} // namespace lfb
