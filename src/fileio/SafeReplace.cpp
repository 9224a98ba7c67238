#include "fileio/SafeReplace.h"

#include "fileio/PendingRemovals.h"
#include "fileio/PosixFile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lfb {

namespace {

constexpr int kNameAttempts = 100;
constexpr int kMaxLinkHops = 40; // as the kernel's own limit for a path
constexpr std::size_t kRandomChars = 12;
constexpr std::size_t kMaxNameBytes = NAME_MAX;

bool Exists(const std::string& path, struct stat* st = nullptr) {
    struct stat local;
    return ::lstat(path.c_str(), st ? st : &local) == 0;
}

// Twelve characters from the kernel's random source: another user who can see the folder
// cannot guess a temporary name and plant something there first.
std::string RandomPart() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kRandomChars];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0)
            got += static_cast<std::size_t>(n);
        else if (errno != EINTR)
            break;
    }
    if (got < sizeof bytes) {
        std::random_device device;
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(device());
    }
    std::string part;
    for (const unsigned char b : bytes)
        part.push_back(kChars[b % (sizeof kChars - 1)]);
    return part;
}

// The start of the temporary names for `fileName`: "." + the name, shortened so that the
// whole name stays within the file system's limit, + "." + the writer's process id + "-".
std::string TemporaryPrefix(const std::string& fileName, long pid) {
    const std::string owner = std::to_string(pid) + "-";
    const std::size_t room = kMaxNameBytes - 2 - owner.size() - kRandomChars;
    return "." + fileName.substr(0, room) + "." + owner;
}

// A hidden name in `folder` derived from the target's name. It names the process writing it,
// so that what a killed writer left can be told from a running one's.
std::string SiblingName(const std::string& folder, const std::string& fileName) {
    return folder + "/" + TemporaryPrefix(fileName, ::getpid()) + RandomPart();
}

// A sibling name that does not exist yet, for a rename (which would replace what is there).
std::string FreshSibling(const std::string& folder, const std::string& fileName) {
    for (;;) {
        std::string name = SiblingName(folder, fileName);
        if (!Exists(name))
            return name;
    }
}

// As IsReadOnlyFile, for what lstat gave for `path`.
bool IsReadOnly(const std::string& path, const struct stat& st) {
    // A file nobody may write counts as read-only for the superuser too, who may write any.
    return S_ISREG(st.st_mode) && ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0);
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

std::string ResolveLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
            return path;
        target.resize(static_cast<std::size_t>(n));
        if (target.front() != '/') {
            const std::filesystem::path folder = std::filesystem::path(path).parent_path();
            target = (folder.empty() ? std::filesystem::path(target) : folder / target).string();
        }
        path = target;
    }
    return path;
}

void RemoveLeftTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string name = target.filename().string();
    const std::string start = "." + name.substr(0, kMaxNameBytes - 2 - 1 - kRandomChars - 20);
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string candidate = entry.path().filename().string();
        if (!candidate.starts_with(start))
            continue;
        // ".NAME.PID-RANDOM" exactly, with PID the id of a process that is gone.
        const std::size_t dash = candidate.rfind('-');
        const std::size_t dot = candidate.rfind('.', dash);
        if (dash == std::string::npos || dot == std::string::npos ||
            candidate.size() - dash - 1 != kRandomChars)
            continue;
        const std::string pid = candidate.substr(dot + 1, dash - dot - 1);
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos ||
            candidate.substr(0, dash + 1) != TemporaryPrefix(name, std::stol(pid)))
            continue;
        struct stat st;
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        if (::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH)
            ::unlink(entry.path().c_str());
    }
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && IsReadOnly(path, st);
}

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
    : path_(options.followLink ? ResolveLinks(std::move(path)) : std::move(path)),
      backupPath_(BackupPathOf(path_)), options_(options) {
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    folder_ = folder.empty() ? "." : folder.string();
}

SafeReplace::~SafeReplace() {
    if (!committed_)
        abandon();
}

