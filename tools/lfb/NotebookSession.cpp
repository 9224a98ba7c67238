#include "NotebookSession.h"

#include "messages/Messages.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace lfb::tool {

namespace {

constexpr const char* kPrivateFolderTemplate = "lfb-XXXXXX";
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

bool NamesTheSameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

NotebookSession::NotebookSession() {
    const sigset_t held = CleanUpFirstSignals();
    sigprocmask(SIG_BLOCK, &held, &previousMask_);
}

NotebookSession::~NotebookSession() {
    removeWorkArea();
    // A signal that came meanwhile is delivered now, with nothing left behind.
    sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
}

bool NotebookSession::makeWorkArea() {
    std::error_code ec;
    std::string folder =
        (std::filesystem::temp_directory_path(ec) / kPrivateFolderTemplate).string();
    if (ec || !::mkdtemp(folder.data())) {
        ShowSystemError(ec ? ec.value() : errno, LoadMessage(msg::CannotCreateTemp));
        return false;
    }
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

bool NotebookSession::open(const std::string& path, Access access) {
    path_ = path;
    if (access != Access::Read && lock_.acquire(path, kProgramName) == NotebookLock::Result::Busy) {
        ShowError(kNotebookInUseMessage, path, lock_.holder());
        return false;
    }
    if (!makeWorkArea())
        return false;
    struct stat st;
    isNew_ = access == Access::ChangeOrCreate && ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
    if (isNew_)
        return true;
    return Busy([&] { return LoadNotebook(book_, path_); });
}

bool NotebookSession::save() {
    if (ChangedOnDisk(book_, path_)) {
        ShowError(kChangedMeanwhileMessage, path_);
        return false;
    }
    if (!Busy([&] { return SaveNotebook(book_, path_); }))
        return false;
    book_.changed = false;
    isNew_ = false;
    return true;
}

} // namespace lfb::tool
