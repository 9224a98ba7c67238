#include "helpcompiler/IndexFiles.h"

#include "helpcompiler/Ascii.h"
#include "helpcompiler/BPlusTree.h"

#include <algorithm>

namespace lfb::hc {
namespace {

using namespace winhelp;

void PutRecord(ByteBuffer& out, std::uint16_t type, const Bytes& data) {
    out.u16(type);
    out.u16(static_cast<unsigned>(data.size()));
    out.bytes(data);
}

void PutStringRecord(ByteBuffer& out, std::uint16_t type, const std::string& text) {
    ByteBuffer data;
    data.stringz(text.substr(0, 0xFFFE));
    PutRecord(out, type, data.data());
}

} // namespace

Bytes BuildSystemFile(const SystemInfo& info) {
    ByteBuffer out;
    out.u16(kSystemMagic);
    out.u16(kSystemMinor31);
    out.u16(kSystemMajor);
    out.u32(info.date);
    out.u16(info.compressed ? kSystemFlagLz77 : 0);
    PutStringRecord(out, kSystemTitle, info.title);
    if (!info.copyright.empty())
        PutStringRecord(out, kSystemCopyright, info.copyright);
    ByteBuffer contents;
    contents.u32(info.contentsOffset);
    PutRecord(out, kSystemContents, contents.data());
    for (const std::string& m : info.macros)
        PutStringRecord(out, kSystemConfig, m);
    if (!info.citation.empty())
        PutStringRecord(out, kSystemCitation, info.citation);
    return out.take();
}

Bytes BuildContextFile(std::vector<ContextEntry> entries) {
    std::sort(entries.begin(), entries.end(), [](const ContextEntry& a, const ContextEntry& b) {
        return static_cast<std::int32_t>(a.hash) < static_cast<std::int32_t>(b.hash);
    });
    std::vector<BTreeEntry> tree;
    for (const ContextEntry& e : entries) {
        ByteBuffer b;
        b.u32(e.hash);
        BTreeEntry t;
        t.key = b.data();
        b.u32(e.topicOffset);
        t.leaf = b.take();
        tree.push_back(std::move(t));
    }
    return BuildBTree(tree, kBTreeFlags, kBTreePageSize, kContextStructure);
}

Bytes BuildTitleFile(std::vector<TitleEntry> entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const TitleEntry& a, const TitleEntry& b) {
        return a.topicOffset < b.topicOffset;
    });
    std::vector<BTreeEntry> tree;
    for (const TitleEntry& e : entries) {
        ByteBuffer b;
        b.u32(e.topicOffset);
        BTreeEntry t;
        t.key = b.data();
        b.stringz(e.title);
        t.leaf = b.take();
        tree.push_back(std::move(t));
    }
    return BuildBTree(tree, kBTreeFlags, kBTreePageSize, kTitleStructure);
}

bool KeywordLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(AsciiUpper(x)) <
               static_cast<unsigned char>(AsciiUpper(y));
    });
}

KeywordFiles BuildKeywordFiles(const std::vector<KeywordEntry>& entries) {
    KeywordFiles files;
    ByteBuffer data;
    std::vector<BTreeEntry> tree;
    for (const KeywordEntry& e : entries) {
        BTreeEntry t;
        ByteBuffer b;
        b.stringz(e.keyword);
        t.key = b.data();
        b.u16(static_cast<unsigned>(e.topicOffsets.size()));
        b.u32(static_cast<std::uint32_t>(data.size()));
        t.leaf = b.take();
        tree.push_back(std::move(t));
        for (std::uint32_t offset : e.topicOffsets)
            data.u32(offset);
    }
    std::vector<LeafPage> leaves;
    files.tree = BuildBTree(tree, kBTreeFlags, kBTreePageSize, kKeywordStructure, &leaves);
    files.data = data.take();
    ByteBuffer map;
    map.u16(static_cast<unsigned>(leaves.size()));
    for (const LeafPage& leaf : leaves) {
        map.u32(leaf.firstEntry);
        map.u16(leaf.page);
    }
    files.map = map.take();
    return files;
}

Bytes BuildMapFile(const std::vector<MapFileEntry>& entries) {
    ByteBuffer out;
    out.u16(static_cast<unsigned>(entries.size()));
    for (const MapFileEntry& e : entries) {
        out.u32(static_cast<std::uint32_t>(e.id));
        out.u32(e.topicOffset);
    }
    return out.take();
}

} // namespace lfb::hc
