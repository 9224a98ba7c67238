/*
 * Turns files with CR LF line ends and an optional Ctrl-Z end mark into LF text, and LF text back
 * into CR LF files. The reader pulls blocks in through fill() and filters them in takeBuffered(),
 * while readInto() filters in the caller's memory. The writer gathers bytes in a buffer that
 * flush() or, for a long file, a second thread sends on. A failed write sticks in failed_, so
 * callers may write without checking and test the result of flush(), sync() or close().
 */
#include "fileio/TextFile.h"

#include "fileio/BackgroundWriter.h"
#include "fileio/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lfb {

TextReader::~TextReader() {
    close();
}

bool TextReader::open(const std::string& path) {
    fd_ = OpenRegularFile(path);
    pos_ = end_ = 0;
    ctrlZ_ = kNoCtrlZ;
    eof_ = failed_ = false;
    return fd_.valid();
}

void TextReader::close() {
    fd_.close();
}

// The callers here use up the buffer first, since the new block overwrites it. An error sets eof_
// too, so reading stops either way and failed_ tells the two apart.
bool TextReader::fill() {
    if (eof_ || !fd_)
        return false;
    const ssize_t n = ReadSome(fd_.get(), buf_, sizeof buf_);
    if (n <= 0) {
        failed_ = n < 0;
        eof_ = true;
        return false;
    }
    pos_ = 0;
    end_ = static_cast<std::size_t>(n);
    const void* z = std::memchr(buf_, kCtrlZ, end_);
    ctrlZ_ = z ? static_cast<std::size_t>(static_cast<const char*>(z) - buf_) : kNoCtrlZ;
    return true;
}

// Moves buffered text to `out`: the bytes up to a Ctrl-Z are text; the CRs among them are
// dropped, the runs between them copied whole. False at the Ctrl-Z: the text ends there.
bool TextReader::takeBuffered(char* out, std::size_t max, std::size_t& got) {
    const std::size_t usable = std::min(end_, ctrlZ_);
    // With "a\r\nb" buffered, the first pass copies the a and steps over the CR, the second copies
    // the LF and the b: got grows by 3, pos_ by 4.
    while (pos_ < usable && got < max) {
        const char* from = buf_ + pos_;
        const std::size_t span = std::min(usable - pos_, max - got);
        const void* cr = std::memchr(from, '\r', span);
        const std::size_t plain =
            cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - from) : span;
        std::memcpy(out + got, from, plain);
        got += plain;
        pos_ += cr ? plain + 1 : plain;
    }
    if (pos_ != ctrlZ_)
        return true;
    // With the buffer emptied the next read turns to fill(), which eof_ stops, so nothing after
    // the Ctrl-Z comes out.
    eof_ = true;
    pos_ = end_ = 0;
    return false;
}

std::size_t TextReader::read(char* out, std::size_t max) {
    std::size_t got = 0;
    while (got < max) {
        if (pos_ == end_ && !fill())
            break;
        if (!takeBuffered(out, max, got))
            break;
    }
    return got;
}

// Text left in buf_ goes out first to keep the file's order; the rest is read straight into `out`
// and filtered there. Bytes of `out` beyond the returned count may be overwritten as well.
std::size_t TextReader::readInto(char* out, std::size_t max) {
    std::size_t got = 0;
    if (pos_ < end_ && !takeBuffered(out, max, got))
        return got;
    while (got < max && !eof_ && fd_) {
        const ssize_t n = ReadSome(fd_.get(), out + got, max - got);
        if (n <= 0) {
            failed_ = n < 0;
            eof_ = true;
            break;
        }
        char* from = out + got;
        std::size_t size = static_cast<std::size_t>(n);
        if (const void* z = std::memchr(from, kCtrlZ, size)) {
            size = static_cast<std::size_t>(static_cast<const char*>(z) - from);
            eof_ = true;
        }
        // The CRs go: the runs between them move down over them.
        char* to = static_cast<char*>(std::memchr(from, '\r', size));
        if (!to) {
            got += size;
            continue;
        }
        // For "a\r\nb\r\n" `to` starts at offset 1: the LF and b move to 1, the last LF to 3,
        // leaving 4 of 6 bytes. Source and destination can overlap, hence memmove.
        for (const char *at = to + 1, *end = from + size; at < end;) {
            const void* cr = std::memchr(at, '\r', static_cast<std::size_t>(end - at));
            const char* stop = cr ? static_cast<const char*>(cr) : end;
            std::memmove(to, at, static_cast<std::size_t>(stop - at));
            to += stop - at;
            at = stop + 1;
        }
        got = static_cast<std::size_t>(to - out);
    }
    return got;
}

