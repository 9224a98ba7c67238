#include "helpfile/BTree.h"

#include <vector>

namespace lfb::help {
namespace {

constexpr int kNoPage = static_cast<std::int16_t>(winhelp::kNoPage); // read as signed

struct TreeHeader {
    std::size_t pageSize = 0;
    int rootPage = 0;
    int totalPages = 0;
    int levels = 0;
};

TreeHeader readHeader(ByteReader& r) {
    if (r.u16() != winhelp::kBTreeMagic)
        throw FormatError("not a B+ tree");
    TreeHeader h;
    r.u16(); // flags
    h.pageSize = r.u16();
    r.skip(winhelp::kBTreeStructureSize);
    r.i16();    // must be zero
    r.i16();    // page splits
    h.rootPage = r.i16();
    r.i16(); // must be -1
    h.totalPages = r.i16();
    h.levels = r.i16();
    r.i32(); // total entries
    if (h.pageSize < winhelp::kLeafHeaderSize)
        throw FormatError("B+ tree page size too small");
    return h;
}

Bytes page(Bytes tree, const TreeHeader& h, int number) {
    if (number < 0 || number >= h.totalPages)
        throw FormatError("B+ tree page number out of range");
    const std::size_t start = winhelp::kBTreeHeaderSize + static_cast<std::size_t>(number) * h.pageSize;
    if (start > tree.size() || tree.size() - start < h.pageSize)
        throw FormatError("B+ tree page outside its file");
    return tree.subspan(start, h.pageSize);
}

// Walks the leaf chain from the leftmost leaf; `visit` gets each leaf's number, its entry count
// and a reader positioned at its first entry.
void walkLeaves(Bytes tree,
                const std::function<void(int number, int entries, ByteReader& leaf)>& visit) {
    ByteReader r(tree);
    const TreeHeader h = readHeader(r);
    if (h.totalPages <= 0 || h.levels <= 0)
        return; // an empty tree

    // Down the leftmost path: each index page's "previous page" leads below its first key.
    int current = h.rootPage;
    for (int level = 1; level < h.levels; ++level) {
        ByteReader index(page(tree, h, current));
        index.u16(); // unused bytes
        index.i16(); // entries
        current = index.i16();
    }

    std::vector<bool> visited(static_cast<std::size_t>(h.totalPages), false);
    while (current != kNoPage) {
        Bytes leafBytes = page(tree, h, current);
        if (visited[static_cast<std::size_t>(current)])
            throw FormatError("B+ tree leaf chain loops");
        visited[static_cast<std::size_t>(current)] = true;
        ByteReader leaf(leafBytes);
        leaf.u16(); // unused bytes
        const int entries = leaf.i16();
        leaf.i16(); // previous page
        const int next = leaf.i16();
        visit(current, entries, leaf);
        current = next;
    }
}

} // namespace

void forEachLeafEntry(Bytes tree, const std::function<void(ByteReader& entry)>& readEntry) {
    walkLeaves(tree, [&readEntry](int, int entries, ByteReader& leaf) {
        for (int i = 0; i < entries; ++i)
            readEntry(leaf);
    });
}

std::vector<LeafPage> leafPages(Bytes tree) {
    std::vector<LeafPage> pages;
    walkLeaves(tree, [&pages](int number, int entries, ByteReader&) {
        pages.push_back({number, entries});
    });
    return pages;
}

} // namespace lfb::help
