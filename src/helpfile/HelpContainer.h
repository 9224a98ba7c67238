#pragma once
// The outer layer of a help file: a 16-byte header and an internal directory (a B+ tree of
// names and offsets) of internal files such as |SYSTEM and |TOPIC.
#include "helpfile/ByteReader.h"
#include "helpfile/WinHelpFormat.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lfb::help {

class HelpContainer {
public:
    // Reads the header and the directory of `file` (which must outlive the container).
    // Throws FormatError when they are damaged.
    explicit HelpContainer(Bytes file);

    // The bytes of internal file `name` (without its file header), or nothing when the
    // directory has no such file. Throws FormatError when the file lies outside the data.
    std::optional<Bytes> find(std::string_view name) const;

    const std::map<std::string, std::uint32_t, std::less<>>& directory() const {
        return directory_;
    }

private:
    Bytes internalFile(std::uint32_t offset) const;

    Bytes file_;
    std::map<std::string, std::uint32_t, std::less<>> directory_;
};

} // namespace lfb::help
