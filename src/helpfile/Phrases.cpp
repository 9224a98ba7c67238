#include "helpfile/Phrases.h"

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
    if (lz77 || multimedia)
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

std::string PhraseTable::expand(Bytes packed, std::size_t limit) const {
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
        const std::size_t index = code / 2;
        if (index >= phrases_.size())
            throw FormatError("phrase number out of range");
        out += phrases_[index];
        if (code & 1)
            out.push_back(' ');
    }
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

} // namespace lfb::help
