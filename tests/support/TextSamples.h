#pragma once
// Text in many scripts, for the tests of every place text crosses between encodings: each
// sample in UTF-8, in Windows-1252 where that has every character of it, and the first
// character Windows-1252 lacks where it does not. In the order of their labels.
#include <string>

namespace lfb::test {

struct TextSample {
    const char* label;
    const char* utf8;
    const char* windows1252; // nullptr: Windows-1252 cannot hold it
    char32_t outside = 0;    // the first character it lacks
};

inline const TextSample kTextSamples[] = {
    {"ascii", "Plain text 1+1", "Plain text 1+1"},
    {"cjk", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", nullptr, 0x65E5}, // 日本語
    {"combining", "e\xCC\x81 a\xCC\x8A", nullptr, 0x301},              // marks
    {"emoji", "ok \xF0\x9F\x98\x80", nullptr, 0x1F600},                // a pair
    {"greek", "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", nullptr, 0x391}, // Αθήνα
    {"letters", "Caf\xC3\xA9 na\xC3\xAFve \xC3\x9F\xC3\xBF", "Caf\xE9 na\xEFve \xDF\xFF"},
    {"polish", "\xC5\x81\xC3\xB3\x64\xC5\xBA \xE2\x86\x92 \xE6\x97\xA5\xE6\x9C\xAC", nullptr,
     0x141}, // Łódź → 日本
    // Every character of 0x80-0x9F that Windows-1252 defines.
    {"punctuation",
     "\xE2\x82\xAC\xE2\x80\x9A\xC6\x92\xE2\x80\x9E\xE2\x80\xA6\xE2\x80\xA0\xE2\x80\xA1\xCB\x86"
     "\xE2\x80\xB0\xC5\xA0\xE2\x80\xB9\xC5\x92\xC5\xBD\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C"
     "\xE2\x80\x9D\xE2\x80\xA2\xE2\x80\x93\xE2\x80\x94\xCB\x9C\xE2\x84\xA2\xC5\xA1\xE2\x80\xBA"
     "\xC5\x93\xC5\xBE\xC5\xB8",
     "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97\x98"
     "\x99\x9A\x9B\x9C\x9E\x9F"},
};

} // namespace lfb::test
