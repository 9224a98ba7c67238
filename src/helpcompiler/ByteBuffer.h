#pragma once
// A growable byte buffer with the little-endian writers the help file format needs.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lfb::hc {

using Bytes = std::vector<std::uint8_t>;

class ByteBuffer {
public:
    void u8(unsigned v) { data_.push_back(static_cast<std::uint8_t>(v)); }
    void u16(unsigned v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        data_.insert(data_.end(), b, b + n);
    }
    void bytes(const Bytes& b) { data_.insert(data_.end(), b.begin(), b.end()); }
    // The text followed by a NUL.
    void stringz(std::string_view s) {
        bytes(s.data(), s.size());
        u8(0);
    }
    void zeros(std::size_t n) { data_.insert(data_.end(), n, 0); }

    // Overwrites four bytes at `at` (which must already exist).
    void patchU32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void patchU16(std::size_t at, unsigned v) {
        data_[at] = static_cast<std::uint8_t>(v & 0xFF);
        data_[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    }

    void clear() { data_.clear(); } // keeps the memory for what comes next
    std::size_t size() const { return data_.size(); }
    const Bytes& data() const { return data_; }
    Bytes& data() { return data_; }
    Bytes take() { return std::move(data_); }

private:
    Bytes data_;
};

inline std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace lfb::hc
