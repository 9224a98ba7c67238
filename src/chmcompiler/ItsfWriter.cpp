/*
 * Lays out an ITSF file as headers, directory chunks, held uncompressed files and finally the
 * compressed stream. ContainerWriter passes addCompressed data through lzx_ towards the spill and
 * keeps just name, offset and size, while addUncompressed holds whole files. finish comes last and
 * once: it closes the stream, adds the files that describe it, sorts the names with NameLess and
 * moves compressed_ away. BuildDirectory then packs the sorted list into chunks, and the resulting
 * directory size settles the offsets in the headers. Those offsets hold only if the pieces are
 * written in the order they were counted.
 */
#include "chmcompiler/ItsfWriter.h"

#include <algorithm>
#include <array>

namespace lfb::chm {
namespace {

using hc::ByteBuffer;

// These sizes must equal the bytes that finish and BuildDirectory emit, since offsets are computed
// from them and not from the buffers. The first one is 4 + 5*4 + 2*16 + 5*8 = 96 bytes.
constexpr std::size_t kItsfHeaderSize = 0x60;
constexpr std::size_t kSizeHeaderSize = 0x18;
constexpr std::size_t kItspHeaderSize = 0x54;
constexpr std::size_t kListingHeaderSize = 0x14;
constexpr std::size_t kIndexHeaderSize = 0x08;
// A quick-reference offset is kept for every (1 + 2^density)th entry of a chunk.
constexpr std::uint32_t kQuickRefDensity = 2;
// Density 2 gives 5, so entries 5, 10, 15 and so on have their offsets stored. Entry 0 needs none,
// as it follows the chunk header.
constexpr std::size_t kQuickRefEvery = 1 + (1u << kQuickRefDensity);
// Marks an absent chunk: no neighbour at either end of the listing chain, and no index root when
// one listing chunk is the whole directory.
constexpr std::uint32_t kNone = 0xFFFFFFFF;

using Guid = std::array<std::uint8_t, 16>;
// {7C01FD10-7BAA-11D0-9E0C-00A0C922E6EC} and {7C01FD11-...}, then the directory's
// {5D02926A-212E-11D0-9DF9-00A0C922E6EC}, as GUIDs are stored (first three fields reversed).
constexpr Guid kItsfGuid1 = {0x10, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11,
                             0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};
constexpr Guid kItsfGuid2 = {0x11, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11,
                             0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};
constexpr Guid kItspGuid = {0x6A, 0x92, 0x02, 0x5D, 0x2E, 0x21, 0xD0, 0x11,
                            0x9D, 0xF9, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};

// Works on ASCII alone and ignores the locale, so the bytes of multi-byte UTF-8 letters pass
// unchanged.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void U64(ByteBuffer& out, std::uint64_t v) {
    out.u32(static_cast<std::uint32_t>(v));
    out.u32(static_cast<std::uint32_t>(v >> 32));
}

// Directory numbers: seven bits a byte, the highest group first, every byte but the last
// with its top bit set.
void EncInt(Bytes& out, std::uint64_t v) {
    // Ten groups of seven bits cover all 64 bits. The do loop makes zero come out as one zero
    // byte.
    std::uint8_t groups[10];
    int n = 0;
    do {
        groups[n++] = static_cast<std::uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0);
    // Groups were stored lowest first, so they are read backwards. For 300 the groups are 0x2C and
    // 0x02, and the output is 0x82 0x2C.
    while (n-- > 0)
        out.push_back(static_cast<std::uint8_t>(groups[n] | (n > 0 ? 0x80 : 0)));
}

// Offsets count from the first entry, not from the chunk header. firstName becomes this chunk's
// key in the index level above.
struct Chunk {
    Bytes entries;
    std::vector<std::uint16_t> entryOffsets;
    std::string firstName;
};

// Fills chunks with entries in order; a chunk ends when the next entry and the chunk's
// quick-reference area would not fit.
class ChunkFiller {
public:
    explicit ChunkFiller(std::size_t headerSize) : headerSize_(headerSize) {}
    void add(const std::string& name, const Bytes& entry) {
        // An entry is never split between chunks. A newly opened chunk is not measured again, so
        // this relies on names short enough for an empty one.
        if (chunks_.empty() || !fits(chunks_.back(), entry.size()))
            chunks_.emplace_back().firstName = name;
        Chunk& c = chunks_.back();
        c.entryOffsets.push_back(static_cast<std::uint16_t>(c.entries.size()));
        c.entries.insert(c.entries.end(), entry.begin(), entry.end());
    }
    std::vector<Chunk>& chunks() { return chunks_; }

private:
    bool fits(const Chunk& c, std::size_t entrySize) const {
        const std::size_t count = c.entryOffsets.size() + 1;
        // Two bytes for the entry count and two for each stored offset, counting the new entry.
        // Five entries take 2 bytes and the sixth makes it 4, matching what AppendChunk writes.
        const std::size_t quickRef = 2 * (1 + (count - 1) / kQuickRefEvery);
        return headerSize_ + c.entries.size() + entrySize + quickRef <= kDirectoryChunkSize;
    }
    std::size_t headerSize_;
    std::vector<Chunk> chunks_;
};

// The free space (quick-reference area included) a chunk ends with.
std::uint32_t FreeSpace(const Chunk& c, std::size_t headerSize) {
    return static_cast<std::uint32_t>(kDirectoryChunkSize - headerSize - c.entries.size());
}

// A chunk: its header, its entries, free space, and the quick-reference area growing
// backwards from the end: the entry count last, before it the offsets of entries
// kQuickRefEvery, 2 * kQuickRefEvery, ...
void AppendChunk(const Bytes& header, const Chunk& c, Bytes& out) {
    const std::size_t start = out.size();
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), c.entries.begin(), c.entries.end());
    // Padding to the full size puts chunk n at n * kDirectoryChunkSize, which is what lets chunks
    // refer to each other by number.
    out.resize(start + kDirectoryChunkSize, 0);
    auto putWord = [&out, start](std::size_t fromEnd, std::uint16_t v) {
        out[start + kDirectoryChunkSize - fromEnd] = static_cast<std::uint8_t>(v & 0xFF);
        out[start + kDirectoryChunkSize - fromEnd + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    putWord(2, static_cast<std::uint16_t>(c.entryOffsets.size()));
    std::size_t fromEnd = 4;
    // With 12 entries, the count sits at byte 4094, the offset of entry 5 at 4092 and that of
    // entry 10 at 4090.
    for (std::size_t i = kQuickRefEvery; i < c.entryOffsets.size(); i += kQuickRefEvery) {
        putWord(fromEnd, c.entryOffsets[i]);
        fromEnd += 2;
    }
}

// Holds the listing chunks first, then each index level from the bottom up. depth counts the
// listing level too.
struct Directory {
    Bytes chunks;
    std::uint32_t depth = 1;
    std::uint32_t rootIndex = kNone;
    std::uint32_t listingChunks = 0;
    std::uint32_t totalChunks = 0;
};

using Listed = ContainerWriter::Listed;

// The directory of `listed`, in name order.
Directory BuildDirectory(const std::vector<Listed>& listed) {
    ChunkFiller listing(kListingHeaderSize);
    Bytes entry;
    for (const Listed& file : listed) {
        entry.clear();
        // The length is in bytes of UTF-8, not in characters.
        EncInt(entry, file.name.size());
        entry.insert(entry.end(), file.name.begin(), file.name.end());
        EncInt(entry, static_cast<std::uint64_t>(file.section));
        EncInt(entry, file.offset);
        EncInt(entry, file.size);
        listing.add(file.name, entry);
    }
    // An empty list still yields one chunk, so listingChunks - 1 in the header cannot wrap below
    // zero.
    if (listing.chunks().empty())
        listing.chunks().emplace_back();

    Directory dir;
    const std::vector<Chunk>& leaves = listing.chunks();
    dir.listingChunks = static_cast<std::uint32_t>(leaves.size());
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        ByteBuffer head;
        head.bytes("PMGL", 4);
        head.u32(FreeSpace(leaves[i], kListingHeaderSize));
        head.u32(0);
        // Listing chunks form a chain in both directions, so a reader can walk the names in order
        // without the index.
        head.u32(i == 0 ? kNone : static_cast<std::uint32_t>(i - 1));
        head.u32(i + 1 == leaves.size() ? kNone : static_cast<std::uint32_t>(i + 1));
        AppendChunk(head.data(), leaves[i], dir.chunks);
    }

    // Index levels over the chunks below, until one chunk is the root.
    std::vector<std::pair<std::string, std::uint32_t>> level;
    for (std::size_t i = 0; i < leaves.size(); ++i)
        level.emplace_back(leaves[i].firstName, static_cast<std::uint32_t>(i));
    // Index chunks are appended after the listing chunks, so their numbers continue from there.
    std::uint32_t next = dir.listingChunks;
    // Names within kMaxNameBytes let several entries share an index chunk, so each pass shrinks
    // the level and the loop ends. Three leaves that fit one index chunk give it number 3, with
    // depth 2 and 4 chunks in total; a single leaf skips the loop.
    while (level.size() > 1) {
        ChunkFiller index(kIndexHeaderSize);
        for (const auto& [name, chunk] : level) {
            Bytes entry;
            EncInt(entry, name.size());
            entry.insert(entry.end(), name.begin(), name.end());
            EncInt(entry, chunk);
            index.add(name, entry);
        }
        level.clear();
        for (const Chunk& c : index.chunks()) {
            ByteBuffer head;
            head.bytes("PMGI", 4);
            head.u32(FreeSpace(c, kIndexHeaderSize));
            AppendChunk(head.data(), c, dir.chunks);
            level.emplace_back(c.firstName, next++);
        }
        ++dir.depth;
        // Overwritten on each pass; the last pass makes a single chunk, whose number remains as
        // the root.
        dir.rootIndex = level.front().second;
    }
    dir.totalChunks = next;
    return dir;
}

} // namespace

