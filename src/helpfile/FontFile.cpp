#include "helpfile/FontFile.h"

#include "helpfile/WinHelpFormat.h"

namespace lfb::help {
namespace {

using namespace winhelp;

std::uint32_t readRgb(ByteReader& r) {
    const std::uint32_t red = r.u8();
    const std::uint32_t green = r.u8();
    const std::uint32_t blue = r.u8();
    return red << 16 | green << 8 | blue;
}

} // namespace

std::vector<Font> readFonts(Bytes fontFile) {
    ByteReader r(fontFile);
    const std::uint16_t faceCount = r.u16();
    const std::uint16_t descriptorCount = r.u16();
    const std::uint16_t facesAt = r.u16();
    const std::uint16_t descriptorsAt = r.u16();
    if (facesAt < kFontHeaderSize)
        throw FormatError("bad |FONT header");
    if (facesAt > kFontHeaderSize)
        return {};

    std::vector<std::string> faces;
    if (faceCount > 0) {
        if (descriptorsAt < facesAt)
            throw FormatError("bad |FONT header");
        const std::size_t width = (descriptorsAt - facesAt) / faceCount;
        r.seek(facesAt);
        for (std::uint16_t i = 0; i < faceCount; ++i)
            faces.push_back(r.fixedString(width));
    }

    std::vector<Font> fonts;
    r.seek(descriptorsAt);
    for (std::uint16_t i = 0; i < descriptorCount; ++i) {
        Font f;
        const std::uint8_t attributes = r.u8();
        f.bold = attributes & kFontBold;
        f.italic = attributes & kFontItalic;
        f.underline = attributes & kFontUnderline;
        f.strikeOut = attributes & kFontStrikeOut;
        f.doubleUnderline = attributes & kFontDoubleUnderline;
        f.smallCaps = attributes & kFontSmallCaps;
        f.halfPoints = r.u8();
        f.family = r.u8();
        const std::uint16_t face = r.u16();
        if (face < faces.size())
            f.face = faces[face];
        f.color = readRgb(r);
        readRgb(r); // background: not used by the viewer
        fonts.push_back(std::move(f));
    }
    return fonts;
}

} // namespace lfb::help
