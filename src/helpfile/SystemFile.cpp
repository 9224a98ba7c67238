#include "helpfile/SystemFile.h"

namespace lfb::help {
namespace {

using namespace winhelp;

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
    // Minor versions: 3.0 files are 15 and 16, 3.1 files 21, later writers 27 and 33.
    if (out.minorVersion <= kLastSystemMinor30)
        throw FormatError("Windows 3.0 help files are not supported");

    TopicLayout layout;
    layout.lz77 = (flags & (kSystemFlagLz77 | kSystemFlagLz77Small)) != 0;
    layout.blockSize = (flags & kSystemFlagLz77Small) ? kSmallTopicBlockSize : kTopicBlockSize;

    while (!r.atEnd()) {
        const std::uint16_t type = r.u16();
        const std::uint16_t size = r.u16();
        Bytes data = r.bytes(size);
        switch (type) {
        case kSystemTitle:
            out.title = recordString(data);
            break;
        case kSystemCopyright:
            out.copyright = recordString(data);
            break;
        case kSystemContents:
            out.contentsOffset = ByteReader(data).u32();
            break;
        case kSystemConfig:
            out.configMacros.push_back(recordString(data));
            break;
        case kSystemWindow:
            out.windows.push_back(readWindow(data));
            break;
        default:
            break; // icons, language and the like: nothing the viewer uses
        }
    }
    return layout;
}

} // namespace lfb::help
