#include "printing/Contents.h"

#include "printing/Printout.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace lfb {
namespace {

constexpr int kLinesAroundTitle = 3;
// The contents title when the printout had no header.
constexpr const char* kBlankContentsTitle = " ";
// U+200E, in UTF-8.
constexpr const char* kLeftToRightMark = "\xE2\x80\x8E";

// Whether UTF-8 `text` holds a letter of a script written right to left (Hebrew, Arabic,
// Syriac, Thaana, N'Ko and their presentation forms, the historic ones past U+10800).
bool HoldsRightToLeft(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character c = DecodeUtf8At(text, at);
        const char32_t u = c.character;
        if (c.length > 0 && ((u >= 0x0590 && u <= 0x08FF) || (u >= 0xFB1D && u <= 0xFDFF) ||
                             (u >= 0xFE70 && u <= 0xFEFF) || (u >= 0x10800 && u <= 0x10FFF) ||
                             (u >= 0x1E800 && u <= 0x1EFFF)))
            return true;
        at += c.length == 0 ? 1 : c.length;
    }
    return false;
}

// The characters of UTF-8 `text`: every byte but the ones that continue a character.
std::size_t Utf8CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace

std::size_t ContentsNameLength(const std::string& topicName, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? Utf8CharactersLength(topicName, kContentsNameLimit)
                                          : std::min(topicName.size(), kContentsNameLimit);
}

std::string ContentsEntryText(const std::string& topicName, TextEncoding encoding) {
    const std::size_t length = ContentsNameLength(topicName, encoding);
    const std::size_t characters = encoding == TextEncoding::Utf8
                                       ? Utf8CharacterCount(topicName.substr(0, length))
                                       : length;
    return topicName.substr(0, length) + std::string(kContentsTextWidth - characters, '.');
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
    entry.text = ContentsEntryText(topicName, encoding_);
    entry.nameLength = ContentsNameLength(topicName, encoding_);
    entry.page = static_cast<std::int16_t>(pageNumber_);
    ++contentsCount_;
}

std::string TPrintout::contentsLine(const ContentsEntry& entry) const {
    if (encoding_ != TextEncoding::Utf8)
        return ContentsLine(entry);
    // Characters are not all one dot wide (a mark takes no room, an ideograph about two):
    // the dots fill what the name leaves of the width of 60 dots, as the printer measures.
    std::string name = entry.text.substr(0, entry.nameLength);
    // A name written right to left stays apart from its dots and page number, which would
    // otherwise join its run and be drawn before it.
    if (HoldsRightToLeft(name))
        name = kLeftToRightMark + name + kLeftToRightMark;
    const int dot = printerDC_->textExtent(".");
    const int room = printerDC_->textExtent(std::string(kContentsTextWidth, '.')) -
                     printerDC_->textExtent(name);
    const std::size_t dots = dot > 0 && room > 0 ? static_cast<std::size_t>(room / dot) : 0;
    return ContentsLine({entry.page, name + std::string(dots, '.'), 0});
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
        if (!PrintCentred(contentsLine(contents_[static_cast<std::size_t>(i)])))
            return;
}

} // namespace lfb
