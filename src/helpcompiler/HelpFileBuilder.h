#pragma once
// The container of a help file: a 16-byte header, the internal files each behind a 9-byte
// file header, and the internal directory, a B+ tree from file name to file offset.
#include "helpcompiler/ByteBuffer.h"
#include "helpcompiler/TopicSpill.h"
#include "helpfile/WinHelpFormat.h"

#include <functional>
#include <map>
#include <string>

namespace lfb::hc {

class HelpFileBuilder {
public:
    void add(std::string_view name, Bytes data);
    // A file of `size` bytes that `write` gives when the help file is written (false: failed).
    void add(std::string_view name, std::uint64_t size,
             std::function<bool(ByteSink&)> write);
    // The whole help file to `out`, the files in directory order; false when a file's `write`
    // failed.
    bool write(ByteSink& out) const;

private:
    struct File {
        Bytes data;
        std::uint64_t size = 0;
        std::function<bool(ByteSink&)> write; // when the data is not held here
    };
    std::map<std::string, File, std::less<>> files_; // in directory order (byte order)
};

} // namespace lfb::hc
