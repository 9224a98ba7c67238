#include "HlpTestReader.h"

#include <cstring>

namespace lfb::hc::test {
namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr std::size_t kBlock = 4096;
constexpr std::size_t kBlockHeader = 12;
constexpr std::size_t kSlot = 16384;

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// LZ77 as the format describes it, decoding at most `limit` bytes.
Bytes Expand(const std::uint8_t* p, const std::uint8_t* end, std::size_t limit) {
    Bytes out;
    while (p < end && out.size() < limit) {
        const unsigned flags = *p++;
        for (int bit = 0; bit < 8 && p < end && out.size() < limit; ++bit) {
            if (flags & (1u << bit)) {
                if (end - p < 2)
                    return out;
                const unsigned word = U16(p);
                p += 2;
                const std::size_t len = (word >> 12) + 3, back = (word & 0xFFF) + 1;
                if (back > out.size())
                    return out;
                for (std::size_t k = 0; k < len && out.size() < limit; ++k)
                    out.push_back(out[out.size() - back]);
            } else {
                out.push_back(*p++);
            }
        }
    }
    return out;
}

struct Cursor {
    const std::uint8_t* p;
    const std::uint8_t* end;
    bool ok = true;
    bool have(std::size_t n) {
        if (static_cast<std::size_t>(end - p) < n)
            ok = false;
        return ok;
    }
    unsigned u8() { return have(1) ? *p++ : 0; }
    unsigned u16() {
        if (!have(2))
            return 0;
        const unsigned v = U16(p);
        p += 2;
        return v;
    }
    std::uint32_t u32() {
        if (!have(4))
            return 0;
        const std::uint32_t v = U32(p);
        p += 4;
        return v;
    }
    int cushort() {
        if (!have(1))
            return 0;
        return (*p & 1) ? static_cast<int>(u16() / 2) : static_cast<int>(u8() / 2);
    }
    int cshort() {
        if (!have(1))
            return 0;
        return (*p & 1) ? static_cast<int>(u16() / 2) - 0x4000 : static_cast<int>(u8() / 2) - 0x40;
    }
    long clong() {
        if (!have(1))
            return 0;
        if (*p & 1) {
            const long low = static_cast<long>(u16() / 2);
            const long high = static_cast<long>(u16());
            return low + 32768L * high - 67108864L;
        }
        return static_cast<long>(u16() / 2) - 0x4000;
    }
};

} // namespace

bool HlpTestReader::open(Bytes bytes) {
    bytes_ = std::move(bytes);
    files_.clear();
    if (bytes_.size() < 16 || U32(&bytes_[0]) != 0x00035F3F) {
        error_ = "bad magic";
        return false;
    }
    if (U32(&bytes_[12]) != bytes_.size()) {
        error_ = "file size field does not match";
        return false;
    }
    const std::uint32_t dir = U32(&bytes_[4]);
    if (dir + 9 > bytes_.size()) {
        error_ = "directory outside the file";
        return false;
    }
    const std::uint32_t used = U32(&bytes_[dir + 4]);
    Bytes tree(bytes_.begin() + dir + 9, bytes_.begin() + dir + 9 + used);
    for (const Bytes& e : leafEntries(tree, [](const std::uint8_t* p) {
             return std::strlen(reinterpret_cast<const char*>(p)) + 1 + 4;
         })) {
        const std::string name(reinterpret_cast<const char*>(e.data()));
        const std::uint32_t at = U32(e.data() + name.size() + 1);
        if (at + 9 > bytes_.size() || at + 9 + U32(&bytes_[at + 4]) > bytes_.size() ||
            U32(&bytes_[at]) != U32(&bytes_[at + 4]) + 9) {
            error_ = "bad file header of " + name;
            return false;
        }
        files_[name] = {at + 9, U32(&bytes_[at + 4])};
    }
    return true;
}

std::vector<std::string> HlpTestReader::fileNames() const {
    std::vector<std::string> names;
    for (const auto& [name, where] : files_)
        names.push_back(name);
    return names;
}

