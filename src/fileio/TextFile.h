#pragma once
// Text-mode files: writing turns each LF into CR LF; reading drops every CR and ends the text
// at the first byte 26 (Ctrl-Z). Both are buffered over plain POSIX descriptors.
#include "fileio/PosixFile.h"

#include <cstddef>
#include <memory>
#include <string>
#include <sys/types.h>
#include <sys/uio.h>
#include <vector>

namespace lfb {

class BackgroundWriter;

inline constexpr char kCtrlZ = 26;

class TextReader {
public:
    TextReader() = default;
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Opens only a regular file: a pipe or a device could block or never end.
    bool open(const std::string& path);
    bool isOpen() const { return fd_.valid(); }
    void close();

    // Up to `max` bytes of text; fewer only at the end of the text.
    std::size_t read(char* out, std::size_t max);
    // The same, the file's bytes read straight into `out` (no buffer in between): for reading
    // a text in large parts.
    std::size_t readInto(char* out, std::size_t max);
    // The file's size as it is now (0 when not known): what a whole text takes at most.
    std::size_t sizeNow() const;
    // One piece of a line, as a 255-byte line buffer reads it: up to `maxPiece` bytes, ending
    // after the LF when one comes first. False at the end of the text.
    bool readLine(std::string& out, std::size_t maxPiece = 254);
    // The whole remaining text.
    std::string readAll();
    bool failed() const { return failed_; }

private:
    bool fill();
    bool takeBuffered(char* out, std::size_t max, std::size_t& got);

    static constexpr std::size_t kNoCtrlZ = ~std::size_t{0};

    FileDescriptor fd_;
    char buf_[65536];
    std::size_t pos_ = 0, end_ = 0;
    std::size_t ctrlZ_ = kNoCtrlZ; // where the buffered bytes hold a Ctrl-Z
    bool eof_ = false, failed_ = false;
};

class TextWriter {
public:
    TextWriter();
    ~TextWriter();
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    // Creates or truncates the file (mode 0600 when it is created).
    bool create(const std::string& path);
    // Creates a new file that must not exist yet, with `mode` less the umask.
    bool createExclusive(const std::string& path, mode_t mode = 0600);
    // Creates a file without a name in `folder` (O_TMPFILE), with `mode` less the umask; it
    // goes when it is closed unless it was linked in (LinkUnnamed) first.
    bool createUnnamed(const std::string& folder, mode_t mode = 0600);
    bool isOpen() const { return fd_.valid(); }

    // Once the file holds a megabyte, the full buffers are written by a second thread while
    // the next one is filled, and the disk's writing is started as they come
    // (BackgroundWriter): for a file that may be long, written in one go (a small one never
    // pays for the thread). flush(), sync() and close() wait for it.
    void writeInBackground() { backgroundWanted_ = true; }

    void write(const char* data, std::size_t n); // LF written as CR LF
    void write(const std::string& s) { write(s.data(), s.size()); }
    void writeBinary(const char* data, std::size_t n); // bytes as they are
    // Bytes as they are, sent from where they lie, with the buffered ones in one gathering
    // write, at the latest by the next flush, sync or close: the caller keeps them unchanged
    // until then. For large texts already in memory, which are then not copied here.
    void writeKept(const char* data, std::size_t n);
    // Sends buffered bytes to the file; false once any write has failed.
    bool flush();
    // The open descriptor, for a writer outside this class (another process's output); mix
    // no buffered writes with it.
    int descriptor() const { return fd_.get(); }
    // Flushes to the disk itself (fsync).
    bool sync();
    // From now on, each time `bytes` more have been sent to the file, asks the kernel to start
    // writing them to the disk, without waiting: the disk works while the rest is made, and
    // the sync at the end has less left to wait for. 0: left to the kernel (the default).
    void writeBehind(std::size_t bytes) { writeBehind_ = bytes; }
    // Counts `bytes` put into the file past this writer (a kernel copy to its descriptor).
    void sentBeside(std::size_t bytes);
    // Flushes and closes; false when any write or the close failed.
    bool close();
    bool failed() const { return failed_; }

private:
    bool openWith(const std::string& path, int flags, mode_t mode = 0600);
    void put(const char* data, std::size_t n);
    void sent(std::size_t bytes);
    // The full buffer on its way to the file; false once any write has failed.
    bool handOn();
    bool writeFailed(int error);
    void startBackground();

    FileDescriptor fd_;
    char own_[65536];
    char* buf_ = own_;
    std::size_t size_ = sizeof own_;
    std::size_t used_ = 0;
    std::size_t writeBehind_ = 0, unstarted_ = 0; // bytes sent since the disk's writing began
    // What the next flush sends when kept bytes are among it: they and the runs of the buffer
    // between them, in order; the buffer's bytes from `partsFrom_` on are not in `parts_` yet.
    std::vector<iovec> parts_;
    std::size_t partsFrom_ = 0, kept_ = 0;
    bool failed_ = false;
    bool backgroundWanted_ = false;
    std::size_t sent_ = 0; // bytes this writer sent to the file itself
    std::unique_ptr<BackgroundWriter> background_;
};

// Writes `text` to a new or truncated file in text mode; false on any failure.
bool WriteTextFile(const std::string& path, const std::string& text);
// The whole file read in text mode, or nothing when it cannot be opened.
bool ReadTextFile(const std::string& path, std::string& text);

} // namespace lfb
