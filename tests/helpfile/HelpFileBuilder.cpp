#include "HelpFileBuilder.h"

#include "helpfile/ContextHash.h"
#include "helpfile/HelpModel.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string_view>

namespace lfb::help::test {
namespace {

using Buffer = std::vector<std::uint8_t>;

constexpr std::size_t kBlockSize = 4096;
constexpr std::size_t kBlockHeader = 12;
constexpr std::size_t kPlainCapacity = kBlockSize - kBlockHeader;
constexpr std::size_t kPackedCapacity = 16384;
constexpr std::size_t kLinkHeader = 21;
constexpr std::uint32_t kNone = 0xFFFFFFFF;

void put8(Buffer& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
}
void put16(Buffer& b, unsigned v) {
    put8(b, v & 0xFF);
    put8(b, (v >> 8) & 0xFF);
}
void put32(Buffer& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void putString(Buffer& b, std::string_view s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}
void putBytes(Buffer& b, const Buffer& more) {
    b.insert(b.end(), more.begin(), more.end());
}
void set32(Buffer& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void packedU16(Buffer& b, unsigned v) {
    if (v < 0x80)
        put8(b, v * 2);
    else
        put16(b, v * 2 + 1);
}
void packedI16(Buffer& b, int v) {
    if (v >= -0x40 && v < 0x40)
        put8(b, static_cast<unsigned>(v + 0x40) * 2);
    else
        put16(b, static_cast<unsigned>(v + 0x4000) * 2 + 1);
}
void packedI32(Buffer& b, std::int32_t v) {
    if (v >= -0x4000 && v < 0x4000)
        put16(b, static_cast<unsigned>(v + 0x4000) * 2);
    else
        put32(b, static_cast<std::uint32_t>(v + 0x40000000) * 2 + 1);
}

// --- B+ trees -----------------------------------------------------------------------------

struct TreeEntry {
    Buffer leaf; // the whole leaf entry
    Buffer key;  // the key as index pages repeat it
};

Buffer buildTree(std::size_t pageSize, std::string_view structure,
                 const std::vector<TreeEntry>& entries, unsigned flags) {
    std::vector<Buffer> pages;
    struct Child {
        int page;
        Buffer firstKey;
    };
    std::vector<Child> level;

    // Leaf pages.
    std::size_t i = 0;
    do {
        Buffer body;
        int count = 0;
        Buffer firstKey = i < entries.size() ? entries[i].key : Buffer{};
        while (i < entries.size() && 8 + body.size() + entries[i].leaf.size() <= pageSize) {
            putBytes(body, entries[i].leaf);
            ++count;
            ++i;
        }
        if (count == 0 && i < entries.size())
            throw std::logic_error("tree entry larger than a page");
        const int number = static_cast<int>(pages.size());
        Buffer page;
        put16(page, static_cast<unsigned>(pageSize - 8 - body.size()));
        put16(page, static_cast<unsigned>(count));
        put16(page, static_cast<unsigned>(number == 0 ? -1 : number - 1) & 0xFFFF);
        put16(page, 0xFFFF); // patched below
        putBytes(page, body);
        page.resize(pageSize, 0);
        if (number > 0)
            pages[number - 1][6] = static_cast<std::uint8_t>(number), pages[number - 1][7] = 0;
        pages.push_back(page);
        level.push_back({number, firstKey});
    } while (i < entries.size());

    // Index levels above them until one page remains.
    int levels = 1;
    while (level.size() > 1) {
        std::vector<Child> upper;
        std::size_t c = 0;
        while (c < level.size()) {
            Buffer body;
            const Child first = level[c++];
            int count = 0;
            while (c < level.size() && 6 + body.size() + level[c].firstKey.size() + 2 <= pageSize) {
                putBytes(body, level[c].firstKey);
                put16(body, static_cast<unsigned>(level[c].page));
                ++count;
                ++c;
            }
            Buffer page;
            put16(page, static_cast<unsigned>(pageSize - 6 - body.size()));
            put16(page, static_cast<unsigned>(count));
            put16(page, static_cast<unsigned>(first.page));
            putBytes(page, body);
            page.resize(pageSize, 0);
            upper.push_back({static_cast<int>(pages.size()), first.firstKey});
            pages.push_back(page);
        }
        level = upper;
        ++levels;
    }

    Buffer tree;
    put16(tree, 0x293B);
    put16(tree, flags);
    put16(tree, static_cast<unsigned>(pageSize));
    std::string s(structure);
    s.resize(16, '\0');
    tree.insert(tree.end(), s.begin(), s.end());
    put16(tree, 0);
    put16(tree, 0);
    put16(tree, static_cast<unsigned>(level.front().page));
    put16(tree, 0xFFFF);
    put16(tree, static_cast<unsigned>(pages.size()));
    put16(tree, static_cast<unsigned>(levels));
    put32(tree, static_cast<std::uint32_t>(entries.size()));
    for (const Buffer& p : pages)
        putBytes(tree, p);
    return tree;
}

// --- Topic records ------------------------------------------------------------------------

struct Link {
    std::uint8_t type = 0;
    Buffer data1;
    std::string text;  // the record's text as shown
    Buffer storedText; // as stored (phrase-compressed or not)
    std::size_t topic = 0;
    bool nonScrolling = false;
    std::size_t at = 0; // offset in the topic stream
};

class PhraseCoder {
public:
    PhraseCoder(const std::vector<std::string>& phrases, bool hall)
        : phrases_(phrases), hall_(hall) {}

    Buffer encode(const std::string& text) const {
        return hall_ ? encodeHall(text) : encodeClassic(text);
    }

private:
    int longestAt(const std::string& text, std::size_t i) const {
        int best = -1;
        for (std::size_t p = 0; p < phrases_.size(); ++p)
            if (text.compare(i, phrases_[p].size(), phrases_[p]) == 0 &&
                (best < 0 || phrases_[p].size() > phrases_[static_cast<std::size_t>(best)].size()))
                best = static_cast<int>(p);
        return best;
    }

    // Two-byte codes (first byte 1 to 15), the low bit telling a blank follows.
    Buffer encodeClassic(const std::string& text) const {
        Buffer out;
        for (std::size_t i = 0; i < text.size();) {
            const int best = longestAt(text, i);
            if (best < 0) {
                put8(out, static_cast<unsigned char>(text[i++]));
                continue;
            }
            i += phrases_[static_cast<std::size_t>(best)].size();
            unsigned code = static_cast<unsigned>(best) * 2;
            if (i < text.size() && text[i] == ' ') {
                code += 1;
                ++i;
            }
            put8(out, code / 256 + 1);
            put8(out, code % 256);
        }
        return out;
    }

    // Phrase codes, literal runs of up to 32 bytes, runs of up to 16 blanks or NULs.
    Buffer encodeHall(const std::string& text) const {
        Buffer out;
        std::string literal;
        auto flush = [&] {
            for (std::size_t at = 0; at < literal.size(); at += 32) {
                const std::size_t n = std::min<std::size_t>(32, literal.size() - at);
                put8(out, static_cast<unsigned>((n - 1) * 8 + 3));
                out.insert(out.end(), literal.begin() + static_cast<std::ptrdiff_t>(at),
                           literal.begin() + static_cast<std::ptrdiff_t>(at + n));
            }
            literal.clear();
        };
        for (std::size_t i = 0; i < text.size();) {
            const int p = longestAt(text, i);
            if (p >= 0) {
                flush();
                const auto index = static_cast<unsigned>(p);
                if (index < 128) {
                    put8(out, index * 2);
                } else {
                    put8(out, 4 * ((index - 128) / 256) + 1);
                    put8(out, (index - 128) % 256);
                }
                i += phrases_[index].size();
                continue;
            }
            if (text[i] == ' ' || text[i] == '\0') {
                std::size_t n = 1;
                while (n < 16 && i + n < text.size() && text[i + n] == text[i])
                    ++n;
                if (n > 1 || text[i] == '\0') {
                    flush();
                    put8(out, static_cast<unsigned>((n - 1) * 16 + (text[i] == ' ' ? 7 : 15)));
                    i += n;
                    continue;
                }
            }
            literal.push_back(text[i++]);
        }
        flush();
        return out;
    }

    const std::vector<std::string>& phrases_;
    bool hall_;
};

} // namespace

// Each command ends the pending text string.
ParagraphPlan& ParagraphPlan::command(std::vector<std::uint8_t> bytes) {
    strings += pending_;
    strings.push_back('\0');
    pending_.clear();
    commands.insert(commands.end(), bytes.begin(), bytes.end());
    return *this;
}

ParagraphPlan& ParagraphPlan::text(const std::string& s) {
    pending_ += s;
    return *this;
}
ParagraphPlan& ParagraphPlan::font(int index) {
    return command({0x80, static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index >> 8)});
}
ParagraphPlan& ParagraphPlan::tab() {
    return command({0x83});
}
ParagraphPlan& ParagraphPlan::lineBreak() {
    return command({0x81});
}

static std::vector<std::uint8_t> hashCommand(std::uint8_t code, const std::string& context) {
    const std::uint32_t h = contextHash(context);
    return {code, static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8),
            static_cast<std::uint8_t>(h >> 16), static_cast<std::uint8_t>(h >> 24)};
}

ParagraphPlan& ParagraphPlan::jump(const std::string& context, const std::string& label) {
    return command(hashCommand(0xE3, context)).text(label).command({0x89});
}
ParagraphPlan& ParagraphPlan::popup(const std::string& context, const std::string& label) {
    return command(hashCommand(0xE2, context)).text(label).command({0x89});
}
ParagraphPlan& ParagraphPlan::unmarkedJump(const std::string& context, const std::string& label) {
    return command(hashCommand(0xE7, context)).text(label).command({0x89});
}
ParagraphPlan& ParagraphPlan::macro(const std::string& macro, const std::string& label) {
    std::vector<std::uint8_t> c{0xC8};
    const std::size_t length = macro.size() + 1;
    c.push_back(static_cast<std::uint8_t>(length));
    c.push_back(static_cast<std::uint8_t>(length >> 8));
    c.insert(c.end(), macro.begin(), macro.end());
    c.push_back(0);
    return command(c).text(label).command({0x89});
}
ParagraphPlan& ParagraphPlan::externalJump(const std::string& file, const std::string& context,
                                           const std::string& label) {
    Buffer target;
    put8(target, 4);
    put32(target, contextHash(context));
    putString(target, file);
    std::vector<std::uint8_t> c{0xEB};
    put16(c, static_cast<unsigned>(target.size()));
    putBytes(c, target);
    return command(c).text(label).command({0x89});
}
ParagraphPlan& ParagraphPlan::rawCommand(std::vector<std::uint8_t> bytes) {
    return command(std::move(bytes));
}

struct RecordEncoder {
    // The paragraph information of `p`, then its commands, ended by a paragraph end and the
    // end command; the strings go to `text`.
    static void paragraph(const ParagraphPlan& p, Buffer& data1, std::string& text) {
        put8(data1, 0);
        put8(data1, 0x80);
        put16(data1, 0);
        unsigned bits = 0;
        if (p.spaceAbove)
            bits |= 0x0002;
        if (p.spaceBelow)
            bits |= 0x0004;
        if (p.leftIndent)
            bits |= 0x0010;
        if (p.firstLineIndent)
            bits |= 0x0040;
        if (!p.tabs.empty())
            bits |= 0x0200;
        if (p.centered)
            bits |= 0x0800;
        put16(data1, bits);
        if (p.spaceAbove)
            packedI16(data1, p.spaceAbove);
        if (p.spaceBelow)
            packedI16(data1, p.spaceBelow);
        if (p.leftIndent)
            packedI16(data1, p.leftIndent);
        if (p.firstLineIndent)
            packedI16(data1, p.firstLineIndent);
        if (!p.tabs.empty()) {
            packedI16(data1, static_cast<int>(p.tabs.size()));
            for (const auto& [position, type] : p.tabs) {
                packedU16(data1, static_cast<unsigned>(position) | (type ? 0x4000u : 0u));
                if (type)
                    packedU16(data1, static_cast<unsigned>(type));
            }
        }
        putBytes(data1, p.commands);
        text += p.strings + p.pending_;
        text.push_back('\0');
        put8(data1, 0x82);
        text.push_back('\0');
        put8(data1, 0xFF);
    }

