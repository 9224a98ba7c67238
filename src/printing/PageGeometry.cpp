#include "printing/PageGeometry.h"

#include <array>

namespace lfb {
namespace {

// Inch fractions are multiplied in floating point and cut toward zero.
int Trunc(double value) {
    return static_cast<int>(value);
}

constexpr double kQuarterInch = 0.25;
constexpr double kHalfInch = 0.5;
constexpr int kLinesUnderFooter = 2;
constexpr int kLinesUnderFooterTextOnly = 7;
constexpr double kFirstLineDrop = 1.5; // lines between the upper rule and the first body line

} // namespace

bool IsTextOnlyPrinter(const std::string& deviceName) {
    return deviceName.starts_with(kTextOnlyPrinterName);
}

PageGeometry ComputePageGeometry(int X, int Y, int W, int H, int L, bool textOnly) {
    PageGeometry g;
    const int halfInchX = Trunc(kHalfInch * X);
    const int right = Trunc(W - kQuarterInch * X);
    const int footerBase = Trunc(H - kQuarterInch * Y - L);
    if (textOnly) {
        g.leftMargin = halfInchX;
        g.rightLimit = Trunc(right - kHalfInch * X);
        g.footerY = footerBase - kLinesUnderFooterTextOnly * L;
        g.ruleTarget = g.rightLimit - halfInchX;
    } else {
        g.leftMargin = Trunc(kQuarterInch * X);
        g.rightLimit = right;
        g.footerY = footerBase - kLinesUnderFooter * L;
        g.ruleTarget = g.rightLimit;
    }
    g.headerLeft = g.leftMargin;
    g.headerTop = Trunc(kQuarterInch * Y);
    g.bodyTop = g.headerTop + L;
    g.footerX = g.lowerRuleX = g.leftMargin;
    g.lowerRuleY = g.footerY - L;
    g.lastLineY = g.lowerRuleY - L;
    g.firstLineY = Trunc(g.bodyTop + kFirstLineDrop * L);
    return g;
}

std::string RomanNumeral(int number) {
    static constexpr std::array<const char*, 10> kNumerals = {"i",  "ii",  "iii",  "iv", "v",
                                                              "vi", "vii", "viii", "ix", "x"};
    if (number < 1 || number > static_cast<int>(kNumerals.size()))
        return " ";
    return kNumerals[number - 1];
}

} // namespace lfb
