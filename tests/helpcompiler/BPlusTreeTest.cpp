#include "helpcompiler/BPlusTree.h"

#include "HlpTestReader.h"
#include "helpcompiler/ByteBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace lfb::hc {
namespace {

using namespace winhelp;

std::vector<BTreeEntry> LongEntries(int n) {
    std::vector<BTreeEntry> entries;
    for (int i = 0; i < n; ++i) {
        ByteBuffer b;
        b.u32(static_cast<std::uint32_t>(i * 7 - 5000)); // includes negative keys
        BTreeEntry e;
        e.key = b.data();
        b.u32(static_cast<std::uint32_t>(i));
        e.leaf = b.take();
        entries.push_back(std::move(e));
    }
    return entries;
}

TEST(BPlusTree, ManyEntriesMakeSeveralLevelsAndAllAreFound) {
    for (int n : {0, 1, 255, 256, 5000, 200000}) {
        const Bytes tree = BuildBTree(LongEntries(n), kBTreeFlags, kBTreePageSize, "L4");
        test::HlpTestReader reader;
        const test::TreeHeader h = reader.treeHeader(tree);
        EXPECT_EQ(h.magic, kBTreeMagic);
        EXPECT_EQ(h.structure, "L4");
        EXPECT_EQ(h.entries, static_cast<std::uint32_t>(n));
        EXPECT_EQ(tree.size(), kBTreeHeaderSize + std::size_t{h.totalPages} * kBTreePageSize);
        EXPECT_EQ(h.levels, n <= 255 ? 1 : (n <= 200000 / 2 ? 2 : 3)) << n;
        const auto leaves =
            reader.leafEntries(tree, [](const std::uint8_t*) { return std::size_t{8}; });
        ASSERT_EQ(leaves.size(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; i += 1 + n / 500) {
            const auto key = static_cast<std::int32_t>(i * 7 - 5000);
            auto found = reader.findLong(tree, key, 8);
            ASSERT_TRUE(found) << n << " " << i;
            EXPECT_EQ(ReadU32(found->data() + 4), static_cast<std::uint32_t>(i));
        }
        EXPECT_FALSE(reader.findLong(tree, 1, 8)); // between keys
    }
}

TEST(BPlusTree, StringKeysAndLeafPagesForTheKeywordMap) {
    std::vector<BTreeEntry> entries;
    std::vector<std::string> words;
    for (int i = 0; i < 3000; ++i)
        words.push_back("keyword number " + std::to_string(100000 + i));
    for (const std::string& w : words) {
        ByteBuffer b;
        b.stringz(w);
        BTreeEntry e;
        e.key = b.data();
        b.u16(1);
        b.u32(0);
        e.leaf = b.take();
        entries.push_back(std::move(e));
    }
    std::vector<LeafPage> leaves;
    const Bytes tree = BuildBTree(entries, kBTreeFlags, kBTreePageSize, "F24", &leaves);
    ASSERT_GT(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].firstEntry, 0u);
    for (std::size_t i = 1; i < leaves.size(); ++i)
        EXPECT_GT(leaves[i].firstEntry, leaves[i - 1].firstEntry);
    test::HlpTestReader reader;
    auto size = [](const std::uint8_t* p) {
        return std::strlen(reinterpret_cast<const char*>(p)) + 7;
    };
    for (const std::string& w : {words.front(), words[1234], words.back()})
        EXPECT_TRUE(reader.findString(
            tree, w, size, [](const std::string& a, const std::string& b) { return a < b; }))
            << w;
}

} // namespace
} // namespace lfb::hc
