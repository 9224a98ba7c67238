#pragma once
// Where things go on a printed page, in device dots, for the two kinds of printer: ordinary
// printers, and text-only printers, which cannot print near the paper's edges.
#include <string>

namespace lfb {

// Printers whose device name begins with this get the wider text-only margins.
inline constexpr const char* kTextOnlyPrinterName = "Generic / Text Only";

bool IsTextOnlyPrinter(const std::string& deviceName);

struct PageGeometry {
    int leftMargin = 0; // x of body lines, footer line and both rules
    int rightLimit = 0; // right edge of the text area; page numbers end here
    int headerLeft = 0, headerTop = 0;
    int bodyTop = 0; // y of the rule under the header
    int footerX = 0, footerY = 0;
    int lowerRuleX = 0, lowerRuleY = 0;
    int lastLineY = 0;  // lowest y at which a body line may still start
    int firstLineY = 0; // y of the first body line of every page
    int ruleTarget = 0; // the width the rules are built up to

    bool operator==(const PageGeometry&) const = default;
};

// From the dots per inch, the printable size and the line height.
PageGeometry ComputePageGeometry(int dotsPerInchX, int dotsPerInchY, int printableWidth,
                                 int printableHeight, int lineHeight, bool textOnly);

// "i" to "x" for 1 to 10, a single blank for every other number.
std::string RomanNumeral(int number);

} // namespace lfb
