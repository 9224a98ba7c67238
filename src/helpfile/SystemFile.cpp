#include "helpfile/SystemFile.h"

namespace lfb::help {
namespace {

constexpr std::uint16_t kFlagLz77Big = 0x0004;   // LZ77, 4 KB blocks
constexpr std::uint16_t kFlagLz77Small = 0x0008; // LZ77, 2 KB blocks
constexpr std::size_t kBigBlock = 4096;
constexpr std::size_t kSmallBlock = 2048;

enum Record : std::uint16_t {
    RecordTitle = 1,
    RecordCopyright = 2,
    RecordContents = 3,
    RecordConfig = 4,
    RecordWindow = 6,
};

constexpr std::size_t kWindowTypeSize = 10;
constexpr std::size_t kWindowNameSize = 9;
constexpr std::size_t kWindowCaptionSize = 51;

std::string recordString(Bytes data) {
    std::size_t len = 0;
    while (len < data.size() && data[len] != 0)
        ++len;
    return std::string(reinterpret_cast<const char*>(data.data()), len);
}

WindowInfo readWindow(Bytes data) {
    ByteReader r(data);
    WindowInfo w;
    r.u16(); // which fields are valid
    w.type = r.fixedString(kWindowTypeSize);
    w.name = r.fixedString(kWindowNameSize);
    w.caption = r.fixedString(kWindowCaptionSize);
    return w;
}

} // namespace

TopicLayout readSystem(Bytes system, HelpFile& out) {
    ByteReader r(system);
    if (r.u16() != kSystemMagic)
        throw FormatError("bad |SYSTEM header");
    out.minorVersion = r.u16();
    r.u16(); // major version
    r.u32(); // generation date
    const std::uint16_t flags = r.u16();
    if (out.minorVersion <= kLastVersion30)
        throw FormatError("Windows 3.0 help files are not supported");

    TopicLayout layout;
    layout.lz77 = (flags & (kFlagLz77Big | kFlagLz77Small)) != 0;
    layout.blockSize = (flags & kFlagLz77Small) ? kSmallBlock : kBigBlock;

    while (!r.atEnd()) {
        const std::uint16_t type = r.u16();
        const std::uint16_t size = r.u16();
        Bytes data = r.bytes(size);
        switch (type) {
        case RecordTitle:
            out.title = recordString(data);
            break;
        case RecordCopyright:
            out.copyright = recordString(data);
            break;
        case RecordContents:
            out.contentsOffset = ByteReader(data).u32();
            break;
        case RecordConfig:
            out.configMacros.push_back(recordString(data));
            break;
        case RecordWindow:
            out.windows.push_back(readWindow(data));
            break;
        default:
            break; // icons, language and the like: nothing the viewer uses
        }
    }
    return layout;
}

} // namespace lfb::help
