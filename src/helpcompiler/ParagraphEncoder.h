#pragma once
// Turns a paragraph into text records (type 0x20) of the |TOPIC file: LinkData1 holds the
// paragraph settings and the formatting commands, LinkData2 the text, one NUL-terminated
// string before each command.
#include "helpcompiler/ByteBuffer.h"
#include "helpcompiler/FontTableBuilder.h"
#include "helpcompiler/HelpDocument.h"
#include "helpfile/WinHelpFormat.h"

#include <cstddef>
#include <vector>

namespace lfb::hc {

// A record counts its text in a 15-bit field (winhelp::kMaxRecordText); a paragraph longer
// than this continues in a further record (the first ends without the end-of-paragraph
// command).
inline constexpr std::size_t kRecordSplitAt = 32000;

struct TextRecord {
    Bytes linkData1;
    Bytes linkData2;
};

// The text records of a topic's paragraphs, in order. Their buffers stay for the next topic
// (clear), so that encoding allocates next to nothing once the first topics are done.
class TextRecords {
public:
    void clear() { used_ = 0; }
    std::size_t size() const { return used_; }
    const TextRecord& operator[](std::size_t i) const { return records_[i]; }
    // The next record, to be filled in.
    TextRecord& add();

    // The encoder's work space, kept with the records.
    struct Scratch {
        ByteBuffer info, commands, linkData1;
    } scratch;

private:
    std::vector<TextRecord> records_;
    std::size_t used_ = 0;
};

// Appends the records of `paragraph` to `out`.
void EncodeParagraph(const Paragraph& paragraph, const FormatTable& formats,
                     FontTableBuilder& fonts, TextRecords& out);

// The compressed integers of LinkData1.
void PutCompressedUnsignedShort(ByteBuffer& out, int value);
void PutCompressedSignedShort(ByteBuffer& out, int value);
void PutCompressedSignedLong(ByteBuffer& out, long value);

} // namespace lfb::hc
