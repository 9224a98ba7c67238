#pragma once
// Which topics link to a topic, and which links name no topic: over the texts as they are now,
// or over a notebook file as it is read (the same scans, handed the texts one by one).
#include "links/LinkScan.h"
#include "links/NameTable.h"
#include "links/TextScan.h"
#include "links/TopicTexts.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
class LinkingScan final : public TextScan {
public:
    explicit LinkingScan(std::string topic) : topic_(std::move(topic)) {}

    bool Take(std::size_t index, const std::string& name, std::string_view text) override;
    void Restart(const StoredNotebook&) override { linking_.clear(); }

    std::vector<LinkingTopic>& Linking() { return linking_; }

private:
    std::string topic_;
    std::vector<LinkingTopic> linking_;
};

std::vector<LinkingTopic> TopicsLinkingTo(TopicTextSource& texts, std::string_view topic);

struct BrokenLink {
    std::string topic;
    LinkPlace place;
    std::string markup;
};

// Every jump and reference whose topic does not exist, by topic (in name order) and place.
class BrokenLinkScan final : public TextScan {
public:
    // Each link is judged as it is found: for the texts as they are now.
    explicit BrokenLinkScan(std::function<bool(std::string_view name)> exists)
        : exists_(std::move(exists)) {}
    // The links are kept until every name is known (Resolve): for a notebook file while it is
    // read. What they keep is bounded; past that the scan asks for the texts again.
    BrokenLinkScan() = default;

    bool Take(std::size_t index, const std::string& name, std::string_view text) override;
    void Restart(const StoredNotebook& book) override;
    // Judges the links kept so far against the topics of `book`.
    void Resolve(const StoredNotebook& book);

    std::vector<BrokenLink>& Broken() { return broken_; }

private:
    // A link kept for later: its markup in `markups_`, its name after the opening.
    struct Kept {
        std::uint32_t topic;
        std::uint32_t markupAt;
        std::uint16_t markupLength;
        std::uint8_t nameAt;
        LinkPlace place;
    };

    std::function<bool(std::string_view name)> exists_;
    std::unique_ptr<NameTable> names_;
    std::vector<Kept> kept_;
    std::string markups_;
    std::vector<BrokenLink> broken_;
};

std::vector<BrokenLink> FindBrokenLinks(TopicTextSource& texts);

} // namespace lfb
