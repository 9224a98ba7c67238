#pragma once
// Phrase compression. Classic files keep a table of phrases in |Phrases and store a two-byte
// code (first byte 1 to 15) for each phrase in topic text, optionally followed by a blank.
// Later compilers use Hall compression: phrase lengths bit-packed in |PhrIndex, the phrases
// in |PhrImage, and topic text made of one-byte codes for phrases, literal runs and runs of
// blanks or NULs.
#include "helpfile/ByteReader.h"

#include <string>
#include <vector>

namespace lfb::help {

class PhraseTable {
public:
    // Reads a |Phrases file. `lz77` tells the layout: files since 3.1 carry the expanded
    // size and LZ77-pack the phrase text; 3.0 files store it as it is.
    static PhraseTable read(Bytes phrasesFile, bool lz77);
    // Reads the |PhrIndex and |PhrImage files of Hall compression.
    static PhraseTable readHall(Bytes phraseIndex, Bytes phraseImage);

    std::size_t size() const { return phrases_.size(); }
    const std::string& phrase(std::size_t index) const { return phrases_.at(index); }

    // Expands compressed `packed` text into at most `limit` bytes.
    std::string expand(Bytes packed, std::size_t limit) const;

private:
    std::string expandClassic(Bytes packed, std::size_t limit) const;
    std::string expandHall(Bytes packed, std::size_t limit) const;
    void append(std::string& out, std::size_t index) const;

    std::vector<std::string> phrases_;
    bool hall_ = false;
};

} // namespace lfb::help