    static Link textRecord(const ParagraphPlan& p) {
        Link link;
        Buffer body;
        if (p.cells.empty()) {
            link.type = 0x20;
            paragraph(p, body, link.text);
        } else {
            link.type = 0x23;
            put8(body, static_cast<unsigned>(p.cells.size()));
            put8(body, 1); // fixed widths
            for (std::size_t c = 0; c < p.cells.size(); ++c) {
                put16(body, 10);
                put16(body, 200);
            }
            for (std::size_t c = 0; c < p.cells.size(); ++c) {
                put16(body, static_cast<unsigned>(c));
                put16(body, 0);
                put8(body, 0);
                paragraph(p.cells[c], body, link.text);
            }
            put16(body, 0xFFFF);
        }
        packedI32(link.data1, static_cast<std::int32_t>(link.text.size()));
        packedU16(link.data1, static_cast<unsigned>(link.text.size()));
        putBytes(link.data1, body);
        link.nonScrolling = p.nonScrolling;
        return link;
    }
};

std::vector<std::uint8_t> packLz77(const std::vector<std::uint8_t>& data) {
    constexpr std::size_t kWindow = 4096, kMaxMatch = 18, kMinMatch = 3;
    Buffer out;
    std::size_t flagAt = 0;
    int bit = 8;
    for (std::size_t i = 0; i < data.size();) {
        if (bit == 8) {
            flagAt = out.size();
            out.push_back(0);
            bit = 0;
        }
        std::size_t bestLength = 0, bestDistance = 0;
        const std::size_t from = i > kWindow ? i - kWindow : 0;
        for (std::size_t j = i; j-- > from;) {
            std::size_t n = 0;
            while (n < kMaxMatch && i + n < data.size() && data[j + n] == data[i + n])
                ++n;
            if (n > bestLength) {
                bestLength = n;
                bestDistance = i - j;
                if (n == kMaxMatch)
                    break;
            }
        }
        if (bestLength >= kMinMatch) {
            out[flagAt] |= static_cast<std::uint8_t>(1u << bit);
            put16(out, static_cast<unsigned>((bestLength - kMinMatch) << 12 | (bestDistance - 1)));
            i += bestLength;
        } else {
            out.push_back(data[i++]);
        }
        ++bit;
    }
    return out;
}

namespace {

Buffer topicHeaderData(std::uint32_t prev, std::uint32_t next, std::uint32_t number,
                       std::uint32_t nonScroll, std::uint32_t scroll, std::uint32_t nextTopic) {
    Buffer d;
    put32(d, 0);
    put32(d, prev);
    put32(d, next);
    put32(d, number);
    put32(d, nonScroll);
    put32(d, scroll);
    put32(d, nextTopic);
    return d;
}

class Builder {
public:
    explicit Builder(const HelpPlan& plan) : plan_(plan), coder_(plan.phrases, plan.hall) {}

