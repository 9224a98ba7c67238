#include "helpcompiler/Hotspots.h"

namespace lfb::hc {
namespace {

SegmentKind MarkerOf(const CharFormat& f) {
    if (f.doubleUnderline || f.strike)
        return SegmentKind::Jump;
    if (f.underline)
        return SegmentKind::Popup;
    return SegmentKind::Text;
}

std::string TrimSpaces(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == kTabChar))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == kTabChar))
        --e;
    return s.substr(b, e - b);
}

} // namespace

std::vector<Segment> SplitSegments(const Paragraph& paragraph, const FormatTable& formats) {
    std::vector<Segment> segments;
    const auto& runs = paragraph.runs;
    auto hidden = [&](std::size_t i) { return formats.at(runs[i].format).hidden; };
    std::size_t i = 0;
    while (i < runs.size()) {
        if (hidden(i)) {
            ++i;
            continue;
        }
        const SegmentKind kind = MarkerOf(formats.at(runs[i].format));
        std::size_t j = i;
        while (j < runs.size() && !hidden(j) && MarkerOf(formats.at(runs[j].format)) == kind)
            ++j;
        if (kind != SegmentKind::Text && j < runs.size() && hidden(j)) {
            std::string target;
            std::size_t k = j;
            while (k < runs.size() && hidden(k))
                target += runs[k++].text;
            segments.push_back({kind, i, j, TrimSpaces(target)});
            i = k;
        } else {
            segments.push_back({SegmentKind::Text, i, j, {}});
            i = j;
        }
    }
    return segments;
}

} // namespace lfb::hc
