#include "chmcompiler/Huffman.h"

#include <algorithm>
#include <functional>
#include <queue>

namespace lfb::chm {
namespace {

// Plain Huffman code lengths of the symbols whose frequency is not zero.
std::vector<std::uint8_t> UnlimitedLengths(const std::vector<std::uint32_t>& frequencies) {
    struct Node {
        std::uint64_t weight;
        int parent;
    };
    std::vector<Node> nodes;
    using Entry = std::pair<std::uint64_t, int>; // weight, node
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    std::vector<int> leafOf(frequencies.size(), -1);
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        if (frequencies[s] == 0)
            continue;
        leafOf[s] = static_cast<int>(nodes.size());
        queue.push({frequencies[s], leafOf[s]});
        nodes.push_back({frequencies[s], -1});
    }
    while (queue.size() > 1) {
        const Entry a = queue.top();
        queue.pop();
        const Entry b = queue.top();
        queue.pop();
        const int parent = static_cast<int>(nodes.size());
        nodes.push_back({a.first + b.first, -1});
        nodes[static_cast<std::size_t>(a.second)].parent = parent;
        nodes[static_cast<std::size_t>(b.second)].parent = parent;
        queue.push({a.first + b.first, parent});
    }
    std::vector<std::uint8_t> lengths(frequencies.size(), 0);
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        int depth = 0;
        for (int n = leafOf[s]; n >= 0 && nodes[static_cast<std::size_t>(n)].parent >= 0;
             n = nodes[static_cast<std::size_t>(n)].parent)
            ++depth;
        // A depth past 255 cannot happen for the few hundred symbols of LZX.
        lengths[s] = static_cast<std::uint8_t>(std::min(depth, 255));
    }
    return lengths;
}

} // namespace

std::vector<std::uint8_t> HuffmanLengths(const std::vector<std::uint32_t>& frequencies,
                                         int maxLength) {
    std::vector<std::uint32_t> weights = frequencies;
    // A code of one symbol is not complete: give a second symbol a place.
    for (std::size_t s = 0; s < weights.size() &&
                            std::count_if(weights.begin(), weights.end(),
                                          [](std::uint32_t w) { return w != 0; }) < 2;
         ++s)
        weights[s] = std::max<std::uint32_t>(weights[s], 1);
    for (;;) {
        std::vector<std::uint8_t> lengths = UnlimitedLengths(weights);
        if (*std::max_element(lengths.begin(), lengths.end()) <= maxLength)
            return lengths;
        // Too deep: flatten the frequencies and build again (each halving shortens the tree,
        // and symbols that occur keep a weight of at least 1).
        for (std::uint32_t& w : weights)
            w = w == 0 ? 0 : (w + 1) / 2;
    }
}

std::vector<std::uint32_t> CanonicalCodes(const std::vector<std::uint8_t>& lengths) {
    std::vector<std::uint32_t> codes(lengths.size(), 0);
    const int longest = lengths.empty() ? 0 : *std::max_element(lengths.begin(), lengths.end());
    std::uint32_t next = 0;
    for (int length = 1; length <= longest; ++length) {
        for (std::size_t s = 0; s < lengths.size(); ++s) {
            if (lengths[s] == length)
                codes[s] = next++;
        }
        next <<= 1;
    }
    return codes;
}

} // namespace lfb::chm
