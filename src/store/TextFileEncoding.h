#pragma once
// The encoding of the text files that import reads and merge writes. By default they hold the
// notebook's own bytes, as the merge format always has; a UTF-8 text file is converted from
// and to the notebook's Windows-1252, and one that is not UTF-8 or holds a character
// Windows-1252 lacks is refused by the place where it does.
#include "platform/TextEncoding.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lfb {

enum class TextFileEncoding { AsStored, Utf8 };

// Decodes a UTF-8 text fed in blocks of any size, for a notebook in `notebook`: converted to
// Windows-1252, or for a UTF-8 notebook checked and kept as it is. A character cut by the end
// of a block waits for the next. A byte order mark at the very start is dropped.
class Utf8TextDecoder {
public:
    explicit Utf8TextDecoder(TextEncoding notebook = TextEncoding::Windows1252)
        : notebook_(notebook) {}

    // Appends the text as Windows-1252 to `out`; false at the first place that is not UTF-8
    // or holds a character Windows-1252 lacks (nothing of the block is appended then).
    bool feed(std::string_view bytes, std::string& out);
    // False when the text ended inside a character.
    bool finish();
    // What stopped the decoder, for a message about the file at `path`.
    std::string problem(const std::string& path) const;

private:
    void advance(std::string_view decoded);
    bool keep(std::string_view text, std::size_t whole, std::string& out);

    TextEncoding notebook_;
    std::string carry_;               // the start of a character the last block cut
    bool atStart_ = true;             // no byte seen yet: a byte order mark may come
    std::size_t line_ = 1;            // where the next byte is, counted from 1
    std::size_t column_ = 1;          // in characters
    std::optional<char32_t> lacking_; // the character Windows-1252 lacks, when that stopped it
    int badByte_ = -1;                // the byte that is not UTF-8, when that stopped it
};

// Reads the whole text file at `path` through the decoder; false (reported, naming the place)
// when it is not UTF-8 or cannot go into a notebook in `notebook`, or cannot be read.
bool CheckUtf8TextFile(const std::string& path, TextEncoding notebook);

} // namespace lfb
