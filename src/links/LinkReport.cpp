/*
 * Finds the topics whose text links to a given topic, and the links whose topic does not exist,
 * both by walking the links of each text with ForEachLink. Over the current texts, ScanTopicTexts
 * feeds the scan and a link is judged as it is met. While a notebook file is still being read,
 * BrokenLinkScan only keeps its links, and Resolve judges them once the topics are known. After a
 * Restart the names are at hand, so Take judges at once again and Resolve finds nothing kept.
 */
#include "links/LinkReport.h"

#include "store/JString.h"

namespace lfb {

namespace {

// What a scan over a notebook file keeps before it is known to be sound: beyond this, the
// texts are looked at again once the file is checked.
constexpr std::size_t kKeptBytes = 32 * 1024 * 1024;

} // namespace

bool LinkNames(std::string_view text, const TopicLink& link, std::string_view topic) {
    return EqualNames(link.Name(text), topic);
}

bool LinkingScan::Take(std::size_t, const std::string& name, std::string_view text) {
    LinkingTopic entry{std::string(), 0, {}};
    ForEachLink(text, [&](const TopicLink& link) {
        if (!LinkNames(text, link, topic_))
            return;
        if (entry.count++ == 0)
            entry.first = PlaceOf(link);
    });
    if (entry.count > 0) {
        entry.topic = name;
        linking_.push_back(std::move(entry));
    }
    return true;
}

std::vector<LinkingTopic> TopicsLinkingTo(TopicTextSource& texts, std::string_view topic) {
    LinkingScan scan{std::string(topic)};
    ScanTopicTexts(texts, scan);
    return std::move(scan.Linking());
}

bool BrokenLinkScan::Take(std::size_t index, const std::string& name, std::string_view text) {
    if (exists_) {
        ForEachLink(text, [&](const TopicLink& link) {
            if (!exists_(link.Name(text)))
                broken_.push_back({name, PlaceOf(link), std::string(link.Markup(text))});
        });
        return true;
    }
    ForEachLink(text, [&](const TopicLink& link) {
        const std::string_view markup = link.Markup(text);
        kept_.push_back({static_cast<std::uint32_t>(index),
                         static_cast<std::uint32_t>(markups_.size()),
                         static_cast<std::uint16_t>(markup.size()),
                         static_cast<std::uint8_t>(link.nameBegin - link.begin), PlaceOf(link)});
        markups_.append(markup);
    });
    // The links of the text just scanned are already among those kept when this turns false;
    // Restart drops them with the rest before the texts come again.
    return markups_.size() + kept_.size() * sizeof(Kept) <= kKeptBytes;
}

void BrokenLinkScan::Restart(const StoredNotebook& book) {
    kept_.clear();
    markups_.clear();
    broken_.clear();
    names_ = std::make_unique<NameTable>(book.Topics());
    // The function holds `this` and the table refers to the topics of `book`, so from here on the
    // scan must not be moved and `book` must outlive its use.
    exists_ = [this](std::string_view name) { return names_->Contains(name); };
}

void BrokenLinkScan::Resolve(const StoredNotebook& book) {
    if (kept_.empty())
        return;
    if (!names_)
        names_ = std::make_unique<NameTable>(book.Topics());
    for (const Kept& k : kept_) {
        const std::string_view markup(markups_.data() + k.markupAt, k.markupLength);
        // For "[~JUMP Home]" the length is 12 and nameAt is 7, so 12 - 7 - 1 = 4 bytes from 7 give
        // "Home" without its "]".
        if (!names_->Contains(markup.substr(k.nameAt, markup.size() - k.nameAt - 1)))
            broken_.push_back({book.Topics()[k.topic].name, k.place, std::string(markup)});
    }
    kept_.clear();
    markups_.clear();
}

std::vector<BrokenLink> FindBrokenLinks(TopicTextSource& texts) {
    BrokenLinkScan scan([&texts](std::string_view name) { return texts.Exists(name); });
    ScanTopicTexts(texts, scan);
    return std::move(scan.Broken());
}

} // namespace lfb