    Buffer build() {
        makeLinks();
        layOut();
        Buffer topic = topicFile();

        std::map<std::string, Buffer> files;
        files["|SYSTEM"] = systemFile();
        files["|FONT"] = fontFile();
        files["|TOPIC"] = topic;
        files["|CONTEXT"] = contextFile();
        files["|TTLBTREE"] = titleFile();
        keywordFiles(files);
        if (!plan_.phrases.empty() && plan_.hall)
            hallFiles(files);
        else if (!plan_.phrases.empty())
            files["|Phrases"] = phrasesFile();
        if (hasMapNumbers())
            files["|CTXOMAP"] = mapFile();
        return container(files);
    }

private:
    std::size_t capacity() const { return plan_.lz77 ? kPackedCapacity : kPlainCapacity; }
    std::uint32_t positionOf(std::size_t at) const {
        return static_cast<std::uint32_t>(kBlockHeader + (at / capacity() << 14) + at % capacity());
    }

    void makeLinks() {
        for (std::size_t t = 0; t < plan_.topics.size(); ++t) {
            Link header;
            header.type = 0x02;
            header.topic = t;
            header.data1 = topicHeaderData(0, 0, 0, 0, 0, 0);
            header.text = plan_.topics[t].title;
            for (const std::string& m : plan_.topics[t].entryMacros)
                header.text += '\0' + m;
            links_.push_back(header);
            for (const ParagraphPlan& p : plan_.topics[t].paragraphs) {
                Link link = RecordEncoder::textRecord(p);
                link.topic = t;
                links_.push_back(link);
            }
        }
        if (plan_.closingHeader) {
            Link end;
            end.type = 0x02;
            end.topic = plan_.topics.size();
            end.data1 = topicHeaderData(kNone, kNone, 0, kNone, kNone, kNone);
            links_.push_back(end);
        }
        for (Link& link : links_) {
            if (link.type == 0x02 || plan_.phrases.empty())
                link.storedText.assign(link.text.begin(), link.text.end());
            else
                link.storedText = coder_.encode(link.text);
            // Text that does not shrink is stored as it is: its stored size then tells.
            if (link.storedText.size() >= link.text.size())
                link.storedText.assign(link.text.begin(), link.text.end());
        }
    }

