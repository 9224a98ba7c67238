/*
 * Fetches topic texts from the open notebook file by the offset and length in each topic's spec,
 * and writes a record out as a work file. Reading and writing are separate steps: MakeWorkFile
 * takes bytes already fetched and returns the new path, leaving the topic's spec untouched.
 */
#include "store/NotebookFileTexts.h"

#include "fileio/TextFile.h"
#include "messages/Messages.h"
#include "store/StoredNotebook.h"
#include "store/WorkArea.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace lfb {

NotebookFileTexts::NotebookFileTexts(Notebook& book, FileDescriptor fd, std::string path)
    : book_(book), fd_(std::move(fd)), path_(std::move(path)) {}

bool NotebookFileTexts::ReadRecord(const TFileSpec& spec, std::string_view& bytes) {
    if (!window_.Read(fd_.get(), spec.textOffset, spec.textLength, bytes)) {
        const int error = errno;
        BusyPause pause;
        ShowSystemError(error, LoadMessage(msg::UnableToRead), ShownPath(path_));
        return false;
    }
    return true;
}

// Reads past the shared window into the caller's own string, so a view handed out by ReadRecord
// stays valid. A failure is only returned, not shown.
bool NotebookFileTexts::CopyRecord(const TFileSpec& spec, std::string& bytes) const {
    bytes.resize(spec.textLength);
    return ReadAtLeast(fd_.get(), bytes.data(), bytes.size(), bytes.size(), spec.textOffset) >= 0;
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
        // Taken before unlink, which may overwrite errno; the unlink keeps an incomplete text from
        // staying behind as a work file.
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
