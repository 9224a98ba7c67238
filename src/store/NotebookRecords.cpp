#include "store/NotebookRecords.h"

#include "messages/Messages.h"
#include "store/NotebookFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lfb {

namespace {

constexpr int kMsgOldVersion = 74;
constexpr int kMsgNotRecognized = 75;
constexpr int kMsgCorrupted = 76;
constexpr int kMsgDuplicateTopic = 77;
constexpr const char* kQuestionTitle = "LeafBooks";
constexpr std::size_t kReadBufferSize = 256 * 1024;
static_assert(kReadBufferSize >= kMaxTopicTextLength, "a text is seen whole in the buffer");

bool IsOldVersion(std::uint16_t version) {
    return version == kNotebookVersion9043 || version == kNotebookVersion9044;
}

} // namespace

NotebookRecordReader::NotebookRecordReader() = default;
NotebookRecordReader::~NotebookRecordReader() = default;

bool NotebookRecordReader::Open(const std::string& path, QWidget* owner, NotebookReadOptions options) {
    path_ = path;
    // Only a regular file is read, so that a pipe or a device can neither block the program
    // nor feed it without end.
    fd_ = OpenRegularFile(path);
    if (!fd_) {
        const int error = errno;
        BusyPause pause;
        ShowSystemError(error, LoadMessage(msg::OpenError), kNotebookFileKind, ShownPath(path));
        return false;
    }
    struct stat st;
    const bool sized = ::fstat(fd_.get(), &st) == 0;
    fileSize_ = sized ? static_cast<std::uint64_t>(st.st_size) : 0;
    wholeFile_ = options.wholeFile;
    if (wholeFile_ ? !readWholeFile() : !(buf_ = Allocate(kReadBufferSize))) {
        const int error = errno;
        BusyPause pause;
        ShowSystemError(error, LoadMessage(msg::OpenError), kNotebookFileKind, ShownPath(path));
        return false;
    }
    readWord(version_);
    if (IsOldVersion(version_) && !options.olderWithoutAsking) {
        BusyPause pause;
        return AskYesNoCancel(owner, kQuestionTitle, LoadMessage(kMsgOldVersion)) == Answer::Yes;
    }
    if (!IsKnownNotebookVersion(version_)) {
        BusyPause pause;
        ShowError(LoadMessage(kMsgNotRecognized), ShownPath(path));
        return false;
    }
    return true;
}

bool NotebookRecordReader::HasSettings() const {
    return StoresWordWrap(version_);
}

TextEncoding NotebookRecordReader::Encoding() const {
    return NotebookEncodingOf(version_);
}

NotebookRecordReader::Next NotebookRecordReader::ReadName(std::string& name) {
    std::uint16_t nameLength = 0;
    if (!readWord(nameLength) || nameLength == 0)
        return Next::End;
    name.resize(nameLength);
    // A NUL cannot be part of a name: the name would end early, and an empty one would be
    // written back as the end of the data, losing every topic after it.
    if (nameLength > kMaxTopicNameLength || read(name.data(), nameLength) != nameLength ||
        std::memchr(name.data(), '\0', nameLength)) {
        reportDamaged();
        return Next::Failed;
    }
    return Next::Record;
}

bool NotebookRecordReader::ReadBody(NotebookRecordBody& body, std::string_view* text) {
    // Settings cut off by the end of the file keep their defaults.
    body.flags = TopicFlags{};
    if (HasSettings()) {
        readWord(body.flags.wordWrap);
        if (StoresAutoIndent(version_))
            readWord(body.flags.autoIndent);
    }
    body.textLength = 0;
    readWord(body.textLength);
    body.textOffset = bufferStart_ + pos_;
    const bool whole =
        body.textLength <= kMaxTopicTextLength &&
        (text ? view(body.textLength, *text) : skip(body.textLength));
    if (!whole)
        reportDamaged();
    return whole;
}

void NotebookRecordReader::ReportDuplicate() const {
    BusyPause pause;
    ShowError(LoadMessage(kMsgDuplicateTopic), ShownPath(path_));
}

void NotebookRecordReader::reportDamaged() const {
    BusyPause pause;
    ShowError(LoadMessage(kMsgCorrupted), ShownPath(path_));
}

void NotebookRecordReader::Free::operator()(char* p) const {
    std::free(p);
}

