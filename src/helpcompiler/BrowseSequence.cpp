#include "helpcompiler/BrowseSequence.h"

#include "helpcompiler/Ascii.h"

#include <algorithm>
#include <string>

namespace lfb::hc {
namespace {

struct Entry {
    std::string sequence; // in capitals
    std::string order;
    int topic;
};

std::string Upper(const std::string& s) {
    return AsciiUpper(s);
}

bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return IsAsciiDigit(c); });
}

// Negative, zero or positive as a sorts before, with or after b.
int CompareOrder(const std::string& a, const std::string& b) {
    if (AllDigits(a) && AllDigits(b)) {
        const auto sa = a.find_first_not_of('0'), sb = b.find_first_not_of('0');
        const std::string va = sa == std::string::npos ? "" : a.substr(sa);
        const std::string vb = sb == std::string::npos ? "" : b.substr(sb);
        if (va.size() != vb.size())
            return va.size() < vb.size() ? -1 : 1;
        return va.compare(vb);
    }
    return Upper(a).compare(Upper(b));
}

} // namespace

BrowseLinks LinkBrowseSequences(std::size_t topicCount, const std::vector<BrowseCode>& codes) {
    BrowseLinks links;
    links.previous.assign(topicCount, -1);
    links.next.assign(topicCount, -1);
    std::vector<Entry> entries;
    entries.reserve(codes.size());
    for (const BrowseCode& browse : codes) {
        const std::string& code = browse.code;
        Entry e{{}, code, browse.topic};
        if (auto colon = code.find(':'); colon != std::string::npos) {
            e.sequence = Upper(code.substr(0, colon));
            e.order = code.substr(colon + 1);
        }
        if (Upper(e.order) == "AUTO")
            e.order.clear();
        entries.push_back(std::move(e));
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.sequence != b.sequence)
            return a.sequence < b.sequence;
        return CompareOrder(a.order, b.order) < 0;
    });
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].sequence != entries[i - 1].sequence)
            continue;
        links.next[static_cast<std::size_t>(entries[i - 1].topic)] = entries[i].topic;
        links.previous[static_cast<std::size_t>(entries[i].topic)] = entries[i - 1].topic;
    }
    return links;
}

} // namespace lfb::hc
