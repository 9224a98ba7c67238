#pragma once
// Replacing a whole folder of generated files so that a failed run leaves the previous one:
// the new files are written into a temporary folder beside the target, and only a complete
// folder takes the target's place, with one rename (an atomic exchange where the file system
// offers it). The previous folder is then removed.
//
//     FolderReplace out(folder);
//     if (!out.begin())                      { report; return false; }
//     if (!out.writeFile("index.html", page)) { report out.failedPath(); return false; }
//     if (!out.commit())                     { report; return false; }
//
// Like SafeReplace it reports nothing itself; errno tells why a step failed. A target that
// exists but is no folder (a file, a symbolic link) is never replaced.
#include "fileio/PosixFile.h"

#include <mutex>
#include <string>
#include <string_view>

namespace lfb {

class FolderReplace {
public:
    struct Options {
        // Swap the folders in one step where the file system can. Tests switch it off to
        // exercise the two renames used elsewhere.
        bool tryExchange = true;
    };

    explicit FolderReplace(std::string target) : FolderReplace(std::move(target), Options{}) {}
    FolderReplace(std::string target, Options options);
    ~FolderReplace(); // abandons the replacement unless it was committed
    FolderReplace(const FolderReplace&) = delete;
    FolderReplace& operator=(const FolderReplace&) = delete;

    // Makes the temporary folder; false (errno set) when it cannot be made, or when the
    // target exists and is no folder (ENOTDIR).
    bool begin();
    // Writes one new file of the folder (a plain name, no slash). Several threads may write
    // files at once.
    bool writeFile(std::string_view name, std::string_view content);
    // Puts the complete folder in the target's place and removes the previous one.
    bool commit();

    const std::string& target() const { return target_; }
    // Where the files go until the commit.
    const std::string& temporaryFolder() const { return temporary_; }
    // The file of the first failed writeFile, for the message.
    std::string failedPath() const;

private:
    void abandon();

    std::string target_;
    std::string temporary_;
    Options options_;
    mutable std::mutex failedMutex_;
    std::string failed_;
    FileDescriptor folder_;
    bool committed_ = false;
};

} // namespace lfb