// Room for `size` bytes. A large buffer is asked for in huge pages: filling it then costs a
// few page faults instead of one every 4 KB, which otherwise cost as much as the reading.
std::unique_ptr<char[], NotebookRecordReader::Free> NotebookRecordReader::Allocate(std::size_t size) {
    constexpr std::size_t kHugePage = 2 * 1024 * 1024;
    if (size < kHugePage)
        return std::unique_ptr<char[], Free>(static_cast<char*>(std::malloc(std::max<std::size_t>(size, 1))));
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    char* p = static_cast<char*>(std::aligned_alloc(kHugePage, rounded));
    if (p)
        ::madvise(p, rounded, MADV_HUGEPAGE);
    return std::unique_ptr<char[], Free>(p);
}

// The file as its size was when it was opened, in one buffer; nothing more is read after it.
bool NotebookRecordReader::readWholeFile() {
    buf_ = Allocate(static_cast<std::size_t>(fileSize_));
    if (!buf_) {
        errno = ENOMEM;
        return false;
    }
    const ssize_t n = ReadUpTo(fd_.get(), buf_.get(), static_cast<std::size_t>(fileSize_));
    if (n < 0)
        return false;
    end_ = static_cast<std::size_t>(n);
    return true;
}

bool NotebookRecordReader::fill() {
    if (wholeFile_)
        return false;
    bufferStart_ += end_;
    pos_ = end_ = 0;
    const ssize_t n = ReadSome(fd_.get(), buf_.get(), kReadBufferSize);
    if (n <= 0)
        return false;
    end_ = static_cast<std::size_t>(n);
    return true;
}

std::size_t NotebookRecordReader::read(char* out, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        if (pos_ == end_ && !fill())
            break;
        const std::size_t span = std::min(n - got, end_ - pos_);
        std::memcpy(out + got, buf_.get() + pos_, span);
        pos_ += span;
        got += span;
    }
    return got;
}

bool NotebookRecordReader::readWord(std::uint16_t& word) {
    unsigned char b[2];
    if (read(reinterpret_cast<char*>(b), 2) != 2)
        return false;
    word = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
}

// Passes over `n` bytes: within the buffer, or by moving the file position past them. False
// when the file ends before them.
bool NotebookRecordReader::skip(std::size_t n) {
    if (n <= end_ - pos_) {
        pos_ += n;
        return true;
    }
    if (wholeFile_)
        return false;
    const std::uint64_t target = bufferStart_ + pos_ + n;
    if (target > fileSize_ || ::lseek(fd_.get(), static_cast<off_t>(target), SEEK_SET) < 0)
        return false;
    bufferStart_ = target;
    pos_ = end_ = 0;
    return true;
}

// The next `n` bytes (at most the buffer's size) where they lie in the buffer: the bytes not
// read yet move to its start and more are read behind them when they are not all there.
// False when the file ends before them.
bool NotebookRecordReader::view(std::size_t n, std::string_view& bytes) {
    if (end_ - pos_ < n) {
        if (wholeFile_)
            return false;
        std::memmove(buf_.get(), buf_.get() + pos_, end_ - pos_);
        bufferStart_ += pos_;
        end_ -= pos_;
        pos_ = 0;
        while (end_ < n) {
            const ssize_t got = ReadSome(fd_.get(), buf_.get() + end_, kReadBufferSize - end_);
            if (got <= 0)
                return false;
            end_ += static_cast<std::size_t>(got);
        }
    }
    bytes = std::string_view(buf_.get() + pos_, n);
    pos_ += n;
    return true;
}

namespace {

char* PutWord(char* out, std::size_t value) {
    out[0] = static_cast<char>(value & 0xff);
    out[1] = static_cast<char>((value >> 8) & 0xff);
    return out + 2;
}

} // namespace

std::string_view NotebookFileStart(TextEncoding encoding) {
    static const char kWindows1252[2] = {static_cast<char>(kNotebookVersion & 0xff),
                                         static_cast<char>(kNotebookVersion >> 8)};
    static const char kUtf8[2] = {static_cast<char>(kNotebookVersionUtf8 & 0xff),
                                  static_cast<char>(kNotebookVersionUtf8 >> 8)};
    return {encoding == TextEncoding::Utf8 ? kUtf8 : kWindows1252, 2};
}

NotebookRecordHead::NotebookRecordHead(std::string_view name, TopicFlags flags,
                                       std::size_t textLength) {
    const std::size_t nameLength = std::min(name.size(), kMaxTopicNameLength);
    char* out = PutWord(bytes_, nameLength);
    std::memcpy(out, name.data(), nameLength);
    out = PutWord(out + nameLength, flags.wordWrap);
    out = PutWord(out, flags.autoIndent);
    out = PutWord(out, textLength);
    size_ = static_cast<std::size_t>(out - bytes_);
}

} // namespace lfb
