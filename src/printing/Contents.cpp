#include "printing/Contents.h"

#include "printing/Printout.h"

#include <array>
#include <cstdio>

namespace lfb {
namespace {

constexpr int kLinesAroundTitle = 3;
// The contents title when the printout had no header.
constexpr const char* kBlankContentsTitle = " ";

} // namespace

std::string ContentsEntryText(const std::string& topicName) {
    std::string text = topicName.substr(0, kContentsNameLimit);
    text.resize(kContentsTextWidth, '.');
    return text;
}

std::string ContentsLine(const ContentsEntry& entry) {
    std::array<char, 80> line{};
    std::snprintf(line.data(), line.size(), "%-60s %3d\n", entry.text.c_str(),
                  static_cast<int>(entry.page));
    return line.data();
}

std::string DateLine(const std::tm& t) {
    static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed",
                                                         "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<char, 64> line{};
    std::snprintf(line.data(), line.size(), "%s %s %2d %02d:%02d:%02d %d",
                  kDays[static_cast<std::size_t>(t.tm_wday) % kDays.size()],
                  kMonths[static_cast<std::size_t>(t.tm_mon) % kMonths.size()], t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
    return line.data();
}

void TPrintout::AddContentsEntry(const std::string& topicName) {
    if (contentsCount_ >= contentsCapacity_)
        return;
    ContentsEntry& entry = contents_[static_cast<std::size_t>(contentsCount_)];
    entry.text = ContentsEntryText(topicName);
    entry.page = static_cast<std::int16_t>(pageNumber_);
    ++contentsCount_;
}

void TPrintout::PrintContents() {
    if (!printerDC_)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);

    const std::string contentsTitle = headerText_.empty() ? kBlankContentsTitle : headerText_;
    headerText_.clear(); // contents pages have no header and no upper rule
    if (!NewPage())
        return;
    SetFooter(contentsTitle);
    romanNumbers_ = true;
    pageNumber_ = 1;

    if (!PrintLine(DateLine(local) + "\n") || !SkipLines(kLinesAroundTitle))
        return;
    SetBoldNext();
    if (!PrintCentred(title_) || !SkipLines(kLinesAroundTitle))
        return;
    for (int i = 0; i < contentsCount_; ++i)
        if (!PrintCentred(ContentsLine(contents_[static_cast<std::size_t>(i)])))
            return;
}

} // namespace lfb
