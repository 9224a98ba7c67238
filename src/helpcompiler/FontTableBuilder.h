#pragma once
// The |FONT file: face names in 32-byte slots and one 11-byte descriptor per distinct
// combination of face, size, attributes and colour that the topics use.
#include "helpcompiler/ByteBuffer.h"
#include "helpcompiler/HelpDocument.h"
#include "helpfile/WinHelpFormat.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace lfb::hc {

class FontTableBuilder {
public:
    // The descriptor number for text shown in `format` (its hidden flag is ignored).
    std::uint16_t descriptorFor(const CharFormat& format);
    // The same, remembered under `key` (one key for one format, say its number and how it is
    // shown): paragraphs ask for the same few formats again and again.
    template <class MakeFormat> std::uint16_t descriptorFor(std::size_t key, MakeFormat&& make) {
        if (key < known_.size() && known_[key] >= 0)
            return static_cast<std::uint16_t>(known_[key]);
        const std::uint16_t d = descriptorFor(make());
        if (key >= known_.size())
            known_.resize(key + 1, -1);
        known_[key] = d;
        return d;
    }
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
    std::vector<std::int32_t> known_;
};

} // namespace lfb::hc
