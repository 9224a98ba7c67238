#pragma once
// Splits a paragraph's runs into plain text and hot spots. Text formatted with a double
// underline (or struck through) and followed at once by hidden text is a jump to the topic the
// hidden text names; single-underlined text followed by hidden text is a popup. Other hidden
// text is not shown.
#include "helpcompiler/HelpDocument.h"

#include <cstddef>
#include <string>
#include <vector>

namespace lfb::hc {

enum class SegmentKind { Text, Jump, Popup };

struct Segment {
    SegmentKind kind = SegmentKind::Text;
    std::size_t firstRun = 0; // visible runs [firstRun, endRun)
    std::size_t endRun = 0;
    std::string context; // the target of a hot spot
};

std::vector<Segment> SplitSegments(const Paragraph& paragraph, const FormatTable& formats);

} // namespace lfb::hc