    std::size_t linkSize(const Link& l) const {
        return kLinkHeader + l.data1.size() + l.storedText.size();
    }

    void layOut() {
        std::size_t at = 0;
        for (Link& link : links_) {
            link.at = at;
            at += linkSize(link);
        }
        // Topic offsets: the block of the header and the characters before it in that block.
        std::size_t block = SIZE_MAX;
        std::uint32_t chars = 0;
        for (const Link& link : links_) {
            const std::size_t b = link.at / capacity();
            if (b != block) {
                block = b;
                chars = 0;
            }
            if (link.type == 0x02 && link.topic < plan_.topics.size())
                topicOffsets_.push_back(static_cast<std::uint32_t>(b << 15) + chars);
            else if (link.type != 0x02)
                chars += static_cast<std::uint32_t>(link.text.size());
        }
        // Header fields that need the layout.
        std::vector<std::size_t> browse;
        for (std::size_t t = 0; t < plan_.topics.size(); ++t)
            if (plan_.topics[t].inBrowse)
                browse.push_back(t);
        for (std::size_t i = 0; i < links_.size(); ++i) {
            Link& link = links_[i];
            if (link.type != 0x02 || link.topic >= plan_.topics.size())
                continue;
            std::uint32_t prev = kNone, next = kNone;
            const auto it = std::find(browse.begin(), browse.end(), link.topic);
            if (it != browse.end()) {
                if (it != browse.begin())
                    prev = topicOffsets_[*(it - 1)];
                if (it + 1 != browse.end())
                    next = topicOffsets_[*(it + 1)];
            }
            std::uint32_t nonScroll = kNone, scroll = kNone, nextTopic = kNone;
            for (std::size_t j = i + 1; j < links_.size(); ++j) {
                if (links_[j].type == 0x02) {
                    nextTopic = positionOf(links_[j].at);
                    if (scroll == kNone)
                        scroll = nextTopic;
                    break;
                }
                if (links_[j].nonScrolling && nonScroll == kNone)
                    nonScroll = positionOf(links_[j].at);
                if (!links_[j].nonScrolling && scroll == kNone)
                    scroll = positionOf(links_[j].at);
            }
            link.data1 = topicHeaderData(prev, next, static_cast<std::uint32_t>(link.topic),
                                         nonScroll, scroll, nextTopic);
        }
    }

