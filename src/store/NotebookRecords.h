#pragma once
// One pass over the records of a notebook file, with the checks every reader of it makes: a
// regular file, a known version (asking before an older one is read), names within the format
// and texts within the file. Opening a notebook into its work area and the commands that read
// a notebook in place both read through it, so they accept and refuse the same files.
#include "fileio/PosixFile.h"
#include "platform/TextEncoding.h"
#include "store/JString.h"
#include "store/NotebookFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QWidget;

namespace lfb {

// Where a topic's text lies in the file, and its editor settings.
struct NotebookRecordBody {
    TopicFlags flags;
    std::uint64_t textOffset = 0;
    std::uint16_t textLength = 0;
};

struct NotebookReadOptions {
    // Read the whole file into memory at once, so that the texts can be seen where they lie.
    bool wholeFile = false;
    // Read an older version without asking: for a reader that never writes it back as the
    // version it was (a merge writes the current version).
    bool olderWithoutAsking = false;
};

class NotebookRecordReader {
public:
    NotebookRecordReader();
    ~NotebookRecordReader();
    NotebookRecordReader(const NotebookRecordReader&) = delete;
    NotebookRecordReader& operator=(const NotebookRecordReader&) = delete;

    // Opens the notebook and reads its version word; an older version is read only when
    // `owner` agrees. False when it failed (reported) or was declined.
    bool Open(const std::string& path, QWidget* owner, NotebookReadOptions options = {});
    std::uint16_t Version() const { return version_; }
    // Settings are stored from version 9044 on.
    bool HasSettings() const;
    // What the names and texts are in: UTF-8 for version 9046, else Windows-1252.
    TextEncoding Encoding() const;

    enum class Next { Record, End, Failed };
    // The next topic's name; Failed (reported) for a damaged record.
    Next ReadName(std::string& name);
    // The rest of the record after ReadName. With `text`, the text is seen where it lies in
    // the reader's buffer (valid until the next read); without, it is passed over. False when
    // the record is damaged (reported).
    bool ReadBody(NotebookRecordBody& body, std::string_view* text = nullptr);

    // The duplicate-name failure, as the caller finds it.
    void ReportDuplicate() const;
    const std::string& Path() const { return path_; }
    // The open file, for reading texts at their offsets.
    int Descriptor() const { return fd_.get(); }
    // The open file for a reader that goes on reading texts after this one; it reads no more.
    FileDescriptor TakeDescriptor() { return std::move(fd_); }

    // True when the whole file was read into memory (wholeFile).
    bool InMemory() const { return wholeFile_; }
    // In memory: the file's bytes at `offset`, valid as long as the reader lives.
    std::string_view Bytes(std::uint64_t offset, std::size_t length) const {
        return {buf_.get() + offset, length};
    }

private:
    struct Free {
        void operator()(char* p) const;
    };

    std::size_t read(char* out, std::size_t n);
    bool readWord(std::uint16_t& word);
    bool skip(std::size_t n);
    bool view(std::size_t n, std::string_view& bytes);
    bool fill();
    static std::unique_ptr<char[], Free> Allocate(std::size_t size);
    bool readWholeFile();
    void reportDamaged() const;

    FileDescriptor fd_;
    std::string path_;
    std::unique_ptr<char[], Free> buf_;
    bool wholeFile_ = false;
    std::size_t pos_ = 0, end_ = 0;
    std::uint64_t bufferStart_ = 0; // file offset of buf_[0]
    std::uint64_t fileSize_ = 0;
    std::uint16_t version_ = 0;
};

// The bytes a notebook file in `encoding` starts with as this program writes it: the version
// word, 9045 or 9046.
std::string_view NotebookFileStart(TextEncoding encoding);

// The bytes of a record before its text, as this program writes them.
class NotebookRecordHead {
public:
    NotebookRecordHead(std::string_view name, TopicFlags flags, std::size_t textLength);
    const char* data() const { return bytes_; }
    std::size_t size() const { return size_; }

private:
    char bytes_[2 + kMaxTopicNameLength + 6];
    std::size_t size_ = 0;
};

} // namespace lfb
