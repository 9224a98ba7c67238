#pragma once
// One pass over the records of a notebook file, with the checks every reader of it makes: a
// regular file, a known version (asking before an older one is read), names within the format
// and texts within the file. Opening a notebook into its work area and the commands that read
// a notebook in place both read through it, so they accept and refuse the same files.
#include "fileio/PosixFile.h"
#include "store/JString.h"

#include <cstdint>
#include <memory>
#include <string>

class QWidget;

namespace lfb {

// Where a topic's text lies in the file, and its editor settings.
struct NotebookRecordBody {
    TopicFlags flags;
    std::uint64_t textOffset = 0;
    std::uint16_t textLength = 0;
};

class NotebookRecordReader {
public:
    NotebookRecordReader();
    ~NotebookRecordReader();
    NotebookRecordReader(const NotebookRecordReader&) = delete;
    NotebookRecordReader& operator=(const NotebookRecordReader&) = delete;

    // Opens the notebook and reads its version word; an older version is read only when
    // `owner` agrees. False when it failed (reported) or was declined.
    bool Open(const std::string& path, QWidget* owner);
    std::uint16_t Version() const { return version_; }
    // Settings are stored from version 9044 on.
    bool HasSettings() const;

    enum class Next { Record, End, Failed };
    // The next topic's name; Failed (reported) for a damaged record.
    Next ReadName(std::string& name);
    // The rest of the record after ReadName. With `text` (kMaxTopicTextLength bytes) the text
    // is read into it; without, it is passed over. False when the record is damaged (reported).
    bool ReadBody(NotebookRecordBody& body, char* text);

    // The duplicate-name failure, as the caller finds it.
    void ReportDuplicate() const;
    const std::string& Path() const { return path_; }
    // The open file, for reading texts at their offsets.
    int Descriptor() const { return fd_.get(); }
    // The open file for a reader that goes on reading texts after this one; it reads no more.
    FileDescriptor TakeDescriptor() { return std::move(fd_); }
    std::uint64_t FileSize() const { return fileSize_; }

private:
    std::size_t read(char* out, std::size_t n);
    bool readWord(std::uint16_t& word);
    bool skip(std::size_t n);
    bool fill();
    void reportDamaged() const;

    FileDescriptor fd_;
    std::string path_;
    std::unique_ptr<char[]> buf_;
    std::size_t pos_ = 0, end_ = 0;
    std::uint64_t bufferStart_ = 0; // file offset of buf_[0]
    std::uint64_t fileSize_ = 0;
    std::uint16_t version_ = 0;
};

} // namespace lfb
