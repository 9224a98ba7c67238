#pragma once
// Turns a paragraph into text records (type 0x20) of the |TOPIC file: LinkData1 holds the
// paragraph settings and the formatting commands, LinkData2 the text, one NUL-terminated
// string before each command.
#include "helpcompiler/ByteBuffer.h"
#include "helpcompiler/FontTable.h"
#include "helpcompiler/HelpDocument.h"

#include <cstddef>
#include <vector>

namespace lfb::hc {

// A record counts its text in a 15-bit field; a paragraph longer than that continues in a
// further record (the first ends without the end-of-paragraph command).
inline constexpr std::size_t kMaxRecordText = 32767;
inline constexpr std::size_t kRecordSplitAt = 32000;

struct TextRecord {
    Bytes linkData1;
    Bytes linkData2;
};

std::vector<TextRecord> EncodeParagraph(const Paragraph& paragraph, const FormatTable& formats,
                                        FontTableBuilder& fonts);

// The compressed integers of LinkData1.
void PutCompressedUnsignedShort(ByteBuffer& out, int value);
void PutCompressedSignedShort(ByteBuffer& out, int value);
void PutCompressedSignedLong(ByteBuffer& out, long value);

} // namespace lfb::hc