    Buffer topicStream() const {
        Buffer s;
        for (std::size_t i = 0; i < links_.size(); ++i) {
            const Link& l = links_[i];
            put32(s, static_cast<std::uint32_t>(linkSize(l)));
            put32(s, static_cast<std::uint32_t>(l.text.size()));
            put32(s, i == 0 ? kNone : positionOf(links_[i - 1].at));
            put32(s, i + 1 == links_.size() ? kNone : positionOf(links_[i + 1].at));
            put32(s, static_cast<std::uint32_t>(kLinkHeader + l.data1.size()));
            put8(s, l.type);
            putBytes(s, l.data1);
            putBytes(s, l.storedText);
        }
        return s;
    }

    Buffer topicFile() const {
        const Buffer stream = topicStream();
        Buffer file;
        const std::size_t blocks = (stream.size() + capacity() - 1) / capacity();
        for (std::size_t b = 0; b < blocks; ++b) {
            Buffer block;
            put32(block, kNone); // last link of the previous block: not read
            std::uint32_t first = kNone;
            for (const Link& l : links_)
                if (l.at / capacity() == b && l.at % capacity() + kLinkHeader <= capacity()) {
                    first = positionOf(l.at);
                    break;
                }
            put32(block, first);
            put32(block, kNone);
            const std::size_t start = b * capacity();
            const Buffer chunk(stream.begin() + static_cast<std::ptrdiff_t>(start),
                               stream.begin() + static_cast<std::ptrdiff_t>(
                                                    std::min(stream.size(), start + capacity())));
            if (plan_.lz77) {
                const Buffer packed = packLz77(chunk);
                if (packed.size() > kPlainCapacity)
                    throw std::logic_error("test topic text does not pack into a block");
                putBytes(block, packed);
            } else {
                putBytes(block, chunk);
            }
            if (b + 1 < blocks)
                block.resize(kBlockSize, 0);
            putBytes(file, block);
        }
        return file;
    }

