#include "helpfile/Indexes.h"

#include "helpfile/BTree.h"

#include <algorithm>

namespace lfb::help {

void readContexts(Bytes contextTree, HelpFile& out) {
    forEachLeafEntry(contextTree, [&out](ByteReader& entry) {
        const std::uint32_t hash = entry.u32();
        const std::uint32_t offset = entry.u32();
        out.contexts.emplace(hash, offset);
    });
}

void readTitles(Bytes titleTree, HelpFile& out) {
    forEachLeafEntry(titleTree, [&out](ByteReader& entry) {
        const std::uint32_t offset = entry.u32();
        out.titleIndex.emplace(offset, entry.cstring());
    });
}

void readKeywords(Bytes keywordTree, Bytes keywordData, HelpFile& out) {
    forEachLeafEntry(keywordTree, [&](ByteReader& entry) {
        Keyword k;
        k.text = entry.cstring();
        const std::uint16_t count = entry.u16();
        const std::uint32_t at = entry.u32();
        ByteReader data(keywordData, at);
        k.topicOffsets.reserve(std::min<std::size_t>(count, data.remaining() / 4));
        for (std::uint16_t i = 0; i < count; ++i)
            k.topicOffsets.push_back(data.u32());
        out.keywords.push_back(std::move(k));
    });
}

void readContextNumbers(Bytes map, HelpFile& out) {
    ByteReader r(map);
    const std::uint16_t count = r.u16();
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::int32_t number = r.i32();
        const std::uint32_t offset = r.u32();
        out.mapNumbers.emplace(number, offset);
    }
}

std::vector<KeywordMapEntry> readKeywordMap(Bytes map) {
    ByteReader r(map);
    const std::uint16_t count = r.u16();
    std::vector<KeywordMapEntry> entries;
    entries.reserve(std::min<std::size_t>(count, r.remaining() / 6));
    for (std::uint16_t i = 0; i < count; ++i) {
        KeywordMapEntry e;
        e.firstKeyword = r.i32();
        e.page = r.u16();
        entries.push_back(e);
    }
    return entries;
}

} // namespace lfb::help