bool NameLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) {
                                            // Compared as unsigned, so bytes above 0x7F sort after
                                            // ASCII whether or not char is signed.
                                            return static_cast<unsigned char>(Fold(x)) <
                                                   static_cast<unsigned char>(Fold(y));
                                        });
}

bool SameName(const std::string& a, const std::string& b) {
    return !NameLess(a, b) && !NameLess(b, a);
}

// Must fold exactly as NameLess does, or equal keys would no longer mean SameName.
std::string NameKey(std::string_view name) {
    std::string key(name);
    for (char& c : key)
        c = Fold(c);
    return key;
}

// toContent_ has to be declared before lzx_ in the class, because lzx_ is constructed from it. The
// spill is held by reference and must outlive the writer.
ContainerWriter::ContainerWriter(std::uint32_t languageId, hc::TopicSpill& content)
    : languageId_(languageId), content_(content), toContent_(content), lzx_(toContent_) {}

void ContainerWriter::addCompressed(const std::string& name, const Bytes& data) {
    // The size is read before the append because it is this file's start: files of 100 and 50
    // bytes get offsets 0 and 100.
    compressed_.push_back({name, Section::Compressed, lzx_.uncompressedSize(), data.size()});
    lzx_.append(data.data(), data.size());
}

// Call order does not matter, as finish sorts these. finish also lists them as uncompressed
// whatever their section field says.
void ContainerWriter::addUncompressed(ContainerFile file) {
    uncompressed_.push_back(std::move(file));
}