    std::uint32_t offsetOfContext(const std::string& context) const {
        for (std::size_t t = 0; t < plan_.topics.size(); ++t)
            for (const std::string& c : plan_.topics[t].contexts)
                if (c == context)
                    return topicOffsets_[t];
        return kNone;
    }

    Buffer systemFile() const {
        Buffer s;
        put16(s, 0x036C);
        put16(s, static_cast<unsigned>(plan_.minorVersion));
        put16(s, 1);
        put32(s, 0);
        put16(s, plan_.lz77 ? 4 : 0);
        auto record = [&s](unsigned type, const Buffer& data) {
            put16(s, type);
            put16(s, static_cast<unsigned>(data.size()));
            putBytes(s, data);
        };
        auto text = [](const std::string& t) {
            Buffer b;
            putString(b, t);
            return b;
        };
        record(1, text(plan_.title));
        if (!plan_.copyright.empty())
            record(2, text(plan_.copyright));
        if (!plan_.contentsContext.empty()) {
            Buffer b;
            put32(b, offsetOfContext(plan_.contentsContext));
            record(3, b);
        }
        for (const std::string& m : plan_.config)
            record(4, text(m));
        return s;
    }

    Buffer fontFile() const {
        constexpr std::size_t kFaceWidth = 32;
        std::vector<std::string> faces;
        for (const FontPlan& f : plan_.fonts)
            if (std::find(faces.begin(), faces.end(), f.face) == faces.end())
                faces.push_back(f.face);
        Buffer b;
        put16(b, static_cast<unsigned>(faces.size()));
        put16(b, static_cast<unsigned>(plan_.fonts.size()));
        put16(b, 8);
        put16(b, static_cast<unsigned>(8 + kFaceWidth * faces.size()));
        for (std::string face : faces) {
            face.resize(kFaceWidth, '\0');
            b.insert(b.end(), face.begin(), face.end());
        }
        for (const FontPlan& f : plan_.fonts) {
            put8(b, (f.bold ? 1u : 0u) | (f.italic ? 2u : 0u));
            put8(b, static_cast<unsigned>(f.halfPoints));
            put8(b, 3);
            put16(b, static_cast<unsigned>(std::find(faces.begin(), faces.end(), f.face) -
                                           faces.begin()));
            put8(b, f.color >> 16 & 0xFF);
            put8(b, f.color >> 8 & 0xFF);
            put8(b, f.color & 0xFF);
            put8(b, 0xFF);
            put8(b, 0xFF);
            put8(b, 0xFF);
        }
        return b;
    }

