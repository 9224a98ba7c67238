#include "helpfile/PhraseTable.h"

#include "helpfile/Lz77.h"

namespace lfb::help {
namespace {

constexpr std::uint16_t kPhrasesMarker = 0x0100;
// A layout of some multimedia titles: a leading 0x0800 and 30 more header bytes.
constexpr std::uint16_t kMultimediaMarker = 0x0800;
constexpr std::size_t kMultimediaExtra = 30;
// Phrase text expands to at most this much (16-bit offsets).
constexpr std::size_t kMaxPhraseText = 0x10000;
constexpr std::uint8_t kLastCodeByte = 0x0F;

constexpr std::uint32_t kHallMagic = 1;
constexpr std::size_t kHallHeaderSize = 28;
constexpr unsigned kHallBitCountMask = 0x000F;
constexpr unsigned kMaxHallBitCount = 5;

// The bits of |PhrIndex, lowest bit of each byte first.
class BitReader {
public:
    explicit BitReader(Bytes data) : data_(data) {}
    bool next() {
        if (pos_ / 8 >= data_.size())
            throw FormatError("phrase lengths cut off");
        const bool bit = (data_[pos_ / 8] >> (pos_ % 8)) & 1;
        ++pos_;
        return bit;
    }

private:
    Bytes data_;
    std::size_t pos_ = 0;
};

} // namespace

PhraseTable PhraseTable::read(Bytes phrasesFile, bool lz77) {
    ByteReader r(phrasesFile);
    bool multimedia = false;
    std::uint16_t count = r.u16();
    if (count == kMultimediaMarker) {
        multimedia = true;
        count = r.u16();
    }
    if (r.u16() != kPhrasesMarker)
        throw FormatError("bad |Phrases header");
    std::uint32_t expandedSize = 0;
    if (lz77 || multimedia)
        expandedSize = r.u32();
    if (multimedia)
        r.skip(kMultimediaExtra);

    std::vector<std::uint16_t> offsets(static_cast<std::size_t>(count) + 1);
    for (auto& offset : offsets)
        offset = r.u16();
    const std::size_t base = offsets.front();

    Bytes rest = r.bytes(r.remaining());
    std::vector<std::uint8_t> text;
    // Packed text is never exactly as long as its expansion: equal sizes mean stored text.
    if ((lz77 || multimedia) && rest.size() != expandedSize)
        text = expandLz77(rest, std::min<std::size_t>(expandedSize, kMaxPhraseText));
    else
        text.assign(rest.begin(), rest.end());

    PhraseTable table;
    table.phrases_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (offsets[i] < base || offsets[i + 1] < offsets[i] || offsets[i + 1] - base > text.size())
            throw FormatError("bad phrase offset");
        table.phrases_.emplace_back(reinterpret_cast<const char*>(text.data()) +
                                        (offsets[i] - base),
                                    offsets[i + 1] - offsets[i]);
    }
    return table;
}

PhraseTable PhraseTable::readHall(Bytes phraseIndex, Bytes phraseImage) {
    ByteReader r(phraseIndex);
    if (r.u32() != kHallMagic)
        throw FormatError("bad |PhrIndex header");
    const std::uint32_t count = r.u32();
    r.u32(); // compressed size
    const std::uint32_t imageSize = r.u32();
    const std::uint32_t imagePackedSize = r.u32();
    r.u32();
    const unsigned bitCount = std::min<unsigned>(r.u16() & kHallBitCountMask, kMaxHallBitCount);
    r.u16();

    // Each length: a unary count of 2^bitCount steps, then the remainder's low bits.
    BitReader bits(phraseIndex.subspan(kHallHeaderSize));
    std::vector<std::size_t> offsets{0};
    for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t length = 1;
        while (bits.next()) {
            length += std::size_t{1} << bitCount;
            if (length > imageSize)
                throw FormatError("phrase longer than the phrase image");
        }
        for (unsigned b = 0; b < std::max(bitCount, 1u); ++b)
            if (bits.next())
                length += std::size_t{1} << b;
        offsets.push_back(offsets.back() + length);
        if (offsets.back() > imageSize)
            throw FormatError("phrases beyond the phrase image");
    }

    std::vector<std::uint8_t> image;
    if (imagePackedSize != imageSize)
        image = expandLz77(phraseImage, imageSize);
    else
        image.assign(phraseImage.begin(),
                     phraseImage.begin() + std::min<std::size_t>(imageSize, phraseImage.size()));
    if (image.size() < offsets.back())
        throw FormatError("phrase image too short");

    PhraseTable table;
    table.hall_ = true;
    table.phrases_.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        table.phrases_.emplace_back(reinterpret_cast<const char*>(image.data()) + offsets[i],
                                    offsets[i + 1] - offsets[i]);
    return table;
}

std::string PhraseTable::expand(Bytes packed, std::size_t limit) const {
    std::string out = hall_ ? expandHall(packed, limit) : expandClassic(packed, limit);
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

void PhraseTable::append(std::string& out, std::size_t index) const {
    if (index >= phrases_.size())
        throw FormatError("phrase number out of range");
    out += phrases_[index];
}

std::string PhraseTable::expandClassic(Bytes packed, std::size_t limit) const {
    std::string out;
    for (std::size_t i = 0; i < packed.size() && out.size() < limit; ++i) {
        const std::uint8_t c = packed[i];
        if (c == 0 || c > kLastCodeByte) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (i + 1 == packed.size())
            throw FormatError("phrase code cut off");
        const unsigned code = 256u * c - 256u + packed[++i];
        append(out, code / 2);
        if (code & 1)
            out.push_back(' ');
    }
    return out;
}

// Codes by their low bits: ...0 phrase, ..01 phrase with a second byte, .011 literal run,
// 0111 blanks, 1111 NULs.
std::string PhraseTable::expandHall(Bytes packed, std::size_t limit) const {
    std::string out;
    for (std::size_t i = 0; i < packed.size() && out.size() < limit; ++i) {
        const std::uint8_t c = packed[i];
        if ((c & 0x01) == 0) {
            append(out, c / 2u);
        } else if ((c & 0x03) == 0x01) {
            if (i + 1 == packed.size())
                throw FormatError("phrase code cut off");
            append(out, (c + 1u) * 64u + packed[++i]);
        } else if ((c & 0x07) == 0x03) {
            const std::size_t length = c / 8u + 1;
            if (packed.size() - i - 1 < length)
                throw FormatError("literal run cut off");
            out.append(reinterpret_cast<const char*>(packed.data()) + i + 1, length);
            i += length;
        } else {
            out.append(c / 16u + 1, (c & 0x0F) == 0x07 ? ' ' : '\0');
        }
    }
    return out;
}

} // namespace lfb::help
