#include "helpfile/TopicFile.h"

#include "helpfile/Lz77.h"
#include "helpfile/WinHelpFormat.h"

#include <optional>

namespace lfb::help {
namespace {

using namespace winhelp;

constexpr std::uint32_t kPositionOffsetMask = (1u << kPositionBlockShift) - 1;
// Limits on expanded text, so that a small file cannot claim memory without end.
constexpr std::size_t kMaxExpandedRecordText = std::size_t{1} << 20;
constexpr std::size_t kMaxTotalText = std::size_t{256} << 20;
constexpr std::int16_t kEndOfTable = -1;
constexpr std::uint8_t kPictureWithHotspots = 0x22;
enum ExternalTarget : std::uint8_t {
    TargetWindowNumber = 1,
    TargetFile = 4,
    TargetFileAndWindow = 6
};
constexpr char kNonBreakingSpace = '\xA0';

// The expanded data of all topic blocks, end to end, so that a link running over the end of
// its block continues in the next block's data.
class TopicStream {
public:
    TopicStream(Bytes topicFile, const TopicLayout& layout) {
        for (std::size_t at = 0; at < topicFile.size(); at += layout.blockSize) {
            const std::size_t size = std::min(layout.blockSize, topicFile.size() - at);
            if (size <= kTopicBlockHeaderSize)
                break;
            Bytes body = topicFile.subspan(at + kTopicBlockHeaderSize, size - kTopicBlockHeaderSize);
            starts_.push_back(data_.size());
            if (layout.lz77) {
                const std::vector<std::uint8_t> expanded = expandLz77(body, kDecodedBlockSize);
                data_.insert(data_.end(), expanded.begin(), expanded.end());
            } else {
                data_.insert(data_.end(), body.begin(), body.end());
            }
            ends_.push_back(data_.size());
        }
    }

    Bytes data() const { return data_; }

    std::optional<std::size_t> locate(std::uint32_t position) const {
        if (position < kTopicBlockHeaderSize)
            return std::nullopt;
        const std::size_t block = (position - kTopicBlockHeaderSize) >> kPositionBlockShift;
        const std::size_t offset = (position - kTopicBlockHeaderSize) & kPositionOffsetMask;
        if (block >= starts_.size() || offset >= ends_[block] - starts_[block])
            return std::nullopt;
        return starts_[block] + offset;
    }

private:
    std::vector<std::uint8_t> data_;
    std::vector<std::size_t> starts_;
    std::vector<std::size_t> ends_;
};

// The successive NUL-terminated strings of a record's text.
class TextStrings {
public:
    explicit TextStrings(const std::string& text) : text_(text) {}
    std::string next() {
        if (pos_ >= text_.size())
            return {};
        std::size_t end = text_.find('\0', pos_);
        if (end == std::string::npos)
            end = text_.size();
        std::string s = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return s;
    }

private:
    const std::string& text_;
    std::size_t pos_ = 0;
};

struct LinkRecord {
    std::uint8_t type = 0;
    Bytes data1;      // the record's structure
    std::string text; // the record's text, expanded
    std::uint32_t next = kNoRecord;
};

class TopicBuilder {
public:
    explicit TopicBuilder(HelpFile& out) : out_(out) {}

    void header(const LinkRecord& link, std::uint32_t offset) {
        ByteReader r(link.data1);
        Topic topic;
        topic.offset = offset;
        r.u32(); // size of the topic
        topic.browsePrev = r.u32();
        topic.browseNext = r.u32();
        topic.number = r.u32();
        nonScrollStart_ = r.u32();
        scrollStart_ = r.u32();
        TextStrings strings(link.text);
        topic.title = strings.next();
        for (std::string macro = strings.next(); !macro.empty(); macro = strings.next())
            topic.entryMacros.push_back(std::move(macro));
        out_.topics.push_back(std::move(topic));
        font_ = 0;
        hotspot_ = -1;
    }

    void text(const LinkRecord& link, std::uint32_t position) {
        if (out_.topics.empty())
            return; // text before the first topic header belongs to no topic
        Topic& topic = out_.topics.back();
        ByteReader f(link.data1);
        f.packedI32(); // size of the text
        f.packedU16(); // characters the record counts in topic offsets
        int table = -1;
        if (link.type == kTableRecord)
            table = readTable(f, topic);
        const bool nonScrolling = nonScrollStart_ != kNoRecord && position < scrollStart_;

        TextStrings strings(link.text);
        for (;;) {
            int column = 0;
            if (link.type == kTableRecord) {
                if (f.atEnd())
                    break;
                column = f.i16();
                if (column == kEndOfTable)
                    break;
                f.i16();
                f.u8();
            }
            Paragraph format = readParagraphFormat(f);
            format.nonScrolling = nonScrolling;
            format.table = table;
            format.column = column;
            readCharacters(f, strings, topic, format);
            if (link.type != kTableRecord)
                break;
        }
    }

private:
    static int readTable(ByteReader& f, Topic& topic) {
        Table t;
        const int columns = f.u8();
        const int kind = f.u8();
        t.relativeWidths = kind == 0 || kind == 2;
        if (t.relativeWidths)
            f.i16(); // minimum table width
        for (int i = 0; i < columns; ++i) {
            Table::Column c;
            c.gap = f.i16();
            c.width = f.i16();
            t.columns.push_back(c);
        }
        topic.tables.push_back(std::move(t));
        return static_cast<int>(topic.tables.size()) - 1;
    }

