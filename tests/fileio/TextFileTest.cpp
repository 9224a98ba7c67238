#include "fileio/TextFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace lfb {
namespace {

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(TextReader, DropsCarriageReturnsAndStopsAtCtrlZ) {
    test::TempDir tmp;
    const std::string path = tmp.file("f");
    struct Case {
        std::string bytes, text;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\r\r\nb", "a\nb"},
        {"abc\x1A"
         "def",
         "abc"},
        {"\x1A", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        Put(path, c.bytes);
        std::string text;
        ASSERT_TRUE(ReadTextFile(path, text));
        EXPECT_EQ(text, c.text) << c.bytes;
    }
    std::string text;
    EXPECT_FALSE(ReadTextFile(tmp.file("missing"), text));
}

TEST(TextReader, ReadsLinesInPiecesOf254) {
    test::TempDir tmp;
    const std::string path = tmp.file("f");
    Put(path, std::string(300, 'x') + "\r\nshort\r\nlast");
    TextReader r;
    ASSERT_TRUE(r.open(path));
    std::string line;
    ASSERT_TRUE(r.readLine(line));
    EXPECT_EQ(line, std::string(254, 'x'));
    ASSERT_TRUE(r.readLine(line));
    EXPECT_EQ(line, std::string(46, 'x') + "\n");
    ASSERT_TRUE(r.readLine(line));
    EXPECT_EQ(line, "short\n");
    ASSERT_TRUE(r.readLine(line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(r.readLine(line));
}

// Long texts, read in pieces of several sizes: CRs at every offset of an eight-byte word, a
// Ctrl-Z beyond the first buffer full.
TEST(TextReader, LongTextsMatchTheByteRule) {
    test::TempDir tmp;
    const std::string path = tmp.file("f");
    std::string bytes;
    for (int i = 0; bytes.size() < 150000; ++i)
        bytes += std::string(i % 19, 'a' + i % 26) + (i % 3 ? "\r\n" : "\r\r\n");
    const std::size_t ctrlZ = 100003;
    bytes[ctrlZ] = kCtrlZ;
    std::string expected;
    for (char c : bytes.substr(0, ctrlZ))
        if (c != '\r')
            expected.push_back(c);
    Put(path, bytes);
    for (std::size_t piece : {1, 7, 8, 40001, 65536, 200000}) {
        TextReader r;
        ASSERT_TRUE(r.open(path));
        std::string text, chunk(piece, '\0');
        while (std::size_t n = r.read(chunk.data(), piece))
            text.append(chunk.data(), n);
        EXPECT_EQ(text, expected) << piece;
    }
    // Straight into the caller's memory, after a first piece through the buffer or not.
    for (const std::size_t first : {0, 5}) {
        for (std::size_t piece : {1, 7, 40001, 200000}) {
            TextReader r;
            ASSERT_TRUE(r.open(path));
            EXPECT_EQ(r.sizeNow(), bytes.size());
            std::string text(first, '\0'), chunk(piece, '\0');
            ASSERT_EQ(r.read(text.data(), first), first);
            while (std::size_t n = r.readInto(chunk.data(), piece))
                text.append(chunk.data(), n);
            EXPECT_EQ(text, expected) << first << " then " << piece;
            EXPECT_FALSE(r.failed());
        }
    }
}

TEST(TextWriter, WritesLineFeedsAsCrLf) {
    test::TempDir tmp;
    const std::string path = tmp.file("f");
    const std::string big(200000, '\n'); // crosses the buffer many times
    ASSERT_TRUE(WriteTextFile(path, "a\nb" + big));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.substr(0, 5), "a\r\nb\r");
    EXPECT_EQ(bytes.size(), 4 + 2 * big.size());
}

// Lines of every length up to 300 bytes, written in pieces of several sizes, so that line ends
// fall at every place of the buffer, its last byte included; by the writer itself and with
// the buffers written by a second thread (from the first megabyte on).
TEST(TextWriter, LongTextsInPiecesMatchTheByteRule) {
    std::string text;
    for (int i = 0; text.size() < 1100000; ++i)
        text += std::string(i % 301, static_cast<char>('a' + i % 26)) + "\n";
    text += "no line end";
    std::string expected;
    for (const char c : text) {
        if (c == '\n')
            expected += '\r';
        expected += c;
    }
    for (const bool behind : {false, true})
        for (const std::size_t piece : {1, 3, 254, 65535, 65536, 300000}) {
            test::TempDir tmp;
            const std::string path = tmp.file("f");
            TextWriter w;
            ASSERT_TRUE(w.create(path));
            if (behind)
                w.writeInBackground();
            for (std::size_t at = 0; at < text.size(); at += piece)
                w.write(text.data() + at, std::min(piece, text.size() - at));
            ASSERT_TRUE(w.close());
            std::ifstream in(path, std::ios::binary);
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), expected)
                << piece << (behind ? " behind" : "");
        }
}

// Kept bytes go out where they stand among the buffered ones, whatever their sizes and however
// many; the early write-back changes nothing in the file.
TEST(TextWriter, KeptBytesComeInTheirPlaces) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < 1200; ++i)
        kept.push_back(
            std::string(i % 7 == 0 ? 0 : i * 37 % 5000, static_cast<char>('a' + i % 26)));
    kept.push_back(std::string(3 * 1024 * 1024, 'K'));
    for (const std::size_t behind : {0, 1, 65536}) {
        test::TempDir tmp;
        const std::string path = tmp.file("f");
        TextWriter w;
        ASSERT_TRUE(w.create(path));
        w.writeBehind(behind);
        std::string expected;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const std::string head = "<" + std::to_string(i) + ">";
            w.writeBinary(head.data(), head.size());
            w.writeKept(kept[i].data(), kept[i].size());
            expected += head + kept[i];
            if (i % 100 == 0) {
                w.write("\n", 1); // text mode: CR LF
                expected += "\r\n";
            }
            if (i % 250 == 0) {
                ASSERT_TRUE(w.flush());
            }
        }
        ASSERT_TRUE(w.close());
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(in)), {}) == expected) << behind;
    }
}

} // namespace
} // namespace lfb
