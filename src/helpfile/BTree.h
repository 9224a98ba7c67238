#pragma once
// The B+ trees of help files (the internal directory, |CONTEXT, |TTLBTREE, |KWBTREE ...):
// a header, then fixed-size pages; entries live in leaf pages chained in key order.
#include "helpfile/ByteReader.h"
#include "helpfile/WinHelpFormat.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace lfb::help {

// Calls `readEntry` once for every entry of every leaf page, in key order. The reader it gets
// is limited to the entry's page and positioned at the entry; `readEntry` must consume
// exactly one entry. Throws FormatError on a damaged tree (bad magic, pages outside the
// file, a leaf chain that loops).
void forEachLeafEntry(Bytes tree, const std::function<void(ByteReader& entry)>& readEntry);

struct LeafPage {
    int page = 0;    // the page's number in the tree
    int entries = 0; // how many entries it holds
};
// The leaf pages in key order, as the |KWMAP of a keyword tree describes them. Throws
// FormatError as forEachLeafEntry does.
std::vector<LeafPage> leafPages(Bytes tree);

} // namespace lfb::help
