#pragma once
// Browse sequences from the '+' footnotes: "name:order" puts a topic in the sequence `name`
// at `order`; a code without ':' is an order in the unnamed sequence; "auto" keeps the topic
// where the file has it. Orders of digits compare by value, others as text.
#include <string>
#include <vector>

namespace lfb::hc {

struct BrowseLinks {
    std::vector<int> previous; // per topic: the topic before it, or -1
    std::vector<int> next;
};

// The '+' footnote of one topic.
struct BrowseCode {
    int topic = 0;
    std::string code;
};

// The links of `topicCount` topics; `codes` in the order of the topics.
BrowseLinks LinkBrowseSequences(std::size_t topicCount, const std::vector<BrowseCode>& codes);

} // namespace lfb::hc
