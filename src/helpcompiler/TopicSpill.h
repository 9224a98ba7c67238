#pragma once
// Where the |TOPIC blocks wait until the help file is written: the index files that come
// before |TOPIC in the help file are known only once every topic has been read. In memory for a
// document held in memory anyway, else in a file without a name in the help file's folder.
// Bytes already written can still be changed by patches, applied as the blocks are copied out.
#include "helpcompiler/ByteBuffer.h"
#include "fileio/PosixFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lfb::hc {

// Takes the bytes of a file being written, in order.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(const std::uint8_t* data, std::size_t size) = 0;
};

class BytesSink final : public ByteSink {
public:
    explicit BytesSink(Bytes& out) : out_(out) {}
    void write(const std::uint8_t* data, std::size_t size) override {
        out_.insert(out_.end(), data, data + size);
    }

private:
    Bytes& out_;
};

class TopicSpill {
public:
    TopicSpill() = default; // in memory
    // In a file without a name in `folder`; false (errno set) when none can be made there.
    bool openFileIn(const std::string& folder);

    void write(const std::uint8_t* data, std::size_t size);
    // Byte `offset` (already written) becomes `value` when the bytes are copied out.
    void patch(std::uint64_t offset, std::uint8_t value) { patches_.push_back(offset << 8 | value); }
    std::uint64_t size() const { return size_; }
    // Everything written, patched, to `out`; false when the file could not be written or
    // read back.
    bool copyTo(ByteSink& out);

private:
    bool flushBuffer();

    FileDescriptor file_;
    Bytes buffer_; // the whole content in memory, or what waits to be written to the file
    std::uint64_t size_ = 0;
    bool failed_ = false;
    std::vector<std::uint64_t> patches_; // offset << 8 | value
};

} // namespace lfb::hc
