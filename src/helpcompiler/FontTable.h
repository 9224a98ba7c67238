#pragma once
// The |FONT file: face names in 32-byte slots and one 11-byte descriptor per distinct
// combination of face, size, attributes and colour that the topics use.
#include "helpcompiler/ByteBuffer.h"
#include "helpcompiler/HelpDocument.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace lfb::hc {

inline constexpr std::size_t kFaceNameSize = 32;

class FontTableBuilder {
public:
    // The descriptor number for text shown in `format` (its hidden flag is ignored).
    std::uint16_t descriptorFor(const CharFormat& format);
    std::size_t descriptorCount() const { return descriptors_.size(); }
    Bytes build() const;

private:
    struct Descriptor {
        std::uint8_t attributes;
        std::uint8_t halfPoints;
        std::uint8_t family;
        std::uint16_t face;
        std::uint32_t rgb;
        auto key() const { return std::tie(attributes, halfPoints, family, face, rgb); }
        bool operator<(const Descriptor& o) const { return key() < o.key(); }
    };
    std::vector<std::string> faces_;
    std::map<std::string, std::uint16_t> faceIndex_;
    std::vector<Descriptor> descriptors_;
    std::map<Descriptor, std::uint16_t> descriptorIndex_;
};

} // namespace lfb::hc
