#pragma once
// The internal files that find topics by topic offset: |SYSTEM, |CONTEXT, |TTLBTREE,
// |KWBTREE with |KWDATA and |KWMAP, and |CTXOMAP.
#include "helpcompiler/ByteBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lfb::hc {

struct SystemInfo {
    std::string title;
    std::string copyright;
    std::string citation;
    std::uint32_t contentsOffset = 0;
    std::vector<std::string> macros;
    bool compressed = false;
    std::uint32_t date = 0;
};
Bytes BuildSystemFile(const SystemInfo& info);

struct ContextEntry {
    std::uint32_t hash;
    std::uint32_t topicOffset;
};
Bytes BuildContextFile(std::vector<ContextEntry> entries);

struct TitleEntry {
    std::uint32_t topicOffset;
    std::string title;
};
Bytes BuildTitleFile(std::vector<TitleEntry> entries);

struct KeywordEntry {
    std::string keyword;
    std::vector<std::uint32_t> topicOffsets;
};
struct KeywordFiles {
    Bytes tree; // |KWBTREE
    Bytes data; // |KWDATA
    Bytes map;  // |KWMAP
};
// `entries` must be sorted as the tree is searched (see KeywordLess) and distinct.
KeywordFiles BuildKeywordFiles(const std::vector<KeywordEntry>& entries);
bool KeywordLess(const std::string& a, const std::string& b);

struct MapFileEntry {
    std::int32_t id;
    std::uint32_t topicOffset;
};
Bytes BuildMapFile(const std::vector<MapFileEntry>& entries);

} // namespace lfb::hc
