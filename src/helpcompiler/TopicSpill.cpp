#include "helpcompiler/TopicSpill.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace lfb::hc {
namespace {

constexpr std::size_t kFileBuffer = std::size_t{256} << 10;

// A file nobody can open by name, removed by the system when it is closed.
FileDescriptor AnonymousFileIn(const std::string& folder) {
    FileDescriptor fd = OpenFile(folder, O_TMPFILE | O_RDWR, 0600);
    if (fd || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    std::string name = folder + "/.lfbhc-XXXXXX";
    FileDescriptor named(::mkostemp(name.data(), O_CLOEXEC));
    if (named)
        ::unlink(name.c_str());
    return named;
}

} // namespace

bool TopicSpill::openFileIn(const std::string& folder) {
    file_ = AnonymousFileIn(folder.empty() ? std::string(".") : folder);
    buffer_.reserve(kFileBuffer);
    return file_.valid();
}

void TopicSpill::write(const std::uint8_t* data, std::size_t size) {
    buffer_.insert(buffer_.end(), data, data + size);
    size_ += size;
    if (file_ && buffer_.size() >= kFileBuffer)
        flushBuffer();
}

bool TopicSpill::flushBuffer() {
    if (!failed_ && !WriteAll(file_.get(), buffer_.data(), buffer_.size()))
        failed_ = true;
    buffer_.clear();
    return !failed_;
}

bool TopicSpill::copyTo(ByteSink& out) {
    std::sort(patches_.begin(), patches_.end());
    auto patch = patches_.begin();
    auto apply = [&](Bytes& chunk, std::uint64_t at) {
        for (; patch != patches_.end() && (*patch >> 8) < at + chunk.size(); ++patch)
            chunk[static_cast<std::size_t>((*patch >> 8) - at)] = static_cast<std::uint8_t>(*patch);
    };
    if (!file_) {
        apply(buffer_, 0);
        out.write(buffer_.data(), buffer_.size());
        return true;
    }
    if (!flushBuffer() || ::lseek(file_.get(), 0, SEEK_SET) != 0)
        return false;
    Bytes chunk(kFileBuffer);
    for (std::uint64_t at = 0; at < size_;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kFileBuffer, size_ - at));
        chunk.resize(want);
        if (!ReadExactly(file_.get(), chunk.data(), want))
            return false;
        apply(chunk, at);
        out.write(chunk.data(), want);
        at += want;
    }
    return true;
}

} // namespace lfb::hc