bool SafeReplace::begin() {
    abandon();
    // What an earlier replacement in this folder left to remove goes first: no more than one
    // set-aside backup of a file at a time, and the folder looks as its last replacement left it.
    WaitForPendingRemovalsIn(folder_);
    committed_ = false;
    struct stat target;
    const bool targetExists = Exists(path_, &target);
    if (targetExists && IsReadOnly(path_, target)) {
        errno = EACCES;
        return false;
    }
    // For a new name the file is created with the mode the umask gives; over a file it stays
    // private until commit() gives it the mode of the file it replaces.
    createdWithUmask_ = !(targetExists && S_ISREG(target.st_mode));
    const mode_t mode = createdWithUmask_ ? 0666 : 0600;
    const std::string fileName = std::filesystem::path(path_).filename().string();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // Created exclusively: a name taken meanwhile fails with EEXIST and the next is tried.
        const std::string candidate = SiblingName(folder_, fileName);
        if (writer_.createExclusive(candidate, mode)) {
            tempPath_ = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

void SafeReplace::abandon() {
    // The caller may still report why the replacement failed (errno).
    const int error = errno;
    if (writer_.isOpen())
        writer_.close();
    if (!tempPath_.empty())
        ::unlink(tempPath_.c_str());
    tempPath_.clear();
    errno = error;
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
        // The new backup and the older one swap names in one step: the backup's name never
        // stands empty, and the older one is left under the fresh name to be removed.
        if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, backupPath_.c_str(),
                        RENAME_EXCHANGE) == 0) {
            previousBackup = fresh;
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS) { // not a file system that cannot swap
            backupInTheWay_ = true;
            ::unlink(fresh.c_str());
            return false;
        }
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
    struct stat target;
    const bool targetExists = Exists(path_, &target);
    // The mode is set before the sync, so that it reaches the disk with the content.
    bool ready = true;
    if (targetExists && S_ISREG(target.st_mode))
        ready = ::fchmod(writer_.descriptor(), target.st_mode & 07777) == 0;
    else if (!createdWithUmask_) // the file it was to replace is gone meanwhile
        ready = ::fchmod(writer_.descriptor(), NewFileMode()) == 0;
    const bool synced = ready && writer_.sync();
    if (!writer_.close() || !synced) {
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
    // The new name is in place; a failure to sync the folder cannot be undone any more and
    // is not reported as a failed replacement.
    SyncFolder(folder_);
    // The older backup is no longer needed; freeing a large file takes long, and the
    // replacement is complete without it.
    if (!previousBackup.empty())
        RemoveLater(std::move(previousBackup));
    return true;
}

} // namespace lfb

namespace lfb {

bool SafeReplace::beginUnnamed() {
    abandon();
    unnamed_ = false;
    removedOnSignal_.reset();
    WaitForPendingRemovalsIn(folder_);
    committed_ = false;
    struct stat target;
    const bool targetExists = Exists(path_, &target);
    if (options_.tryUnnamed && !(targetExists && IsReadOnly(path_, target))) {
        createdWithUmask_ = !(targetExists && S_ISREG(target.st_mode));
        unnamed_ = writer_.createUnnamed(folder_, createdWithUmask_ ? 0666 : 0600);
        if (unnamed_)
            return true;
    }
    // Refused (a file system without unnamed files, an older kernel) or read-only: as begin().
    if (!begin())
        return false;
    removedOnSignal_ = std::make_unique<RemovedOnSignal>(tempPath_);
    return true;
}

bool SafeReplace::commitUnnamed() {
    if (!unnamed_) {
        const bool done = commit();
        removedOnSignal_.reset();
        return done;
    }
    backupInTheWay_ = false;
    // Synced while it has no name; the mode of a file it replaces comes with commit().
    if (!writer_.isOpen() || !writer_.sync()) {
        abandon();
        return false;
    }
    const SignalsHeldBack held; // from the name given to the rename
    unnamed_ = false;
    const std::string fileName = std::filesystem::path(path_).filename().string();
    if (createdWithUmask_ && !Exists(path_)) {
        // A new name: linked in where it belongs, which fails if anything took the name since.
        if (LinkUnnamed(writer_.descriptor(), path_)) {
            if (!writer_.close()) {
                const int error = errno;
                ::unlink(path_.c_str());
                errno = error;
                return false;
            }
            committed_ = true;
            SyncFolder(folder_);
            return true;
        }
        if (errno != EEXIST) {
            abandon();
            return false;
        }
    }
    for (int attempt = 0; attempt < kNameAttempts && tempPath_.empty(); ++attempt) {
        const std::string candidate = SiblingName(folder_, fileName);
        if (LinkUnnamed(writer_.descriptor(), candidate))
            tempPath_ = candidate;
        else if (errno != EEXIST)
            break;
    }
    if (tempPath_.empty()) {
        abandon();
        return false;
    }
    return commit();
}

} // namespace lfb
