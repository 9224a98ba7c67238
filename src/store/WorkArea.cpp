#include "store/WorkArea.h"

#include "fileio/TextFile.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace lfb {

namespace {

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
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec)
        return std::nullopt;
    std::string dir = (cwd / kWorkDirTemplate).string();
    ApplyUniqueName(dir);
    if (EndsWithSixXs(dir) || ::mkdir(dir.c_str(), 0700) != 0)
        return std::nullopt;
    return dir;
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
    const auto names = book.topics.SortedNames();
    if (book.topics.Failed())
        return;
    for (const auto& name : names) {
        const std::optional<std::string> path = book.topics.WorkPathOf(name);
        if (!path)
            continue;
        const std::string& file = *path;
        book.topics.RemoveTopic(name);
        ::unlink(file.c_str());
    }
}

void RemoveWorkArea(Notebook& book) {
    DeleteAllWorkFiles(book);
    if (!book.workDir.empty())
        ::rmdir(book.workDir.c_str());
}

bool WriteWorkFile(const std::string& path, const std::string& text) {
    return WriteTextFile(path, text.empty() ? std::string(" ") : text);
}

} // namespace lfb
