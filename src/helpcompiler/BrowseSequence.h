#pragma once
// Browse sequences from the '+' footnotes: "name:order" puts a topic in the sequence `name`
// at `order`; a code without ':' is an order in the unnamed sequence; "auto" keeps the topic
// where the file has it. Orders of digits compare by value, others as text.
#include "helpcompiler/HelpDocument.h"

#include <vector>

namespace lfb::hc {

struct BrowseLinks {
    std::vector<int> previous; // per topic: the topic before it, or -1
    std::vector<int> next;
};

BrowseLinks LinkBrowseSequences(const std::vector<Topic>& topics);

} // namespace lfb::hc
