#pragma once
// Phrase compression: |Phrases holds a table of common phrases; topic text then stores a
// two-byte code (first byte 1 to 15) in place of each phrase, optionally followed by a blank.
#include "helpfile/ByteReader.h"

#include <string>
#include <vector>

namespace lfb::help {

class PhraseTable {
public:
    // Reads a |Phrases file. `lz77` tells the layout: files since 3.1 carry the expanded
    // size and LZ77-pack the phrase text; 3.0 files store it as it is.
    static PhraseTable read(Bytes phrasesFile, bool lz77);

    std::size_t size() const { return phrases_.size(); }
    const std::string& phrase(std::size_t index) const { return phrases_.at(index); }

    // Expands phrase-compressed `packed` text into at most `limit` bytes.
    std::string expand(Bytes packed, std::size_t limit) const;

private:
    std::vector<std::string> phrases_;
};

} // namespace lfb::help
