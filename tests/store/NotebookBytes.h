#pragma once
// Builds notebook files byte by byte, for tests that need exact or malformed contents.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lfb::test {

class NotebookBytes {
public:
    explicit NotebookBytes(std::uint16_t version) { word(version); }
    NotebookBytes& word(std::uint32_t w) {
        bytes_.push_back(static_cast<char>(w & 0xff));
        bytes_.push_back(static_cast<char>((w >> 8) & 0xff));
        return *this;
    }
    NotebookBytes& raw(const std::string& s) {
        bytes_ += s;
        return *this;
    }
    NotebookBytes& name(const std::string& n) {
        return word(static_cast<std::uint32_t>(n.size())).raw(n);
    }
    // A 9045 record.
    NotebookBytes& topic(const std::string& n, int wordWrap, int autoIndent,
                         const std::string& text) {
        return name(n)
            .word(wordWrap)
            .word(autoIndent)
            .word(static_cast<std::uint32_t>(text.size()))
            .raw(text);
    }
    const std::string& str() const { return bytes_; }

private:
    std::string bytes_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace lfb::test