    static Paragraph readParagraphFormat(ByteReader& f) {
        Paragraph p;
        f.u8();
        f.u8();
        f.u16(); // id
        const std::uint16_t bits = f.u16();
        if (bits & kParagraphUnknownFollows)
            f.packedI32();
        if (bits & kParagraphSpaceAbove)
            p.spaceAbove = f.packedI16();
        if (bits & kParagraphSpaceBelow)
            p.spaceBelow = f.packedI16();
        if (bits & kParagraphLineSpacing)
            p.lineSpacing = f.packedI16();
        if (bits & kParagraphLeftIndent)
            p.leftIndent = f.packedI16();
        if (bits & kParagraphRightIndent)
            p.rightIndent = f.packedI16();
        if (bits & kParagraphFirstIndent)
            p.firstLineIndent = f.packedI16();
        if (bits & kParagraphBorder) {
            p.border = f.u8() != 0;
            f.i16(); // border width
        }
        if (bits & kParagraphTabs) {
            const int count = f.packedI16();
            for (int i = 0; i < count; ++i) {
                const std::uint16_t stop = f.packedU16();
                TabStop tab;
                tab.position = stop & kTabPositionMask;
                if (stop & kTabTypeFollows) {
                    const std::uint16_t type = f.packedU16();
                    tab.align = type == kTabRight    ? TabStop::Align::Right
                                : type == kTabCenter ? TabStop::Align::Center
                                                    : TabStop::Align::Left;
                }
                p.tabs.push_back(tab);
            }
        }
        if (bits & kParagraphRightAligned)
            p.align = Paragraph::Align::Right;
        else if (bits & kParagraphCentered)
            p.align = Paragraph::Align::Center;
        return p;
    }

    // Strings of text alternate with formatting commands up to the end command.
    void readCharacters(ByteReader& f, TextStrings& strings, Topic& topic,
                        const Paragraph& format) {
        Paragraph current = format;
        current.cellStart = format.table >= 0;
        for (;;) {
            addText(current, strings.next());
            const std::uint8_t command = f.u8();
            switch (command) {
            case kCommandEnd:
                if (!current.runs.empty())
                    topic.paragraphs.push_back(std::move(current));
                return;
            case kCommandFieldNumber:
                f.skip(4);
                break;
            case kCommandDtypeNumber:
                f.skip(2);
                break;
            case kCommandFont:
                font_ = f.u16();
                break;
            case kCommandLineBreak:
                addRun(current, Run::Kind::LineBreak);
                break;
            case kCommandParagraphEnd:
                topic.paragraphs.push_back(std::move(current));
                current = format;
                break;
            case kCommandTab:
                addRun(current, Run::Kind::Tab);
                break;
            case kCommandPictureCentered:
            case kCommandPictureLeft:
            case kCommandPictureRight: {
                // Pictures are not shown; their data is skipped.
                const std::uint8_t type = f.u8();
                const std::uint32_t size = f.packedU32();
                if (type == kPictureWithHotspots)
                    f.packedU16();
                f.skip(size);
                break;
            }
            case kCommandHotspotEnd:
                hotspot_ = -1;
                break;
            case kCommandNonBreakingSpace:
                addText(current, std::string(1, kNonBreakingSpace));
                break;
            case kCommandNonBreakingHyphen:
                break; // the hyphen itself is in the text
            case kCommandMacro:
            case kCommandMacroUnmarked: {
                Hotspot h;
                h.kind = Hotspot::Kind::Macro;
                h.marked = (command & kHotspotUnmarkedBit) == 0;
                const std::uint16_t length = f.u16();
                h.macro = ByteReader(f.bytes(length)).fixedString(length);
                startHotspot(topic, std::move(h));
                break;
            }
            case kCommandPopupAtOffset:
            case kCommandJumpAtOffset: {
                Hotspot h;
                h.kind = (command & kHotspotJumpBit) ? Hotspot::Kind::Jump : Hotspot::Kind::Popup;
                h.target = f.u32();
                h.targetIsOffset = true;
                startHotspot(topic, std::move(h));
                break;
            }
            case kCommandPopup:
            case kCommandJump:
            case kCommandPopupUnmarked:
            case kCommandJumpUnmarked: {
                Hotspot h;
                h.kind = (command & kHotspotJumpBit) ? Hotspot::Kind::Jump : Hotspot::Kind::Popup;
                h.marked = (command & kHotspotUnmarkedBit) == 0;
                h.target = f.u32();
                startHotspot(topic, std::move(h));
                break;
            }
            case kCommandExternalPopup:
            case kCommandExternalJump:
            case kCommandExternalPopupUnmarked:
            case kCommandExternalJumpUnmarked:
                startHotspot(topic, readExternalHotspot(f, command));
                break;
            default:
                throw FormatError("unknown formatting command in topic text");
            }
        }
    }