// Counts raw bytes, so the text may come out shorter. 0 can mean an empty file or a size that
// could not be had.
std::size_t TextReader::sizeNow() const {
    struct stat st;
    return fd_ && ::fstat(fd_.get(), &st) == 0 && st.st_size > 0
               ? static_cast<std::size_t>(st.st_size)
               : 0;
}

// The LF stays in the piece, so an empty line is "\n" and not mistaken for the end. With maxPiece
// 4, "abcdef\n" comes as "abcd", then "ef\n".
bool TextReader::readLine(std::string& out, std::size_t maxPiece) {
    out.clear();
    while (out.size() < maxPiece) {
        if (pos_ == end_ && !fill())
            break;
        const char c = buf_[pos_++];
        if (c == '\r')
            continue;
        if (c == kCtrlZ) {
            eof_ = true;
            pos_ = end_ = 0;
            break;
        }
        out.push_back(c);
        if (c == '\n')
            break;
    }
    return !out.empty();
}

std::string TextReader::readAll() {
    std::string text;
    char chunk[65536];
    while (std::size_t n = read(chunk, sizeof chunk))
        text.append(chunk, n);
    return text;
}

TextWriter::TextWriter() = default;

// The result of this close() is lost; a caller that must know whether the data was written calls
// close() itself.
TextWriter::~TextWriter() {
    if (fd_)
        close();
}

bool TextWriter::openWith(const std::string& path, int flags, mode_t mode) {
    if (fd_)
        close();
    fd_ = OpenFile(path, flags | O_WRONLY, mode);
    used_ = sent_ = partsFrom_ = kept_ = unstarted_ = 0;
    parts_.clear();
    // Cleared on each opening, so the second thread has to be asked for after the file is open.
    backgroundWanted_ = false;
    failed_ = !fd_;
    return fd_.valid();
}

bool TextWriter::create(const std::string& path) {
    return openWith(path, O_CREAT | O_TRUNC);
}

bool TextWriter::createExclusive(const std::string& path, mode_t mode) {
    return openWith(path, O_CREAT | O_EXCL | O_NOFOLLOW, mode);
}

// O_TMPFILE takes the folder as its path. O_EXCL must stay out: it would forbid linking the file
// to a name later.
bool TextWriter::createUnnamed(const std::string& folder, mode_t mode) {
    return openWith(folder, O_TMPFILE, mode);
}

// Called right after a flush(), so the buffer being left holds nothing unsent.
void TextWriter::startBackground() {
    background_ = std::make_unique<BackgroundWriter>(fd_.get());
    buf_ = background_->buffer();
    size_ = BackgroundWriter::kBufferSize;
}

// errno belongs to one thread, so the second thread's error number is set again here for the
// caller.
bool TextWriter::writeFailed(int error) {
    failed_ = true;
    errno = error;
    return false;
}

// Makes room in the buffer. It calls flush() only without a second thread, and flush() calls it
// only with one, so the two never recurse.
bool TextWriter::handOn() {
    // A thread is worth its start for a long file only.
    constexpr std::size_t kBackgroundAfter = 1024 * 1024;
    if (!background_) {
        if (!flush())
            return false;
        if (backgroundWanted_ && sent_ >= kBackgroundAfter)
            startBackground();
        return true;
    }
    if (failed_)
        return false;
    background_->hand(buf_, used_);
    used_ = 0;
    buf_ = background_->buffer();
    if (const int error = background_->error())
        return writeFailed(error);
    return true;
}

void TextWriter::put(const char* data, std::size_t n) {
    while (n > 0) {
        if (used_ == size_ && !handOn())
            return;
        const std::size_t span = std::min(n, size_ - used_);
        std::memcpy(buf_ + used_, data, span);
        used_ += span;
        data += span;
        n -= span;
    }
}