    Buffer contextFile() const {
        std::map<std::int32_t, std::uint32_t> byHash;
        for (std::size_t t = 0; t < plan_.topics.size(); ++t)
            for (const std::string& c : plan_.topics[t].contexts)
                byHash[static_cast<std::int32_t>(contextHash(c))] = topicOffsets_[t];
        std::vector<TreeEntry> entries;
        for (const auto& [hash, offset] : byHash) {
            TreeEntry e;
            put32(e.key, static_cast<std::uint32_t>(hash));
            e.leaf = e.key;
            put32(e.leaf, offset);
            entries.push_back(e);
        }
        return buildTree(plan_.treePageSize, "L4", entries, 0x0002);
    }

    Buffer titleFile() const {
        std::vector<TreeEntry> entries;
        for (std::size_t t = 0; t < plan_.topics.size(); ++t) {
            TreeEntry e;
            put32(e.key, topicOffsets_[t]);
            e.leaf = e.key;
            putString(e.leaf, plan_.topics[t].title);
            entries.push_back(e);
        }
        return buildTree(plan_.treePageSize, "Lz", entries, 0x0002);
    }

    void keywordFiles(std::map<std::string, Buffer>& files) const {
        std::vector<std::pair<std::string, std::vector<std::uint32_t>>> keywords;
        for (std::size_t t = 0; t < plan_.topics.size(); ++t)
            for (const std::string& k : plan_.topics[t].keywords) {
                auto it = std::find_if(keywords.begin(), keywords.end(), [&k](const auto& e) {
                    return compareWithoutCase(e.first, k) == 0;
                });
                if (it == keywords.end())
                    keywords.push_back({k, {topicOffsets_[t]}});
                else
                    it->second.push_back(topicOffsets_[t]);
            }
        if (keywords.empty())
            return;
        std::sort(keywords.begin(), keywords.end(), [](const auto& a, const auto& b) {
            return compareWithoutCase(a.first, b.first) < 0;
        });
        Buffer data;
        std::vector<TreeEntry> entries;
        for (const auto& [text, offsets] : keywords) {
            TreeEntry e;
            putString(e.key, text);
            e.leaf = e.key;
            put16(e.leaf, static_cast<unsigned>(offsets.size()));
            put32(e.leaf, static_cast<std::uint32_t>(data.size()));
            for (const std::uint32_t o : offsets)
                put32(data, o);
            entries.push_back(e);
        }
        files["|KWBTREE"] = buildTree(plan_.treePageSize, "F24", entries, 0x0002);
        files["|KWDATA"] = data;
    }

