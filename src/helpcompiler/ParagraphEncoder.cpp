#include "helpcompiler/ParagraphEncoder.h"

#include "helpcompiler/ByteScan.h"
#include "helpcompiler/ContextHash.h"
#include "helpcompiler/Hotspots.h"

#include <algorithm>

namespace lfb::hc {
using namespace winhelp;
namespace {

// Rounded, and limited to what a compressed signed short holds.
int ToUnits(int twips) {
    const long long t = twips;
    const long long units =
        (t >= 0 ? t + kTwipsPerUnit / 2 : t - kTwipsPerUnit / 2) / kTwipsPerUnit;
    return static_cast<int>(std::clamp(units, -0x4000LL, 0x3FFFLL));
}

void PutParagraphInfo(ByteBuffer& out, const ParagraphFormat& f) {
    out.u8(0x00); // fixed bytes of the 3.1 format
    out.u8(0x80);
    out.u16(0); // id
    const int values[] = {ToUnits(f.spaceBefore), ToUnits(f.spaceAfter),  ToUnits(f.lineSpacing),
                          ToUnits(f.leftIndent),  ToUnits(f.rightIndent), ToUnits(f.firstIndent)};
    const unsigned bitsFor[] = {kParagraphSpaceAbove, kParagraphSpaceBelow,  kParagraphLineSpacing,
                                kParagraphLeftIndent, kParagraphRightIndent, kParagraphFirstIndent};
    unsigned bits = 0;
    for (int i = 0; i < 6; ++i)
        if (values[i] != 0)
            bits |= bitsFor[i];
    if (!f.tabs.empty())
        bits |= kParagraphTabs;
    if (f.align == ParagraphFormat::Align::Right)
        bits |= kParagraphRightAligned;
    else if (f.align == ParagraphFormat::Align::Center)
        bits |= kParagraphCentered;
    out.u16(bits);
    for (int i = 0; i < 6; ++i)
        if (values[i] != 0)
            PutCompressedSignedShort(out, values[i]);
    if (!f.tabs.empty()) {
        PutCompressedSignedShort(out, static_cast<int>(f.tabs.size()));
        for (const TabStop& t : f.tabs) {
            const unsigned position =
                static_cast<unsigned>(std::clamp(ToUnits(t.twips), 0, int{kTabPositionMask}));
            if (t.align == TabStop::Align::Left) {
                PutCompressedUnsignedShort(out, static_cast<int>(position));
            } else {
                PutCompressedUnsignedShort(out, static_cast<int>(position | kTabTypeFollows));
                PutCompressedUnsignedShort(out, t.align == TabStop::Align::Right ? kTabRight
                                                                                 : kTabCenter);
            }
        }
    }
}

class Encoder {
public:
    Encoder(const Paragraph& p, const FormatTable& formats, FontTableBuilder& fonts,
            TextRecords& out)
        : paragraph_(p), formats_(formats), fonts_(fonts), out_(out), info_(out.scratch.info),
          commands_(out.scratch.commands) {
        info_.clear();
        PutParagraphInfo(info_, p.format);
        commands_.clear();
        startRecord();
    }

    void run() {
        // Without hidden text there is no hot spot: every run is plain text.
        const auto& runs = paragraph_.runs;
        if (std::none_of(runs.begin(), runs.end(),
                         [this](const Run& r) { return formats_.at(r.format).hidden; })) {
            for (const Run& r : runs)
                text(r, false);
            finish(true);
            return;
        }
        for (const Segment& s : SplitSegments(paragraph_, formats_)) {
            if (s.kind == SegmentKind::Text) {
                for (std::size_t r = s.firstRun; r < s.endRun; ++r)
                    text(paragraph_.runs[r], false);
                continue;
            }
            hotspotCommand_ = s.kind == SegmentKind::Jump ? kCommandJump : kCommandPopup;
            hotspotHash_ = ContextHash(s.context);
            setFont(fontOf(paragraph_.runs[s.firstRun], true));
            startHotspot();
            for (std::size_t r = s.firstRun; r < s.endRun; ++r)
                text(paragraph_.runs[r], true);
            command(kCommandHotspotEnd);
            inHotspot_ = false;
        }
        finish(true);
    }

private:
    // The descriptor a run is shown in; in a hot spot without the underline or strike that
    // marked it, since the viewer marks hot spots itself.
    std::uint16_t fontOf(const Run& run, bool inHotspot) {
        return fonts_.descriptorFor(std::size_t{run.format} * 2 + (inHotspot ? 1 : 0), [&] {
            CharFormat f = formats_.at(run.format);
            if (inHotspot)
                f.underline = f.doubleUnderline = f.strike = false;
            return f;
        });
    }

    static bool Special(char c) {
        return c == kTabChar || c == kLineBreakChar || c == kNonBreakingSpaceChar;
    }

