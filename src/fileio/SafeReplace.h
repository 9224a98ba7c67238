#pragma once
// Replacing a file so that nothing is lost: the new content is written to a temporary file
// beside the target, flushed to the disk, and only then renamed over the target. The previous
// content is kept as the backup (the target's path with its last three characters replaced by
// "BAK"). At every moment the target's path holds either its old or its new complete content;
// when anything fails, the target and its backup are left as they were and the temporary file
// is removed.
//
//     SafeReplace out(path);
//     if (!out.begin())   { report "cannot open for writing"; return false; }
//     out.writer().writeBinary(...);  // or .write(...) for text mode (LF -> CR LF)
//     if (!out.commit())  { report "error writing"; return false; }
//
// SafeReplace reports nothing itself; its caller chooses the messages.
#include "fileio/TextFile.h"
#include "fileio/UnnamedFile.h"

#include <memory>
#include <string>

namespace lfb {

// The backup of `path`: its last three characters replaced by "BAK" (X.LFB -> X.BAK). A file
// name shorter than three characters gets ".BAK" appended instead, so that the backup always
// stays in the same folder.
std::string BackupPathOf(const std::string& path);

// True when `path` names a regular file (not through a link) that this process may not write,
// or that has no write permission for anyone: replacing it would silently undo its owner's
// choice.
bool IsReadOnlyFile(const std::string& path);

// Removes the temporary files a writer of `path` (and of its backup's name) that was killed
// before it finished left beside it; those of running processes stay.
void RemoveLeftTemporaries(const std::string& path);

// The file a chain of symbolic links at `path` ends at (`path` itself when it is no link).
std::string ResolveLinks(std::string path);

// The report when the backup stands in the way: its path, then the file that was not written.
inline constexpr const char* kBackupNotReplacedMessage =
    "The backup %s cannot be replaced, so %s was not written.\n"
    "Move or rename the backup, then try again.";

class SafeReplace {
public:
    struct Options {
        // Keep the previous content as the backup (hard link, or a copy where refused).
        bool keepBackup = true;
        // Try a hard link for the backup before copying. Tests switch it off to exercise the
        // copy used on file systems that refuse links.
        bool tryHardLink = true;
        // When the path is a symbolic link, replace the file it points to and leave the link
        // (a notebook the user linked on purpose). Otherwise a link at the path is replaced
        // by the new file and whatever it pointed to is never touched.
        bool followLink = false;
        // Try an unnamed temporary file in beginUnnamed(). Tests switch it off to exercise the
        // named one used on file systems that refuse unnamed files.
        bool tryUnnamed = true;
    };

    explicit SafeReplace(std::string path) : SafeReplace(std::move(path), Options{}) {}
    SafeReplace(std::string path, Options options);
    ~SafeReplace(); // abandons the replacement unless it was committed
    SafeReplace(const SafeReplace&) = delete;
    SafeReplace& operator=(const SafeReplace&) = delete;

    // Creates the temporary file, with a name nobody can guess, in the target's folder.
    // False when it cannot be created, or (errno EACCES) when the target is a file the
    // process may not write.
    bool begin();
    // Where the new content goes; every write is checked by commit().
    TextWriter& writer() { return writer_; }
    const TextWriter& writer() const { return writer_; }
    // Gives the temporary file the target's mode, writes it out and syncs it, keeps the
    // current file as the backup, renames the temporary file over the target and syncs the
    // folder (once, for the backup's name and the new one). False, with the target and
    // backup untouched and the temporary file removed, when any step fails.
    bool commit();
    // As begin(), but the temporary file has no name until commitUnnamed() links it in, so
    // that whatever ends the program first leaves nothing beside the target. Where the file
    // system refuses unnamed files it is named as begin() names it, and removed when an
    // interrupt or termination signal ends the program meanwhile.
    bool beginUnnamed();
    // commit() of a file begun with beginUnnamed(): synced, then given its name and renamed
    // over the target (or, for a new name, linked in at the target) with the ending signals
    // held back in between.
    bool commitUnnamed();
    // Drops the temporary file; the target and backup stay as they were.
    void abandon();
    // True when the last commit failed because the backup could not be replaced (a folder of
    // that name, or a file this user may not replace), not because of the writing.
    bool backupInTheWay() const { return backupInTheWay_; }

    const std::string& path() const { return path_; }
    const std::string& backupPath() const { return backupPath_; }
    const std::string& tempPath() const { return tempPath_; }

private:
    bool replaceBackup(std::string& previousBackup);

    std::string path_;
    std::string backupPath_;
    std::string folder_;
    Options options_;
    std::string tempPath_;
    TextWriter writer_;
    bool committed_ = false;
    bool backupInTheWay_ = false;
    bool createdWithUmask_ = false; // the temporary file has a new file's mode already
    bool unnamed_ = false;          // begun with beginUnnamed() and not named yet
    std::unique_ptr<RemovedOnSignal> removedOnSignal_; // a named one begun so
};

} // namespace lfb