    Buffer phrasesFile() const {
        Buffer text;
        Buffer b;
        put16(b, static_cast<unsigned>(plan_.phrases.size()));
        put16(b, 0x0100);
        std::size_t offset = 2 * (plan_.phrases.size() + 1);
        Buffer offsets;
        for (const std::string& p : plan_.phrases) {
            put16(offsets, static_cast<unsigned>(offset));
            offset += p.size();
            text.insert(text.end(), p.begin(), p.end());
        }
        put16(offsets, static_cast<unsigned>(offset));
        put32(b, static_cast<std::uint32_t>(text.size()));
        putBytes(b, offsets);
        putBytes(b, packLz77(text));
        return b;
    }

    void hallFiles(std::map<std::string, Buffer>& files) const {
        constexpr unsigned kBits = 4;
        Buffer image;
        Buffer bits;
        std::size_t bit = 0;
        auto putBit = [&](bool on) {
            if (bit % 8 == 0)
                bits.push_back(0);
            if (on)
                bits.back() |= static_cast<std::uint8_t>(1u << (bit % 8));
            ++bit;
        };
        for (const std::string& p : plan_.phrases) {
            image.insert(image.end(), p.begin(), p.end());
            const std::size_t rest = p.size() - 1;
            for (std::size_t q = rest >> kBits; q > 0; --q)
                putBit(true);
            putBit(false);
            for (unsigned b = 0; b < kBits; ++b)
                putBit((rest >> b) & 1);
        }
        bits.resize((bits.size() + 3) / 4 * 4, 0);
        const Buffer packed = packLz77(image);
        Buffer index;
        put32(index, 1);
        put32(index, static_cast<std::uint32_t>(plan_.phrases.size()));
        put32(index, static_cast<std::uint32_t>(bits.size()));
        put32(index, static_cast<std::uint32_t>(image.size()));
        put32(index, static_cast<std::uint32_t>(packed.size()));
        put32(index, 0);
        put16(index, 0x0010 | kBits);
        put16(index, 0x4A00);
        putBytes(index, bits);
        files["|PhrIndex"] = index;
        files["|PhrImage"] = packed;
    }

    bool hasMapNumbers() const {
        for (const TopicPlan& t : plan_.topics)
            if (!t.mapNumbers.empty())
                return true;
        return false;
    }

    Buffer mapFile() const {
        Buffer entries;
        unsigned count = 0;
        for (std::size_t t = 0; t < plan_.topics.size(); ++t)
            for (const std::int32_t n : plan_.topics[t].mapNumbers) {
                put32(entries, static_cast<std::uint32_t>(n));
                put32(entries, topicOffsets_[t]);
                ++count;
            }
        Buffer b;
        put16(b, count);
        putBytes(b, entries);
        return b;
    }

    static Buffer internalFile(const Buffer& content, unsigned flags) {
        Buffer b;
        put32(b, static_cast<std::uint32_t>(content.size() + 9));
        put32(b, static_cast<std::uint32_t>(content.size()));
        put8(b, flags);
        putBytes(b, content);
        return b;
    }

    static Buffer container(const std::map<std::string, Buffer>& files) {
        Buffer out(16, 0);
        std::vector<TreeEntry> entries;
        for (const auto& [name, content] : files) {
            TreeEntry e;
            putString(e.key, name);
            e.leaf = e.key;
            put32(e.leaf, static_cast<std::uint32_t>(out.size()));
            entries.push_back(e);
            putBytes(out, internalFile(content, 0));
        }
        const auto directoryAt = static_cast<std::uint32_t>(out.size());
        putBytes(out, internalFile(buildTree(1024, "z4", entries, 0x0402), 4));
        set32(out, 0, 0x00035F3F);
        set32(out, 4, directoryAt);
        set32(out, 8, kNone);
        set32(out, 12, static_cast<std::uint32_t>(out.size()));
        return out;
    }

    const HelpPlan& plan_;
    PhraseCoder coder_;
    std::vector<Link> links_;
    std::vector<std::uint32_t> topicOffsets_;
};

} // namespace

std::vector<std::uint8_t> buildHelpFile(const HelpPlan& plan) {
    return Builder(plan).build();
}

} // namespace lfb::help::test