std::optional<Bytes> HlpTestReader::file(const std::string& name) const {
    auto it = files_.find(name);
    if (it == files_.end())
        return std::nullopt;
    return Bytes(bytes_.begin() + it->second.first,
                 bytes_.begin() + it->second.first + it->second.second);
}

TreeHeader HlpTestReader::treeHeader(const Bytes& t) const {
    TreeHeader h;
    if (t.size() < 38)
        return h;
    h.magic = U16(&t[0]);
    h.flags = U16(&t[2]);
    h.pageSize = U16(&t[4]);
    h.structure = std::string(reinterpret_cast<const char*>(&t[6]),
                              strnlen(reinterpret_cast<const char*>(&t[6]), 16));
    h.rootPage = U16(&t[26]);
    h.totalPages = U16(&t[30]);
    h.levels = U16(&t[32]);
    h.entries = U32(&t[34]);
    return h;
}

std::vector<Bytes> HlpTestReader::leafEntries(const Bytes& t,
                                              std::size_t (*entrySize)(const std::uint8_t*)) const {
    std::vector<Bytes> out;
    const TreeHeader h = treeHeader(t);
    if (h.magic != 0x293B || h.pageSize == 0 ||
        38 + std::size_t{h.totalPages} * h.pageSize > t.size())
        return out;
    auto page = [&](unsigned n) { return &t[38 + std::size_t{n} * h.pageSize]; };
    unsigned current = h.rootPage;
    for (int level = 1; level < h.levels; ++level)
        current = U16(page(current) + 4);
    for (int guard = 0; current != 0xFFFF && guard <= h.totalPages; ++guard) {
        const std::uint8_t* p = page(current);
        const unsigned count = U16(p + 2);
        const std::uint8_t* e = p + 8;
        for (unsigned i = 0; i < count; ++i) {
            const std::size_t n = entrySize(e);
            out.emplace_back(e, e + n);
            e += n;
        }
        current = U16(p + 6);
    }
    return out;
}

std::optional<Bytes> HlpTestReader::findLong(const Bytes& t, std::int32_t key,
                                             std::size_t leafSize) const {
    const TreeHeader h = treeHeader(t);
    auto page = [&](unsigned n) { return &t[38 + std::size_t{n} * h.pageSize]; };
    unsigned current = h.rootPage;
    for (int level = 1; level < h.levels; ++level) {
        const std::uint8_t* p = page(current);
        const unsigned count = U16(p + 2);
        current = U16(p + 4);
        const std::uint8_t* e = p + 6;
        for (unsigned i = 0; i < count; ++i, e += 6) {
            if (static_cast<std::int32_t>(U32(e)) > key)
                break;
            current = U16(e + 4);
        }
    }
    const std::uint8_t* p = page(current);
    const std::uint8_t* e = p + 8;
    for (unsigned i = 0; i < U16(p + 2); ++i, e += leafSize)
        if (static_cast<std::int32_t>(U32(e)) == key)
            return Bytes(e, e + leafSize);
    return std::nullopt;
}

std::optional<Bytes> HlpTestReader::findString(const Bytes& t, const std::string& key,
                                               std::size_t (*entrySize)(const std::uint8_t*),
                                               bool (*less)(const std::string&,
                                                            const std::string&)) const {
    const TreeHeader h = treeHeader(t);
    auto page = [&](unsigned n) { return &t[38 + std::size_t{n} * h.pageSize]; };
    unsigned current = h.rootPage;
    for (int level = 1; level < h.levels; ++level) {
        const std::uint8_t* p = page(current);
        const unsigned count = U16(p + 2);
        current = U16(p + 4);
        const std::uint8_t* e = p + 6;
        for (unsigned i = 0; i < count; ++i) {
            const std::string k(reinterpret_cast<const char*>(e));
            if (less(key, k))
                break;
            current = U16(e + k.size() + 1);
            e += k.size() + 3;
        }
    }
    const std::uint8_t* p = page(current);
    const std::uint8_t* e = p + 8;
    for (unsigned i = 0; i < U16(p + 2); ++i) {
        const std::size_t n = entrySize(e);
        if (key == reinterpret_cast<const char*>(e))
            return Bytes(e, e + n);
        e += n;
    }
    return std::nullopt;
}

