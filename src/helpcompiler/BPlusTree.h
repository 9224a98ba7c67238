#pragma once
// The B+ trees of help files (the internal directory, |CONTEXT, |TTLBTREE, |KWBTREE): a
// 38-byte header, then fixed-size pages. Leaf pages hold the entries in key order and are
// chained both ways; index pages above them hold the first key of each child but the first.
#include "helpcompiler/ByteBuffer.h"
#include "helpfile/WinHelpFormat.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace lfb::hc {

struct BTreeEntry {
    Bytes key;  // what index pages store for the entry
    Bytes leaf; // the whole leaf entry (key and data)
};

struct LeafPage {
    std::uint32_t firstEntry; // number of the first entry on the page
    std::uint16_t page;
};

// Builds a tree of the entries, which must be sorted and each fit in one page. `structure`
// is the format string of the header (winhelp::kDirectoryStructure and the others). `leaves`, when given,
// receives the leaf pages in order (|KWMAP is made from them).
Bytes BuildBTree(const std::vector<BTreeEntry>& entries, std::uint16_t flags,
                 std::uint16_t pageSize, std::string_view structure,
                 std::vector<LeafPage>* leaves = nullptr);

} // namespace lfb::hc
