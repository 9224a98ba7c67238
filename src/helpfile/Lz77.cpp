#include "helpfile/Lz77.h"

namespace lfb::help {

std::vector<std::uint8_t> expandLz77(Bytes packed, std::size_t limit) {
    std::vector<std::uint8_t> out;
    out.reserve(std::min(limit, packed.size() * 2));
    std::size_t in = 0;
    while (in < packed.size() && out.size() < limit) {
        const std::uint8_t flags = packed[in++];
        for (int bit = 0; bit < winhelp::kLz77ItemsPerGroup && in < packed.size() && out.size() < limit; ++bit) {
            if ((flags & (1u << bit)) == 0) {
                out.push_back(packed[in++]);
                continue;
            }
            if (packed.size() - in < 2)
                throw FormatError("LZ77 reference cut off");
            const unsigned code = packed[in] | packed[in + 1] << 8;
            in += 2;
            const std::size_t distance = (code & 0x0FFF) + 1;
            std::size_t length = (code >> 12) + winhelp::kLz77MinMatch;
            if (distance > out.size())
                throw FormatError("LZ77 reference before the start of the data");
            // Byte by byte: a reference may overlap what it writes.
            for (std::size_t from = out.size() - distance; length > 0 && out.size() < limit;
                 --length)
                out.push_back(out[from++]);
        }
    }
    return out;
}

} // namespace lfb::help