void TextWriter::write(const char* data, std::size_t n) {
    const char* end = data + n;
    while (data < end && !failed_) {
        if (used_ == size_ && !handOn())
            return;
        // Straight into the buffer up to the next LF, which becomes CR LF; the buffer is filled
        // to its last byte, so the file is written in whole blocks.
        const std::size_t span = std::min<std::size_t>(end - data, size_ - used_);
        // With 3 bytes free and "ab\nc" to write, a, b and the CR fill the buffer; it is handed on
        // and the LF starts the next one. A CR already in the data is kept, so "\r\n" becomes
        // "\r\r\n".
        const char* lf = static_cast<const char*>(std::memchr(data, '\n', span));
        const std::size_t plain = lf ? static_cast<std::size_t>(lf - data) : span;
        std::memcpy(buf_ + used_, data, plain);
        used_ += plain;
        data += plain;
        if (!lf)
            continue;
        buf_[used_++] = '\r'; // the LF lies in the span: room for the CR at least
        if (used_ == size_ && !handOn())
            return;
        buf_[used_++] = '\n';
        ++data;
    }
}

void TextWriter::writeBinary(const char* data, std::size_t n) {
    if (!failed_)
        put(data, n);
}

// Without the second thread only the pointer is stored, so `data` must stay valid and unchanged
// until a flush has sent it.
void TextWriter::writeKept(const char* data, std::size_t n) {
    // Sent at once when they are many: the writes stay large, the list of parts short.
    constexpr std::size_t kMostKept = 1024 * 1024, kMostParts = 512;
    if (failed_ || n == 0)
        return;
    // The second thread writes whole buffers only.
    if (background_) {
        put(data, n);
        return;
    }
    // partsFrom_ marks where buffered bytes not yet listed begin. Buffering 2 bytes, keeping K,
    // then buffering 2 more gives the parts 0-2, K and 2-4, in file order.
    if (used_ > partsFrom_)
        parts_.push_back({buf_ + partsFrom_, used_ - partsFrom_});
    partsFrom_ = used_;
    parts_.push_back({const_cast<char*>(data), n});
    kept_ += n;
    if (kept_ >= kMostKept || parts_.size() >= kMostParts)
        flush();
}

bool TextWriter::flush() {
    if (!fd_ || failed_)
        return false;
    if (background_) {
        if (used_ > 0 && !handOn())
            return false;
        // Buffers handed on may still be unwritten, so success is known only after waiting.
        if (const int error = background_->wait())
            return writeFailed(error);
        return true;
    }
    bool written;
    if (parts_.empty()) {
        written = WriteAll(fd_.get(), buf_, used_);
    } else {
        if (used_ > partsFrom_)
            parts_.push_back({buf_ + partsFrom_, used_ - partsFrom_});
        written = WriteAllGathered(fd_.get(), parts_.data(), parts_.size());
        parts_.clear();
    }
    if (!written) {
        failed_ = true;
        return false;
    }
    sent_ += used_ + kept_;
    sent(used_ + kept_);
    used_ = partsFrom_ = kept_ = 0;
    return true;
}

// Counts towards the write-behind only, not towards sent_, which decides when the second thread
// starts.
void TextWriter::sentBeside(std::size_t bytes) {
    sent(bytes);
}

// Starts write-out once enough has gathered: with writeBehind_ at 100 and sends of 40, the third
// reaches 120 and the count restarts at 0.
void TextWriter::sent(std::size_t bytes) {
    unstarted_ += bytes;
    if (writeBehind_ == 0 || unstarted_ < writeBehind_)
        return;
    // Only a hint: where the kernel cannot, the sync at the end writes everything as before.
    ::sync_file_range(fd_.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    unstarted_ = 0;
}

// A failed fsync does not set failed_, so a later close() can still succeed; keep this result, as
// SafeReplace::commit() does.
bool TextWriter::sync() {
    return flush() && ::fsync(fd_.get()) == 0;
}

bool TextWriter::close() {
    if (!fd_)
        return false;
    const bool flushed = flush();
    // The second thread uses the descriptor, so it goes before fd_ closes, and buf_ must then stop
    // pointing into its buffers.
    background_.reset(); // its buffers go with it
    buf_ = own_;
    size_ = sizeof own_;
    used_ = partsFrom_ = kept_ = 0;
    parts_.clear();
    const bool closed = fd_.close();
    return flushed && closed && !failed_;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    TextWriter w;
    if (!w.create(path))
        return false;
    w.write(text);
    // write() returns nothing; its errors show up here.
    return w.close();
}

bool ReadTextFile(const std::string& path, std::string& text) {
    TextReader r;
    if (!r.open(path))
        return false;
    // After a read error `text` holds the part read so far; when opening fails it is left
    // untouched.
    text = r.readAll();
    return !r.failed();
}

} // namespace lfb
