#pragma once
// Topic names and the record of one topic. Names compare, order and hash with only the ASCII
// letters a-z folded to capitals; every other byte (128-255 included) counts as it is.
#include <cstdint>
#include <string>
#include <string_view>

namespace lfb {

inline constexpr char FoldCase(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

class JString {
public:
    static constexpr int kClassNumber = 257;
    static constexpr const char* kClassName = "JString";

    JString() = default;
    explicit JString(const char* text) : text_(text ? text : "") {}
    explicit JString(std::string text) : text_(std::move(text)) {}

    // Bytes of the text including its terminator, so an empty text has length 1.
    std::uint16_t len() const { return static_cast<std::uint16_t>(text_.size() + 1); }
    const std::string& text() const { return text_; }
    const char* c_str() const { return text_.c_str(); }

    // Rotate-left-by-one over the folded bytes, the terminator included.
    std::uint16_t hash() const;
    friend bool operator==(const JString& a, const JString& b);
    friend bool operator<(const JString& a, const JString& b);

private:
    std::string text_;
};

bool EqualNames(std::string_view a, std::string_view b);
bool NameLess(std::string_view a, std::string_view b);
std::uint16_t NameHash(std::string_view name);

// A topic's editor settings as the notebook file keeps them: any value but 0 is on.
struct TopicFlags {
    std::uint16_t wordWrap = 0;
    std::uint16_t autoIndent = 1;
    friend bool operator==(const TopicFlags&, const TopicFlags&) = default;
};

// The record of one topic: its work file and its editor settings.
struct TFileSpec {
    static constexpr int kClassNumber = 256;
    static constexpr const char* kClassName = "TFileSpec";

    std::string workPath;
    TopicFlags flags;
    std::uint16_t helpNumber = 0; // set during help generation only; never stored
    // Until the topic first needs a work file (`storedText`), its text is the record at
    // `textOffset` in the notebook file it was read from. `inStoredFile`: that file has a
    // record of this name (the work file, once made, holds what the record held).
    bool storedText = false;
    bool inStoredFile = false;
    std::uint16_t textLength = 0;
    std::uint64_t textOffset = 0;
};

// A 64-bit hash of the folded bytes, equal for equal names.
std::size_t FoldedNameHash(std::string_view name);

// The dictionaries spread their names by FoldedNameHash rather than by the 16-bit JString
// hash: that one gives only a few hundred distinct values for ten thousand names that differ
// in a number, so every lookup would walk long chains.
struct JStringHash {
    std::size_t operator()(const JString& s) const { return FoldedNameHash(s.text()); }
};

} // namespace lfb