    void text(const Run& run, bool inHotspot) {
        const std::uint16_t font = fontOf(run, inHotspot);
        const std::string& t = run.text;
        for (std::size_t i = 0; i < t.size();) {
            if (text_->size() >= kRecordSplitAt)
                split();
            setFont(font);
            // Ordinary characters go in as a stretch, up to where the record is split.
            const std::size_t limit = i + std::min(t.size() - i, kRecordSplitAt - text_->size());
            std::size_t end = i;
            while (end < limit) {
                end += FindControlByte(t.data() + end, limit - end);
                if (end == limit || Special(t[end]))
                    break;
                ++end; // any other control byte is text here
            }
            if (end > i) {
                text_->insert(text_->end(), t.begin() + static_cast<std::ptrdiff_t>(i),
                             t.begin() + static_cast<std::ptrdiff_t>(end));
                i = end;
                continue;
            }
            switch (t[i++]) {
            case kTabChar:
                command(kCommandTab);
                break;
            case kLineBreakChar:
                command(kCommandLineBreak);
                break;
            default:
                command(kCommandNonBreakingSpace);
                break;
            }
        }
    }

    void command(std::uint8_t c) {
        text_->push_back(0);
        commands_.u8(c);
    }
    void setFont(std::uint16_t font) {
        if (font == font_)
            return;
        command(kCommandFont);
        commands_.u16(font);
        font_ = font;
    }
    void startHotspot() {
        command(hotspotCommand_);
        commands_.u32(hotspotHash_);
        inHotspot_ = true;
    }

    void split() {
        const std::uint32_t font = font_;
        if (inHotspot_)
            command(kCommandHotspotEnd);
        finish(false);
        startRecord();
        font_ = kNoFont;
        if (inHotspot_)
            startHotspot();
        if (font != kNoFont)
            setFont(static_cast<std::uint16_t>(font));
    }

    void finish(bool endOfParagraph) {
        if (endOfParagraph)
            command(kCommandParagraphEnd);
        command(kCommandEnd);
        ByteBuffer& ld1 = out_.scratch.linkData1;
        ld1.clear();
        PutCompressedSignedLong(ld1, static_cast<long>(info_.size() + commands_.size()));
        PutCompressedUnsignedShort(ld1, static_cast<int>(text_->size()));
        ld1.bytes(info_.data());
        ld1.bytes(commands_.data());
        record_->linkData1.assign(ld1.data().begin(), ld1.data().end());
        commands_.clear();
    }

    // The text goes straight into the record's LinkData2 (whose memory stays from the last
    // topics); only the small LinkData1 is assembled apart.
    void startRecord() {
        record_ = &out_.add();
        text_ = &record_->linkData2;
        text_->clear();
    }

    static constexpr std::uint32_t kNoFont = 0xFFFFFFFFu;

    const Paragraph& paragraph_;
    const FormatTable& formats_;
    FontTableBuilder& fonts_;
    TextRecords& out_;
    ByteBuffer& info_;
    ByteBuffer& commands_;
    TextRecord* record_ = nullptr; // being filled; the next add() may move the others
    Bytes* text_ = nullptr;        // its LinkData2
    std::uint32_t font_ = kNoFont;
    bool inHotspot_ = false;
    std::uint8_t hotspotCommand_ = kCommandJump;
    std::uint32_t hotspotHash_ = 0;
};

} // namespace

void PutCompressedUnsignedShort(ByteBuffer& out, int value) {
    const int v = std::clamp(value, 0, 0x7FFF);
    if (v <= 0x7F)
        out.u8(static_cast<unsigned>(v * 2));
    else
        out.u16(static_cast<unsigned>(v * 2 + 1));
}

void PutCompressedSignedShort(ByteBuffer& out, int value) {
    const int v = std::clamp(value, -0x4000, 0x3FFF);
    if (v >= -0x40 && v <= 0x3F)
        out.u8(static_cast<unsigned>((v + 0x40) * 2));
    else
        out.u16(static_cast<unsigned>((v + 0x4000) * 2 + 1));
}

void PutCompressedSignedLong(ByteBuffer& out, long value) {
    if (value >= -0x4000 && value <= 0x3FFF) {
        out.u16(static_cast<unsigned>((value + 0x4000) * 2));
        return;
    }
    const long biased = std::clamp(value, -0x4000000L, 0x3FFFFFFFL) + 0x4000000L;
    out.u16(static_cast<unsigned>((biased % 0x8000) * 2 + 1));
    out.u16(static_cast<unsigned>(biased / 0x8000));
}

TextRecord& TextRecords::add() {
    if (used_ == records_.size())
        records_.emplace_back();
    return records_[used_++];
}

void EncodeParagraph(const Paragraph& paragraph, const FormatTable& formats,
                     FontTableBuilder& fonts, TextRecords& out) {
    Encoder(paragraph, formats, fonts, out).run();
}

} // namespace lfb::hc
