#include "helpcompiler/HelpCompiler.h"

#include "fileio/PosixFile.h"
#include "fileio/SafeReplace.h"
#include "helpcompiler/HelpCompilation.h"
#include "helpfile/HelpFileReader.h"

#include <fcntl.h>
#include <filesystem>

namespace lfb::hc {
namespace fs = std::filesystem;
namespace {

void ReportCannotWrite(const fs::path& target, Diagnostics& diag) {
    diag.error(diag::CannotWriteFile, "Cannot write help file '" + target.string() + "'.");
}

// The bytes of a file written through SafeReplace. The |TOPIC blocks come in large pieces,
// which go to the file directly instead of through the writer's buffer.
class ReplacementSink final : public ByteSink {
public:
    explicit ReplacementSink(SafeReplace& out) : out_(out) {}
    void write(const std::uint8_t* data, std::size_t size) override {
        written_ += size;
        TextWriter& writer = out_.writer();
        if (size < kDirectWrite) {
            writer.writeBinary(reinterpret_cast<const char*>(data), size);
            return;
        }
        if (!writer.flush() || !WriteAll(writer.descriptor(), data, size)) {
            failed_ = true;
            return;
        }
        // The disk starts on what is written while the rest is being written, so that the
        // sync at the end waits for less.
        unstarted_ += size;
        if (unstarted_ >= kStartWriteback) {
            const off_t end = ::lseek(writer.descriptor(), 0, SEEK_CUR);
            if (end > started_)
                ::sync_file_range(writer.descriptor(), started_, end - started_,
                                  SYNC_FILE_RANGE_WRITE);
            started_ = end;
            unstarted_ = 0;
        }
    }
    bool failed() const { return failed_; }
    std::uint64_t written() const { return written_; }

private:
    static constexpr std::size_t kDirectWrite = std::size_t{64} << 10;
    static constexpr std::uint64_t kStartWriteback = std::uint64_t{4} << 20;
    SafeReplace& out_;
    bool failed_ = false;
    std::uint64_t written_ = 0;
    off_t started_ = 0;          // the bytes before it are being written to the disk
    std::size_t unstarted_ = 0;  // bytes written since
};

// The |TOPIC blocks wait beside the help file, else in the temporary folder, else in memory:
// a folder that cannot be written is reported when the help file is written, as always.
void OpenSpill(TopicSpill& spill, const fs::path& helpFile) {
    std::error_code ec;
    if (!spill.openFileIn(helpFile.parent_path().string()))
        spill.openFileIn(fs::temp_directory_path(ec).string());
}

bool WriteHelpFile(const fs::path& target, const HelpFileBuilder& file, Diagnostics& diag) {
    SafeReplace out(target.string(), SafeReplace::Options{.keepBackup = false});
    if (out.begin()) {
        ReplacementSink sink(out);
        if (file.write(sink) && !sink.failed() && out.commit())
            return true;
    }
    ReportCannotWrite(target, diag);
    return false;
}

// A help file an earlier run left at `path`, known by its header. Nothing else found there
// (a folder, a link, some other program's file) is the compiler's to remove.
bool IsEarlierHelpFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec)))
        return false;
    return help::isHelpFile(path.string());
}

} // namespace

// The help file appears complete or not at all; a link planted at its name is replaced, and
// the temporary file's name cannot be guessed in advance.
bool WriteFileAtomically(const fs::path& target, const Bytes& bytes, Diagnostics& diag) {
    SafeReplace out(target.string(), SafeReplace::Options{.keepBackup = false});
    if (out.begin()) {
        out.writer().writeBinary(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (out.commit())
            return true;
    }
    ReportCannotWrite(target, diag);
    return false;
}

bool WriteFileAtomically(const fs::path& target, const std::function<bool(ByteSink&)>& write,
                         std::uint64_t& written, Diagnostics& diag) {
    SafeReplace out(target.string(), SafeReplace::Options{.keepBackup = false});
    if (out.begin()) {
        ReplacementSink sink(out);
        if (write(sink) && !sink.failed() && out.commit()) {
            written = sink.written();
            return true;
        }
    }
    ReportCannotWrite(target, diag);
    return false;
}

bool ReadTopicFiles(const HelpProject& project, TopicSink& sink, Diagnostics& diag) {
    bool anyRead = false;
    for (const fs::path& file : project.files) {
        const FileDescriptor in = OpenFile(file.string(), O_RDONLY);
        if (!in) {
            diag.error(diag::FileNotFound, "File '" + file.string() + "' not found.");
            return false;
        }
        switch (ReadRtfFile(in.get(), file.string(), sink, diag)) {
        case RtfResult::Read:
            anyRead = true;
            break;
        case RtfResult::NotRtf:
            break;
        case RtfResult::Unreadable:
            return false;
        }
    }
    if (!anyRead && !project.files.empty())
        diag.error(diag::NoValidFiles, "No valid files in [FILES] section.");
    return anyRead;
}

bool BuildHelpFile(const HelpProject& project, const HelpDocument& doc, Diagnostics& diag,
                   Bytes& helpFile) {
    TopicSpill spill;
    HelpCompilation compilation(project, spill);
    compilation.formats() = doc.formats;
    for (const Topic& topic : doc.topics)
        compilation.add(topic);
    HelpFileBuilder file;
    if (!compilation.finish(diag, file))
        return false;
    helpFile.clear();
    BytesSink sink(helpFile);
    return file.write(sink);
}

CompileResult CompileProject(const fs::path& projectPath) {
    CompileResult result;
    result.helpFile = HelpFilePathFor(projectPath);
    Diagnostics& diag = result.diagnostics;
    HelpProject project;
    bool built = false;
    if (ReadProjectFile(projectPath, project, diag) && !diag.hasErrors()) {
        TopicSpill spill;
        OpenSpill(spill, result.helpFile);
        HelpCompilation compilation(project, spill);
        HelpFileBuilder file;
        built = ReadTopicFiles(project, compilation, diag) && !diag.hasErrors() &&
                compilation.finish(diag, file) && WriteHelpFile(result.helpFile, file, diag);
    }
    if (built) {
        result.ok = true;
        return result;
    }
    // A failed build leaves no help file, not even one from an earlier run.
    std::error_code ignored;
    if (result.helpFile != projectPath && IsEarlierHelpFile(result.helpFile))
        fs::remove(result.helpFile, ignored);
    return result;
}

} // namespace lfb::hc
