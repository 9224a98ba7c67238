#include "helpcompiler/FontTableBuilder.h"

#include <algorithm>

namespace lfb::hc {
using namespace winhelp;

std::uint16_t FontTableBuilder::descriptorFor(const CharFormat& f) {
    std::string face = f.face.substr(0, kFaceNameSize - 1);
    auto fit = faceIndex_.find(face);
    std::uint16_t faceNumber;
    if (fit == faceIndex_.end()) {
        faceNumber = static_cast<std::uint16_t>(faces_.size());
        faces_.push_back(face);
        faceIndex_.emplace(face, faceNumber);
    } else {
        faceNumber = fit->second;
    }
    Descriptor d{};
    d.attributes = static_cast<std::uint8_t>(
        (f.bold ? kFontBold : 0) | (f.italic ? kFontItalic : 0) | (f.underline ? kFontUnderline : 0) |
        (f.strike ? kFontStrikeOut : 0) | (f.doubleUnderline ? kFontDoubleUnderline : 0));
    d.halfPoints = static_cast<std::uint8_t>(std::clamp(f.halfPoints, 1, 255));
    d.family = static_cast<std::uint8_t>(f.family);
    d.face = faceNumber;
    d.rgb = f.rgb;
    auto it = descriptorIndex_.find(d);
    if (it != descriptorIndex_.end())
        return it->second;
    const auto n = static_cast<std::uint16_t>(descriptors_.size());
    descriptors_.push_back(d);
    descriptorIndex_.emplace(d, n);
    return n;
}

Bytes FontTableBuilder::build() const {
    std::vector<std::string> faces = faces_;
    std::vector<Descriptor> descriptors = descriptors_;
    if (descriptors.empty()) {
        FontTableBuilder fallback;
        fallback.descriptorFor(CharFormat{});
        faces = fallback.faces_;
        descriptors = fallback.descriptors_;
    }
    ByteBuffer out;
    out.u16(static_cast<unsigned>(faces.size()));
    out.u16(static_cast<unsigned>(descriptors.size()));
    out.u16(kFontHeaderSize);
    out.u16(static_cast<unsigned>(kFontHeaderSize + kFaceNameSize * faces.size()));
    for (const std::string& face : faces) {
        char slot[kFaceNameSize] = {};
        std::copy(face.begin(), face.end(), slot);
        out.bytes(slot, kFaceNameSize);
    }
    for (const Descriptor& d : descriptors) {
        out.u8(d.attributes);
        out.u8(d.halfPoints);
        out.u8(d.family);
        out.u16(d.face);
        out.u8((d.rgb >> 16) & 0xFF); // foreground red, green, blue
        out.u8((d.rgb >> 8) & 0xFF);
        out.u8(d.rgb & 0xFF);
        out.zeros(3); // background colour, unused
    }
    return out.take();
}

} // namespace lfb::hc
