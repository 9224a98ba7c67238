#pragma once
// Bounds-checked little-endian reading of help-file structures. Every read past the end of
// the data throws FormatError; the reader's entry point catches it and reports the file as
// damaged, so no structure is ever read outside its bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace lfb::help {

using Bytes = std::span<const std::uint8_t>;

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ByteReader {
public:
    explicit ByteReader(Bytes data, std::size_t pos = 0) : data_(data) { seek(pos); }

    std::size_t pos() const { return pos_; }
    std::size_t size() const { return data_.size(); }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ == data_.size(); }

    void seek(std::size_t pos) {
        if (pos > data_.size())
            throw FormatError("position outside the data");
        pos_ = pos;
    }
    void skip(std::size_t n) {
        need(n);
        pos_ += n;
    }

    std::uint8_t u8() {
        need(1);
        return data_[pos_++];
    }
    std::uint16_t u16() {
        need(2);
        const auto v = static_cast<std::uint16_t>(data_[pos_] | data_[pos_ + 1] << 8);
        pos_ += 2;
        return v;
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32() {
        const std::uint32_t low = u16();
        return low | static_cast<std::uint32_t>(u16()) << 16;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }

    Bytes bytes(std::size_t n) {
        need(n);
        Bytes part = data_.subspan(pos_, n);
        pos_ += n;
        return part;
    }

    // A NUL-terminated string; the terminator must lie inside the data.
    std::string cstring() {
        std::size_t end = pos_;
        while (end < data_.size() && data_[end] != 0)
            ++end;
        if (end == data_.size())
            throw FormatError("unterminated string");
        std::string s(reinterpret_cast<const char*>(data_.data()) + pos_, end - pos_);
        pos_ = end + 1;
        return s;
    }

    // A string in a fixed field of `width` bytes, ending at the first NUL or the field's end.
    std::string fixedString(std::size_t width) {
        Bytes field = bytes(width);
        std::size_t len = 0;
        while (len < field.size() && field[len] != 0)
            ++len;
        return std::string(reinterpret_cast<const char*>(field.data()), len);
    }

    // The packed numbers of topic records: the low bit of the first byte (or word) tells
    // whether the value takes one unit or two.
    std::uint16_t packedU16() {
        if ((peek() & 1) == 0)
            return static_cast<std::uint16_t>(u8() >> 1);
        return static_cast<std::uint16_t>(u16() >> 1);
    }
    std::int16_t packedI16() {
        if ((peek() & 1) == 0)
            return static_cast<std::int16_t>((u8() >> 1) - 0x40);
        return static_cast<std::int16_t>((u16() >> 1) - 0x4000);
    }
    std::uint32_t packedU32() {
        if ((peek() & 1) == 0)
            return static_cast<std::uint32_t>(u16() >> 1);
        return u32() >> 1;
    }
    std::int32_t packedI32() {
        if ((peek() & 1) == 0)
            return static_cast<std::int32_t>(u16() >> 1) - 0x4000;
        return static_cast<std::int32_t>(u32() >> 1) - 0x40000000;
    }

private:
    std::uint8_t peek() const {
        need(1);
        return data_[pos_];
    }
    void need(std::size_t n) const {
        if (n > data_.size() - pos_)
            throw FormatError("unexpected end of data");
    }

    Bytes data_;
    std::size_t pos_ = 0;
};

} // namespace lfb::help