std::map<int, std::vector<Bytes>> HlpTestReader::systemRecords() const {
    std::map<int, std::vector<Bytes>> records;
    auto sys = file("|SYSTEM");
    if (!sys || sys->size() < 12)
        return records;
    std::size_t at = 12;
    while (at + 4 <= sys->size()) {
        const unsigned type = U16(&(*sys)[at]), size = U16(&(*sys)[at + 2]);
        if (at + 4 + size > sys->size())
            break;
        records[static_cast<int>(type)].emplace_back(sys->begin() + static_cast<long>(at + 4),
                                                     sys->begin() +
                                                         static_cast<long>(at + 4 + size));
        at += 4 + size;
    }
    return records;
}

std::uint16_t HlpTestReader::systemMinor() const {
    auto sys = file("|SYSTEM");
    return sys && sys->size() >= 12 ? U16(&(*sys)[2]) : 0;
}

std::uint16_t HlpTestReader::systemFlags() const {
    auto sys = file("|SYSTEM");
    return sys && sys->size() >= 12 ? U16(&(*sys)[10]) : 0;
}

bool HlpTestReader::readTopics(std::vector<TopicEntry>& topics) {
    topics.clear();
    auto topicFile = file("|TOPIC");
    if (!topicFile) {
        error_ = "no |TOPIC";
        return false;
    }
    const bool compressed = systemFlags() == 4;
    const Bytes& raw = *topicFile;
    if (raw.size() % kBlock != 0) {
        error_ = "|TOPIC is not made of whole blocks";
        return false;
    }
    blocks_ = raw.size() / kBlock;
    Bytes stream;
    std::vector<std::size_t> starts;
    maxDecoded_ = 0;
    for (std::size_t b = 0; b < blocks_; ++b) {
        const std::uint8_t* data = &raw[b * kBlock + kBlockHeader];
        starts.push_back(stream.size());
        Bytes decoded = compressed ? Expand(data, data + kBlock - kBlockHeader, kSlot)
                                   : Bytes(data, data + kBlock - kBlockHeader);
        maxDecoded_ = std::max(maxDecoded_, decoded.size());
        stream.insert(stream.end(), decoded.begin(), decoded.end());
    }
    auto offsetOf = [&](std::uint32_t pos, std::size_t& block) -> std::optional<std::size_t> {
        if (pos < kBlockHeader)
            return std::nullopt;
        block = (pos - kBlockHeader) / kSlot;
        const std::size_t within = (pos - kBlockHeader) % kSlot;
        if (block >= starts.size())
            return std::nullopt;
        const std::size_t end = block + 1 < starts.size() ? starts[block + 1] : stream.size();
        if (starts[block] + within >= end && !(block + 1 == starts.size()))
            return std::nullopt;
        return starts[block] + within;
    };

    std::uint32_t pos = kBlockHeader, previous = kNone;
    std::size_t lastBlock = 0;
    std::uint32_t characters = 0;
    for (std::size_t guard = 0; pos != kNone; ++guard) {
        std::size_t block = 0;
        auto at = offsetOf(pos, block);
        if (!at || *at + 21 > stream.size() || guard > 10000000) {
            error_ = "record position outside the topic data";
            return false;
        }
        if (guard == 0 || block != lastBlock)
            characters = 0;
        lastBlock = block;
        const std::uint8_t* r = &stream[*at];
        const std::uint32_t size = U32(r), len2 = U32(r + 4), prev = U32(r + 8), next = U32(r + 12),
                            len1 = U32(r + 16);
        const unsigned type = r[20];
        if (prev != previous || len1 < 21 || len1 > size || *at + size > stream.size() ||
            size - len1 != len2) {
            error_ = "inconsistent record at position " + std::to_string(pos);
            return false;
        }
        Cursor c{r + 21, r + len1};
        const std::uint8_t* text = r + len1;
        const std::uint8_t* textEnd = r + size;
        if (type == 0x02) {
            TopicEntry t;
            t.position = pos;
            t.offset = static_cast<std::uint32_t>(block) * 0x8000 + characters;
            c.u32();
            t.browseBack = c.u32();
            t.browseForward = c.u32();
            t.number = c.u32();
            t.nonScroll = c.u32();
            t.scroll = c.u32();
            t.nextTopic = c.u32();
            const std::string all(reinterpret_cast<const char*>(text), len2);
            std::size_t from = 0;
            bool first = true;
            while (from <= all.size()) {
                std::size_t nul = all.find('\0', from);
                if (nul == std::string::npos)
                    nul = all.size();
                if (first)
                    t.title = all.substr(from, nul - from);
                else
                    t.macros.push_back(all.substr(from, nul - from));
                first = false;
                from = nul + 1;
            }
            if (!(next == kNone && len2 == 0))
                topics.push_back(std::move(t));
        } else if (type == 0x20) {
            if (topics.empty()) {
                error_ = "text before the first topic";
                return false;
            }
            TextRecord tr;
            tr.position = pos;
            tr.linkData2Size = len2;
            c.clong();
            tr.declaredLength = static_cast<std::uint16_t>(c.cushort());
            c.u8();
            c.u8();
            c.u16();
            const unsigned bits = c.u16();
            tr.paragraphBits = bits;
            if (bits & 0x0001)
                c.clong();
            for (unsigned bit = 0x0002; bit <= 0x0040; bit <<= 1)
                if (bits & bit) {
                    const int v = c.cshort();
                    if (bit == 0x0010)
                        tr.leftIndent = v;
                }
            if (bits & 0x0100) {
                c.u8();
                c.u16();
            }
            if (bits & 0x0200) {
                const int n = c.cshort();
                for (int i = 0; i < n; ++i) {
                    const int stop = c.cushort();
                    if (stop & 0x4000)
                        c.cushort();
                    tr.tabStops.push_back(stop & 0x3FFF);
                }
            }
            Hotspot* open = nullptr;
            bool ended = false;
            while (c.ok && !ended) {
                const std::uint8_t* nul = static_cast<const std::uint8_t*>(
                    std::memchr(text, 0, static_cast<std::size_t>(textEnd - text)));
                if (!nul) {
                    error_ = "text without its NUL";
                    return false;
                }
                const std::string piece(reinterpret_cast<const char*>(text),
                                        reinterpret_cast<const char*>(nul));
                tr.text += piece;
                if (open)
                    open->text += piece;
                text = nul + 1;
                const unsigned cmd = c.u8();
                switch (cmd) {
                case 0xFF:
                    ended = true;
                    break;
                case 0x80:
                    tr.fonts.push_back(static_cast<std::uint16_t>(c.u16()));
                    break;
                case 0x81:
                    tr.text += '\n';
                    break;
                case 0x82:
                    tr.text += '\r';
                    break;
                case 0x83:
                    tr.text += '\t';
                    break;
                case 0x8B:
                    tr.text += ' ';
                    break;
                case 0x89:
                    if (!open) {
                        error_ = "hot spot end without start";
                        return false;
                    }
                    open = nullptr;
                    break;
                case 0xE2:
                case 0xE3:
                    tr.hotspots.push_back({cmd == 0xE3, c.u32(), {}});
                    open = &tr.hotspots.back();
                    break;
                default:
                    error_ = "unknown formatting command " + std::to_string(cmd);
                    return false;
                }
            }
            if (!c.ok || text != textEnd) {
                error_ = "formatting and text do not match up";
                return false;
            }
            characters += len2;
            topics.back().texts.push_back(std::move(tr));
        } else {
            error_ = "unknown record type " + std::to_string(type);
            return false;
        }
        previous = pos;
        pos = next;
    }
    return true;
}

} // namespace lfb::hc::test
