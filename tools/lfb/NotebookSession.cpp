/*
 * Opens and saves a notebook in two ways: a session loads it through a work area in a private
 * temporary folder, while a change reads it in place and lets a rewrite produce the new file.
 * Opening for change takes the lock first, then clears what killed runs left, then reads. Saving
 * compares the file on disk with the one read before anything is written, so open must come first.
 */
#include "NotebookSession.h"

#include "fileio/SafeReplace.h"

#include "messages/Messages.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace lfb::tool {

namespace {

constexpr const char* kPrivateFolderPrefix = "lfb-";
constexpr const char* kProgramName = "lfb";
constexpr const char* kChangedMeanwhileMessage =
    "The notebook '%s' was changed by another program while this command ran; nothing was "
    "saved.";

sigset_t CleanUpFirstSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&set, sig);
    return set;
}

// Runs `f` inside the busy state, as the store's long operations expect.
template <class F> bool Busy(F f) {
    BusyScope busy;
    return f();
}

} // namespace

namespace {

// Removes the private folders of lfb runs that were killed before they could remove them.
void RemoveLeftFolders(const std::filesystem::path& temporary) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(temporary, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kPrivateFolderPrefix))
            continue;
        // For "lfb-1234-Ab3dEf" the search starts at index 4 and finds the dash at 8, so the pid
        // is the 4 characters "1234". Without a second dash substr takes the rest, and the npos
        // test below skips the entry.
        const std::size_t dash = name.find('-', std::strlen(kPrivateFolderPrefix));
        const std::string pid = name.substr(std::strlen(kPrivateFolderPrefix),
                                            dash - std::strlen(kPrivateFolderPrefix));
        struct stat st;
        // The lstat call must stay ahead of the tests that read st. It does not follow links, so a
        // link with a fitting name is skipped, as is another user's folder.
        if (dash == std::string::npos || pid.empty() ||
            pid.find_first_not_of("0123456789") != std::string::npos ||
            ::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH means it is gone;
        // EPERM means it runs under another user, so the folder stays.
        if (::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), ec);
    }
}

} // namespace

bool NamesTheSameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

bool OpenToRead(StoredNotebook& book, const std::string& path, NotebookReadOptions options,
                StoredNotebook::RecordSink* sink) {
    return Busy([&] { return book.Open(path, nullptr, options, sink); });
}

HeldSignals::HeldSignals() {
    const sigset_t held = CleanUpFirstSignals();
    sigprocmask(SIG_BLOCK, &held, &previousMask_);
}

HeldSignals::~HeldSignals() {
    // A signal that came meanwhile is delivered now, with nothing left behind.
    sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
}

NotebookSession::NotebookSession() = default;

// This body runs before the members are destroyed, and held_, declared first, is destroyed last:
// the folder is gone and lock_ destroyed before a held signal is delivered.
NotebookSession::~NotebookSession() {
    removeWorkArea();
}

bool NotebookSession::makeWorkArea() {
    std::error_code ec;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
    RemoveLeftFolders(temporary);
    // "lfb-PID-XXXXXX": the next run can tell a killed run's folder from a running one's.
    std::string folder =
        (temporary / (kPrivateFolderPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkdtemp replaces the XXXXXX inside folder itself, which then holds the real name. An error
    // from temp_directory_path is tested first, so mkdtemp is not tried.
    if (ec || !::mkdtemp(folder.data())) {
        ShowSystemError(ec ? ec.value() : errno, LoadMessage(msg::CannotCreateTemp));
        return false;
    }
    // Recorded before the inner directory is made, so that removeWorkArea deletes the folder even
    // when mkdir fails; workDir is set only once that directory exists.
    privateFolder_ = folder;
    std::string workDir = folder + "/" + kWorkDirTemplate;
    ApplyUniqueName(workDir);
    if (::mkdir(workDir.c_str(), 0700) != 0) {
        ShowSystemError(errno, LoadMessage(msg::CannotCreateTemp));
        return false;
    }
    book_.workDir = workDir;
    return true;
}

void NotebookSession::removeWorkArea() {
    if (!book_.workDir.empty())
        RemoveWorkArea(book_);
    book_.workDir.clear();
    if (!privateFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(privateFolder_, ec);
        privateFolder_.clear();
    }
}

namespace {

// For a command that changes the notebook at `path`: takes its lock and removes what killed
// writers of it left. False when another program holds the lock (reported).
bool PrepareToChange(NotebookLock& lock, const std::string& path) {
    if (lock.acquire(path, kProgramName) == NotebookLock::Result::Busy) {
        ShowError(kNotebookInUseMessage, ShownPath(path), lock.holder());
        return false;
    }
    // Done only with the lock held, since a temporary found without it could belong to a writer
    // still at work.
    for (const std::string& file : {path, BackupPathOf(path)})
        RemoveLeftTemporaries(ResolveLinks(file));
    return true;
}

// A dangling link counts as present, and so does a path where lstat fails with anything but
// ENOENT: the load is then tried instead of an empty notebook being started.
bool IsMissing(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// False (reported) when the file at `path` is no longer the one read as `read`.
bool StillAsRead(const std::optional<FileIdentity>& read, const std::string& path) {
    if (!ChangedSince(read, path))
        return true;
    ShowError(kChangedMeanwhileMessage, ShownPath(path));
    return false;
}

} // namespace

bool NotebookSession::open(const std::string& path, Access access) {
    path_ = path;
    if (access != Access::Read && !PrepareToChange(lock_, path))
        return false;
    if (!makeWorkArea())
        return false;
    isNew_ = access == Access::ChangeOrCreate && IsMissing(path);
    if (isNew_)
        return true;
    return Busy([&] { return LoadNotebook(book_, path_); });
}

bool NotebookSession::save() {
    if (!StillAsRead(book_.onDisk, path_))
        return false;
    if (!Busy([&] { return SaveNotebook(book_, path_); }))
        return false;
    book_.changed = false;
    isNew_ = false;
    return true;
}

bool NotebookChange::open(const std::string& path, NotebookSession::Access access,
                          StoredNotebook::RecordSink& sink) {
    path_ = path;
    if (!PrepareToChange(lock_, path))
        return false;
    // No private folder is made, but those of killed runs still go.
    std::error_code ec;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
    if (!ec)
        RemoveLeftFolders(temporary);
    // Tested under the lock, so another program that takes it cannot create the file in between.
    // For a new notebook nothing is read and sink gets no record.
    isNew_ = access == NotebookSession::Access::ChangeOrCreate && IsMissing(path);
    return isNew_ || OpenToRead(book_, path, {}, &sink);
}

bool NotebookChange::save(NotebookRewrite& rewrite) {
    if (!StillAsRead(book_.Identity(), path_))
        return false;
    if (!Busy([&] { return rewrite.Write(path_); }))
        return false;
    isNew_ = false;
    return true;
}

} // namespace lfb::tool
