#include "store/WorkArea.h"

#include "fileio/TextFile.h"
#include "fileio/UserFolders.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace lfb {

namespace {

constexpr int kWorkDirAttempts = 100;

bool PathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool EndsWithSixXs(const std::string& path) {
    return path.size() >= 6 && path.compare(path.size() - 6, 6, "XXXXXX") == 0;
}

} // namespace

void ApplyUniqueName(std::string& path) {
    if (!EndsWithSixXs(path))
        return;
    const std::size_t at = path.size() - 6;
    std::string candidate = path;
    constexpr int kLetters = 26;
    constexpr long kCandidates = 26L * 26 * 26 * 26 * 26;
    // Positions of the five letters in "LL.LLL", the last changing fastest.
    constexpr int kSlots[5] = {0, 1, 3, 4, 5};
    candidate[at + 2] = '.';
    for (long n = 0; n < kCandidates; ++n) {
        long v = n;
        for (int i = 4; i >= 0; --i) {
            candidate[at + kSlots[i]] = static_cast<char>('A' + v % kLetters);
            v /= kLetters;
        }
        if (!PathExists(candidate)) {
            path = candidate;
            return;
        }
    }
}

std::optional<std::string> MakeWorkDir() {
    // Where the user's state is kept, so that a crashed run's work can be found again; the
    // current directory only when there is no such folder.
    std::filesystem::path base;
    if (const std::optional<std::string> state = StateFolder()) {
        base = *state;
    } else {
        std::error_code ec;
        base = std::filesystem::current_path(ec);
        if (ec)
            return std::nullopt;
    }
    // Another program may take the same free name at the same moment: then the next one.
    for (int attempt = 0; attempt < kWorkDirAttempts; ++attempt) {
        std::string dir = (base / kWorkDirTemplate).string();
        ApplyUniqueName(dir);
        if (EndsWithSixXs(dir))
            return std::nullopt;
        if (::mkdir(dir.c_str(), 0700) == 0)
            return dir;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

std::string NextWorkFileName(Notebook& book) {
    std::string path = book.workDir + "/" + kWorkFileTemplate;
    if (book.fileCounter < kNumberedWorkFiles) {
        char name[16];
        std::snprintf(name, sizeof name, "N%07lu", static_cast<unsigned long>(book.fileCounter));
        path.replace(path.size() - 12, 12, name);
        ++book.fileCounter;
    } else {
        ApplyUniqueName(path);
    }
    return path;
}

void DeleteAllWorkFiles(Notebook& book) {
    // Topics whose text is still only in the notebook file have nothing to delete.
    for (const TStringDict::Entry* entry : book.topics.EntriesWithWorkFiles())
        ::unlink(entry->spec.workPath.c_str());
    book.topics.Clear();
}

void RemoveWorkArea(Notebook& book) {
    if (KeepingWorkAreas())
        return;
    DeleteAllWorkFiles(book);
    if (book.workDir.empty())
        return;
    // The area's record and any unsaved editor texts go with it.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(book.workDir, ec))
        if (entry.is_regular_file(ec) && !entry.is_symlink(ec))
            ::unlink(entry.path().c_str());
    ::rmdir(book.workDir.c_str());
}

namespace {
bool keepWorkAreas = false;
} // namespace

void KeepWorkAreasFromNowOn() {
    keepWorkAreas = true;
}

bool KeepingWorkAreas() {
    return keepWorkAreas;
}

bool WriteWorkFile(const std::string& path, const std::string& text) {
    return WriteTextFile(path, text.empty() ? std::string(" ") : text);
}

} // namespace lfb
