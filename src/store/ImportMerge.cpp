// Merge: every topic's identifying line, name and text into one text file, which replaces the
// output file only once it is complete on disk.
#include "store/ImportMerge.h"

#include "shell/Messages.h"
#include "store/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace lfb {

std::string& MergeIdLine() {
    static std::string line;
    return line;
}

std::string& ImportIdLine() {
    static std::string line;
    return line;
}

namespace {

// Shows a box with the busy state lifted, and resumes the busy state after it.
template <class Show>
void OutsideBusy(Show show) {
    const bool busy = IsBusy();
    if (busy)
        EndBusy();
    show();
    if (busy)
        BeginBusy();
}

// A new text file written beside `target` that replaces it on commit(), keeping the old one
// as the .BAK. Until then neither the target nor its .BAK is touched.
class Replacement {
public:
    explicit Replacement(std::string target) : target_(std::move(target)) {}
    ~Replacement() { discard(); }

    bool create();
    TextWriter& out() { return out_; }
    // Flushes the new file to disk and moves it into place; false leaves the old files.
    bool commit();
    void discard();

private:
    std::string target_;
    std::string temp_;
    TextWriter out_;
};

bool Replacement::create() {
    for (unsigned n = 0; n < 1000; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%03u~", n);
        temp_ = target_ + suffix;
        if (out_.createExclusive(temp_))
            return true;
        if (errno != EEXIST)
            break;
    }
    temp_.clear();
    return false;
}

std::string BackupName(const std::string& path) {
    constexpr std::size_t kReplaced = 3;
    std::string bak = path;
    bak.replace(bak.size() < kReplaced ? 0 : bak.size() - kReplaced, kReplaced, "BAK");
    return bak;
}

bool SyncFolderOf(const std::string& path) {
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (dir.empty())
        dir = ".";
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool Replacement::commit() {
    if (!out_.sync() || !out_.close())
        return false;
    struct stat st;
    const std::string bak = BackupName(target_);
    if (::stat(target_.c_str(), &st) == 0 && bak != target_) {
        const std::string bakTemp = bak + "~";
        ::unlink(bakTemp.c_str());
        std::error_code ec;
        if (::link(target_.c_str(), bakTemp.c_str()) != 0 &&
            !std::filesystem::copy_file(target_, bakTemp, ec))
            return false;
        if (::rename(bakTemp.c_str(), bak.c_str()) != 0) {
            ::unlink(bakTemp.c_str());
            return false;
        }
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        return false;
    temp_.clear();
    SyncFolderOf(target_);
    return true;
}

void Replacement::discard() {
    if (out_.isOpen())
        out_.close();
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
}

// Copies a work file's text to `out`; a text that does not end in a line end gets one.
bool CopyWorkFile(const std::string& workPath, TextWriter& out) {
    TextReader in;
    if (!in.open(workPath))
        return false;
    char piece[65536];
    char last = '\n';
    while (const std::size_t n = in.read(piece, sizeof piece)) {
        out.write(piece, n);
        last = piece[n - 1];
    }
    if (last != '\n')
        out.write("\n", 1);
    return true;
}

} // namespace

bool MergeTopics(Notebook& book, const std::string& outputPath, const std::string& idLine) {
    Replacement file(outputPath);
    if (!file.create()) {
        OutsideBusy([&] {
            ShowError(LoadMessage(msg::CannotOpenForWriting), kTextFileKind, outputPath);
        });
        return false;
    }
    const auto names = book.topics.SortedNames();
    if (book.topics.Failed())
        return false;
    TextWriter& out = file.out();
    for (const auto& name : names) {
        if (out.failed())
            break;
        const char* path = book.topics.WorkPathOf(name);
        if (!path)
            continue;
        const std::string workPath = path;
        out.write(idLine);
        out.write("\n", 1);
        out.write(name);
        out.write("\n", 1);
        if (!CopyWorkFile(workPath, out)) {
            const std::string shortName = ShortenedName(name);
            out.write(LoadMessage(msg::TopicNotFoundWarning, shortName));
            OutsideBusy([&] { ShowError(LoadMessage(msg::TopicNotFoundWarning), shortName); });
        }
    }
    if (out.failed() || !file.commit()) {
        file.discard();
        OutsideBusy([&] { ShowError(LoadMessage(msg::WriteError), kTextFileKind, outputPath); });
        return false;
    }
    return true;
}

} // namespace lfb
