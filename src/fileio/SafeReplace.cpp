#include "fileio/SafeReplace.h"

#include "fileio/PosixFile.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace lfb {

namespace {

constexpr int kNameAttempts = 100;

bool Exists(const std::string& path, struct stat* st = nullptr) {
    struct stat local;
    return ::lstat(path.c_str(), st ? st : &local) == 0;
}

// A name in `folder` that does not exist yet, hidden and derived from the target's name.
std::string FreshSibling(const std::string& folder, const std::string& fileName) {
    static std::minstd_rand random(
        static_cast<unsigned>(static_cast<unsigned long long>(
                                  std::chrono::steady_clock::now().time_since_epoch().count()) ^
                              (static_cast<unsigned long long>(::getpid()) << 16)));
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        std::string name = folder + "/." + fileName + ".";
        for (int i = 0; i < 6; ++i)
            name.push_back(kChars[random() % (sizeof kChars - 1)]);
        if (!Exists(name))
            return name;
    }
}

// Copies `from` into the new file `to` (which must not exist) and syncs it. On failure `to` is
// removed again.
bool CopyFileSynced(const std::string& from, const std::string& to) {
    const FileDescriptor in = OpenFile(from, O_RDONLY | O_NOFOLLOW);
    if (!in)
        return false;
    struct stat st;
    const mode_t mode = ::fstat(in.get(), &st) == 0 ? (st.st_mode & 07777) : 0600;
    FileDescriptor out = OpenFile(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (!out)
        return false;
    bool ok = CopyAll(in.get(), out.get()) == CopyOutcome::Copied &&
              ::fchmod(out.get(), mode) == 0 && ::fsync(out.get()) == 0;
    ok = out.close() && ok;
    if (!ok)
        ::unlink(to.c_str());
    return ok;
}

} // namespace

std::string BackupPathOf(const std::string& path) {
    constexpr std::size_t kReplaced = 3;
    const std::size_t slash = path.rfind('/');
    const std::size_t nameLength =
        slash == std::string::npos ? path.size() : path.size() - slash - 1;
    if (nameLength < kReplaced)
        return path + ".BAK";
    return path.substr(0, path.size() - kReplaced) + "BAK";
}

SafeReplace::SafeReplace(std::string path, Options options)
    : path_(std::move(path)), backupPath_(BackupPathOf(path_)), options_(options) {
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    folder_ = folder.empty() ? "." : folder.string();
}

SafeReplace::~SafeReplace() {
    if (!committed_)
        abandon();
}

bool SafeReplace::begin() {
    abandon();
    committed_ = false;
    const std::string fileName = std::filesystem::path(path_).filename().string();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string candidate = FreshSibling(folder_, fileName);
        if (writer_.createExclusive(candidate)) {
            tempPath_ = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

void SafeReplace::abandon() {
    if (writer_.isOpen())
        writer_.close();
    if (!tempPath_.empty())
        ::unlink(tempPath_.c_str());
    tempPath_.clear();
}

// Makes the backup a second name of the current target (or a copy of it), setting the backup it
// replaces aside in `previousBackup` so that a later failure can bring it back.
bool SafeReplace::replaceBackup(std::string& previousBackup) {
    struct stat st;
    const bool oldBackupExists = Exists(backupPath_, &st);
    if (oldBackupExists && S_ISDIR(st.st_mode)) {
        backupInTheWay_ = true;
        return false;
    }
    const std::string backupName = std::filesystem::path(backupPath_).filename().string();
    const std::string fresh = FreshSibling(folder_, backupName);
    const bool linked = options_.tryHardLink && ::link(path_.c_str(), fresh.c_str()) == 0;
    if (!linked && !CopyFileSynced(path_, fresh))
        return false;
    if (oldBackupExists) {
        previousBackup = FreshSibling(folder_, backupName);
        if (::rename(backupPath_.c_str(), previousBackup.c_str()) != 0) {
            backupInTheWay_ = true;
            previousBackup.clear();
            ::unlink(fresh.c_str());
            return false;
        }
    }
    if (::rename(fresh.c_str(), backupPath_.c_str()) != 0) {
        backupInTheWay_ = true;
        if (!previousBackup.empty())
            ::rename(previousBackup.c_str(), backupPath_.c_str());
        previousBackup.clear();
        ::unlink(fresh.c_str());
        return false;
    }
    return true;
}

bool SafeReplace::commit() {
    backupInTheWay_ = false;
    if (tempPath_.empty() || !writer_.isOpen())
        return false;
    const bool synced = writer_.sync();
    if (!writer_.close() || !synced) {
        abandon();
        return false;
    }
    struct stat target;
    const bool targetExists = Exists(path_, &target);
    const mode_t mode =
        targetExists && S_ISREG(target.st_mode) ? (target.st_mode & 07777) : NewFileMode();
    if (::chmod(tempPath_.c_str(), mode) != 0) {
        abandon();
        return false;
    }

    std::string previousBackup;
    const bool makeBackup = options_.keepBackup && targetExists && backupPath_ != path_;
    if (makeBackup && !replaceBackup(previousBackup)) {
        abandon();
        return false;
    }
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        if (makeBackup) {
            if (!previousBackup.empty())
                ::rename(previousBackup.c_str(), backupPath_.c_str());
            else
                ::unlink(backupPath_.c_str());
        }
        abandon();
        return false;
    }
    tempPath_.clear();
    committed_ = true;
    if (!previousBackup.empty())
        ::unlink(previousBackup.c_str());
    // The new name is in place; a failure to sync the folder cannot be undone any more and
    // is not reported as a failed replacement.
    SyncFolder(folder_);
    return true;
}

} // namespace lfb