    static Hotspot readExternalHotspot(ByteReader& f, std::uint8_t command) {
        Hotspot h;
        h.kind = (command & kHotspotJumpBit) ? Hotspot::Kind::Jump : Hotspot::Kind::Popup;
        h.marked = (command & kHotspotUnmarkedBit) == 0;
        const std::uint16_t size = f.u16();
        ByteReader r(f.bytes(size));
        const std::uint8_t type = r.u8();
        h.target = r.u32();
        if (type == TargetWindowNumber)
            r.u8();
        if (type == TargetFileAndWindow)
            h.window = r.cstring();
        if (type == TargetFile || type == TargetFileAndWindow)
            h.externalFile = r.cstring();
        return h;
    }

    void startHotspot(Topic& topic, Hotspot h) {
        topic.hotspots.push_back(std::move(h));
        hotspot_ = static_cast<int>(topic.hotspots.size()) - 1;
    }

    void addText(Paragraph& p, std::string text) {
        if (text.empty())
            return;
        if (!p.runs.empty()) {
            Run& last = p.runs.back();
            if (last.kind == Run::Kind::Text && last.font == font_ && last.hotspot == hotspot_) {
                last.text += text;
                return;
            }
        }
        p.runs.push_back(Run{Run::Kind::Text, std::move(text), font_, hotspot_});
    }

    void addRun(Paragraph& p, Run::Kind kind) { p.runs.push_back(Run{kind, {}, font_, hotspot_}); }

    HelpFile& out_;
    std::uint32_t nonScrollStart_ = kNoRecord;
    std::uint32_t scrollStart_ = kNoRecord;
    int font_ = 0;
    int hotspot_ = -1;
};

LinkRecord readLink(const TopicStream& stream, std::size_t at, const PhraseTable* phrases) {
    Bytes data = stream.data();
    ByteReader r(data, at);
    const std::uint32_t blockSize = r.u32();
    const std::uint32_t textSize = r.u32();
    r.u32(); // previous link
    LinkRecord link;
    link.next = r.u32();
    const std::uint32_t data1Size = r.u32();
    link.type = r.u8();
    if (data1Size < kLinkHeaderSize || blockSize < data1Size || blockSize > data.size() - at)
        throw FormatError("topic link with a bad size");
    link.data1 = data.subspan(at + kLinkHeaderSize, data1Size - kLinkHeaderSize);
    Bytes stored = data.subspan(at + data1Size, blockSize - data1Size);
    if (textSize <= stored.size()) {
        link.text.assign(reinterpret_cast<const char*>(stored.data()), textSize);
    } else {
        if (!phrases)
            throw FormatError("compressed topic text but no phrase table");
        link.text = phrases->expand(stored, std::min<std::size_t>(textSize, kMaxExpandedRecordText));
    }
    return link;
}

// The characters a text record adds to the topic offsets of its block.
std::uint32_t countedCharacters(const LinkRecord& link) {
    ByteReader f(link.data1);
    f.packedI32();
    return f.packedU16();
}

} // namespace

void readTopics(Bytes topicFile, const TopicLayout& layout, const PhraseTable* phrases,
                HelpFile& out) {
    const TopicStream stream(topicFile, layout);
    TopicBuilder builder(out);
    std::uint32_t position = kFirstRecord;
    std::size_t block = SIZE_MAX;
    std::uint32_t characters = 0;
    std::size_t totalText = 0;
    while (position != 0 && position != kNoRecord) {
        const std::optional<std::size_t> at = stream.locate(position);
        if (!at)
            throw FormatError("topic link outside |TOPIC");
        const LinkRecord link = readLink(stream, *at, phrases);
        totalText += link.text.size();
        if (totalText > kMaxTotalText)
            throw FormatError("too much topic text");
        const std::size_t linkBlock = (position - kTopicBlockHeaderSize) >> kPositionBlockShift;
        if (linkBlock != block) {
            block = linkBlock;
            characters = 0;
        }
        // Compilers close the chain with an untitled header that starts no topic.
        const bool closing = (link.next == 0 || link.next == kNoRecord) &&
                             (link.text.empty() || link.text.front() == '\0');
        switch (link.type) {
        case kTopicHeaderRecord:
            if (!closing)
                builder.header(link,
                               static_cast<std::uint32_t>(block << kTopicOffsetBlockShift) + characters);
            break;
        case kTextRecord:
        case kTableRecord:
            builder.text(link, position);
            characters += countedCharacters(link);
            break;
        default:
            break; // records of other versions: nothing to show
        }
        if (link.next != 0 && link.next != kNoRecord && link.next <= position)
            throw FormatError("topic links out of order");
        position = link.next;
    }
}

} // namespace lfb::help