bool ContainerWriter::finish(hc::ByteSink& out) {
    // Has to run before the sizes and frame offsets are read below, so that they describe the
    // complete stream.
    lzx_.finish();
    const std::string storage = "::DataSpace/Storage/MSCompressed/";
    const std::string contentName = storage + "Content";
    {
        ByteBuffer names; // the sections' names, in UTF-16 words with a terminating zero
        const char* sectionNames[] = {"Uncompressed", "MSCompressed"};
        // The total in words: this word and the count, then 14 for each name (length, 12 letters,
        // zero). Both this and the 12 below depend on the names having 12 letters, and their order
        // follows the values of Section.
        names.u16(2 + 2 * 14);
        names.u16(2);
        for (const char* n : sectionNames) {
            names.u16(12);
            for (const char* c = n; *c; ++c)
                names.u16(static_cast<unsigned char>(*c));
            names.u16(0);
        }
        uncompressed_.push_back({"::DataSpace/NameList", Section::Uncompressed, names.take()});
        ByteBuffer span;
        U64(span, lzx_.uncompressedSize());
        uncompressed_.push_back({storage + "SpanInfo", Section::Uncompressed, span.take()});
        ByteBuffer list;
        for (const char* c = "{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}"; *c; ++c)
            list.u16(static_cast<unsigned char>(*c));
        uncompressed_.push_back({storage + "Transform/List", Section::Uncompressed, list.take()});
        uncompressed_.push_back({storage + "ControlData", Section::Uncompressed, LzxControlData()});
        uncompressed_.push_back(
            {storage + "Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable",
             Section::Uncompressed,
             LzxResetTable(lzx_.frameOffsets(), lzx_.uncompressedSize(), lzx_.contentSize())});
    }
    auto byName = [](const auto& a, const auto& b) { return NameLess(a.name, b.name); };
    // This order fixes both the offsets assigned next and the order of the final writes, so
    // nothing may reorder the vector in between.
    std::sort(uncompressed_.begin(), uncompressed_.end(), byName);

    // The uncompressed section: its files in name order, the large Content file last.
    std::vector<Listed> listed = std::move(compressed_);
    std::uint64_t uncompressedAt = 0;
    for (const ContainerFile& f : uncompressed_) {
        // Empty files are listed at offset 0, not at the running position. Sizes 10, 0 and 5 give
        // offsets 0, 0 and 10, and Content then starts at 15.
        listed.push_back({f.name, Section::Uncompressed, f.data.empty() ? 0 : uncompressedAt,
                          f.data.size()});
        uncompressedAt += f.data.size();
    }
    listed.push_back({contentName, Section::Uncompressed,
                      lzx_.contentSize() == 0 ? 0 : uncompressedAt, lzx_.contentSize()});
    uncompressedAt += lzx_.contentSize();
    // Files of both sections share one directory, so the merged list needs its own sort; the
    // offsets already assigned travel with the entries.
    std::sort(listed.begin(), listed.end(), byName);

    const Directory dir = BuildDirectory(listed);
    listed.clear();
    listed.shrink_to_fit();
    const std::uint64_t directorySize = kItspHeaderSize + dir.chunks.size();
    // Everything before the content has a known size by now. With one directory chunk this is 96 +
    // 24 + 84 + 4096 = 4300.
    const std::uint64_t contentAt = kItsfHeaderSize + kSizeHeaderSize + directorySize;
    const std::uint64_t fileSize = contentAt + uncompressedAt;

    ByteBuffer head;
    head.bytes("ITSF", 4);
    head.u32(3);
    head.u32(kItsfHeaderSize);
    head.u32(1);
    head.u32(0); // time stamp: none, so that the same project gives the same file
    head.u32(languageId_);
    head.bytes(kItsfGuid1.data(), kItsfGuid1.size());
    head.bytes(kItsfGuid2.data(), kItsfGuid2.size());
    // Position and length of the size header, then of the directory, then where the content
    // begins; offsets in the uncompressed section count from that last position.
    U64(head, kItsfHeaderSize);
    U64(head, kSizeHeaderSize);
    U64(head, kItsfHeaderSize + kSizeHeaderSize);
    U64(head, directorySize);
    U64(head, contentAt);

    head.u32(0x01FE);
    head.u32(0);
    U64(head, fileSize);
    head.u32(0);
    head.u32(0);

    head.bytes("ITSP", 4);
    head.u32(1);
    head.u32(kItspHeaderSize);
    head.u32(0x0A);
    head.u32(kDirectoryChunkSize);
    head.u32(kQuickRefDensity);
    head.u32(dir.depth);
    head.u32(dir.rootIndex);
    head.u32(0); // first listing chunk
    head.u32(dir.listingChunks - 1);
    head.u32(kNone);
    head.u32(dir.totalChunks);
    head.u32(languageId_);
    head.bytes(kItspGuid.data(), kItspGuid.size());
    head.u32(kItspHeaderSize);
    head.u32(kNone);
    head.u32(kNone);
    head.u32(kNone);
    // The headers, chunks, held files and spilled stream must go out in this order to match the
    // offsets above. If copyTo fails, `out` has already received the rest.
    out.write(head.data().data(), head.data().size());
    out.write(dir.chunks.data(), dir.chunks.size());
    for (const ContainerFile& f : uncompressed_)
        out.write(f.data.data(), f.data.size());
    return content_.copyTo(out);
}

Bytes BuildContainer(std::vector<ContainerFile> files, std::uint32_t languageId) {
    // addCompressed expects its files in this order, so callers may pass theirs in any order.
    std::sort(files.begin(), files.end(),
              [](const ContainerFile& a, const ContainerFile& b) { return NameLess(a.name, b.name); });
    hc::TopicSpill content; // in memory
    ContainerWriter writer(languageId, content);
    for (ContainerFile& f : files) {
        if (f.section == Section::Compressed)
            writer.addCompressed(f.name, f.data);
        else
            writer.addUncompressed(std::move(f));
    }
    Bytes out;
    hc::BytesSink sink(out);
    writer.finish(sink);
    return out;
}

} // namespace lfb::chm
