#include "store/NotebookFileTexts.h"

#include "fileio/TextFile.h"
#include "messages/Messages.h"
#include "store/StoredNotebook.h"
#include "store/WorkArea.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace lfb {

namespace {
constexpr std::size_t kWindowSize = 1024 * 1024; // far more than the longest text
} // namespace

NotebookFileTexts::NotebookFileTexts(Notebook& book, FileDescriptor fd, std::string path)
    : book_(book), fd_(std::move(fd)), path_(std::move(path)), window_(new char[kWindowSize]) {}

bool NotebookFileTexts::fillWindow(std::uint64_t offset, std::size_t needed) {
    windowStart_ = offset;
    windowLength_ = 0;
    while (windowLength_ < needed) {
        const ssize_t n = ::pread(fd_.get(), window_.get() + windowLength_,
                                  kWindowSize - windowLength_,
                                  static_cast<off_t>(offset + windowLength_));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The file was cut short by another program since it was read through.
            if (n == 0)
                errno = EIO;
            return false;
        }
        windowLength_ += static_cast<std::size_t>(n);
    }
    return true;
}

bool NotebookFileTexts::ReadRecord(const TFileSpec& spec, std::string_view& bytes) {
    const std::uint64_t at = spec.textOffset;
    const std::size_t length = spec.textLength;
    const bool inWindow = at >= windowStart_ && at + length <= windowStart_ + windowLength_;
    if (!inWindow && !fillWindow(at, length)) {
        const int error = errno;
        windowLength_ = 0;
        BusyPause pause;
        ShowSystemError(error, LoadMessage(msg::UnableToRead), ShownPath(path_));
        return false;
    }
    bytes = std::string_view(window_.get() + (at - windowStart_), length);
    return true;
}

std::optional<std::string> NotebookFileTexts::MakeWorkFile(std::string_view record) {
    const std::string path = NextWorkFileName(book_);
    const std::string bytes = WorkFileBytes(record);
    TextWriter work;
    if (!work.createExclusive(path)) {
        const int error = errno;
        BusyPause pause;
        ShowSystemError(error, LoadMessage(msg::CannotCreateTemp));
        return std::nullopt;
    }
    work.writeBinary(bytes.data(), bytes.size());
    if (!work.close()) {
        const int error = errno;
        ::unlink(path.c_str());
        BusyPause pause;
        ShowSystemError(error, LoadMessage(msg::WriteError), LoadMessage(msg::KindTemporary),
                        ShownPath(path));
        return std::nullopt;
    }
    return path;
}

} // namespace lfb
