#pragma once
// The table of contents at the end of a printout of several topics: one dotted line per
// printed topic with the page its name was printed on.
#include "platform/TextEncoding.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace lfb {

inline constexpr std::size_t kContentsNameLimit = 57;
inline constexpr std::size_t kContentsTextWidth = 60;

struct ContentsEntry {
    std::int16_t page = 0;
    std::string text; // the name cut to 57 characters, dotted up to exactly 60
    std::size_t nameLength = 0; // the bytes of text that are the name
};

// How many bytes of `topicName` its entry keeps: 57 characters, never part of one.
std::size_t ContentsNameLength(const std::string& topicName,
                               TextEncoding encoding = TextEncoding::Windows1252);
// The entry text of a topic name: its 57 characters and dots up to 60 characters.
std::string ContentsEntryText(const std::string& topicName,
                              TextEncoding encoding = TextEncoding::Windows1252);
// One printed contents line: "%-60s %3d\n".
std::string ContentsLine(const ContentsEntry& entry);
// "Www Mmm dd hh:mm:ss yyyy" with English names, whatever the locale.
std::string DateLine(const std::tm& time);

} // namespace lfb
