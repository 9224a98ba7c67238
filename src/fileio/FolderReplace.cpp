#include "fileio/FolderReplace.h"

#include "fileio/InParallel.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lfb {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTemporarySuffix = ".tmpXXXXXX";

bool Exists(const std::string& path, struct stat& st) {
    return ::lstat(path.c_str(), &st) == 0;
}

void RemoveTree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

// Removes a replaced folder: a folder of many generated files, which a few threads unlink
// faster than one.
void RemoveFolder(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    const FileDescriptor folder = OpenFile(path, O_RDONLY | O_DIRECTORY);
    if (folder)
        InParallel(names.size(), WorkerThreads(),
                   [&](std::size_t, std::size_t first, std::size_t last) {
                       for (std::size_t i = first; i < last; ++i)
                           ::unlinkat(folder.get(), names[i].c_str(), 0);
                   });
    RemoveTree(path); // what is left: subfolders, and the folder itself
}

// Swaps the two paths in one step; false (errno EINVAL or ENOSYS) where the file system or
// kernel cannot.
bool Exchange(const std::string& a, const std::string& b) {
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

} // namespace

FolderReplace::FolderReplace(std::string target, Options options)
    : target_(std::move(target)), options_(options) {
    while (target_.size() > 1 && target_.back() == '/')
        target_.pop_back();
}

FolderReplace::~FolderReplace() {
    if (!committed_)
        abandon();
}

void FolderReplace::abandon() {
    folder_.close();
    if (!temporary_.empty()) {
        const int saved = errno;
        RemoveTree(temporary_);
        errno = saved;
        temporary_.clear();
    }
}

bool FolderReplace::begin() {
    struct stat st;
    if (Exists(target_, st) && !S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    std::vector<char> name(target_.begin(), target_.end());
    const std::string_view suffix = kTemporarySuffix;
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        return false;
    temporary_ = name.data();
    folder_ = OpenFile(temporary_, O_RDONLY | O_DIRECTORY);
    if (!folder_) {
        abandon();
        return false;
    }
    return true;
}

bool FolderReplace::writeFile(std::string_view name, std::string_view content) {
    const std::string file(name);
    int fd = -1;
    do
        fd = ::openat(folder_.get(), file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    FileDescriptor out(fd);
    if (!out || !WriteAll(out.get(), content.data(), content.size()) || !out.close()) {
        std::lock_guard lock(failedMutex_);
        if (failed_.empty())
            failed_ = temporary_ + "/" + file;
        return false;
    }
    return true;
}

std::string FolderReplace::failedPath() const {
    std::lock_guard lock(failedMutex_);
    return failed_;
}

bool FolderReplace::commit() {
    if (temporary_.empty() || !folder_) {
        errno = EBADF;
        return false;
    }
    // mkdtemp makes a private folder; the result is readable by whom the umask lets read
    // new files, and searchable by the same.
    const mode_t files = NewFileMode();
    if (::fchmod(folder_.get(), files | ((files & 0444) >> 2)) != 0) {
        abandon();
        return false;
    }
    folder_.close();
    struct stat st;
    std::string previous; // where the replaced folder is once the new one is in place
    if (!Exists(target_, st)) {
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            abandon();
            return false;
        }
    } else if (!S_ISDIR(st.st_mode)) {
        abandon();
        errno = ENOTDIR;
        return false;
    } else if (options_.tryExchange && Exchange(temporary_, target_)) {
        previous = temporary_;
    } else if (options_.tryExchange && errno != EINVAL && errno != ENOSYS) {
        abandon();
        return false;
    } else {
        // Two renames: the previous folder steps aside under a name of its own first.
        previous = temporary_ + ".old";
        if (::rename(target_.c_str(), previous.c_str()) != 0) {
            abandon();
            return false;
        }
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            const int saved = errno;
            ::rename(previous.c_str(), target_.c_str());
            errno = saved;
            abandon();
            return false;
        }
    }
    if (!previous.empty())
        RemoveFolder(previous);
    temporary_.clear();
    committed_ = true;
    return true;
}

} // namespace lfb
