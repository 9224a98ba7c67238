// Loads arbitrary bytes as a notebook file. Besides crashes and hangs it checks that every
// work file lies in the notebook's work directory and that nothing else is left behind.
#include "platform/Ui.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Shows nothing; answers Yes, so that the older versions are read as well.
class QuietUi final : public lfb::Ui {
public:
    lfb::Answer messageBox(QWidget*, const std::string&, const std::string&,
                           unsigned style) override {
        return style == lfb::box::YesNoCancel ? lfb::Answer::Yes : lfb::Answer::Ok;
    }
    std::optional<std::string> chooseFile(const lfb::FileRequest&) override { return std::nullopt; }
    std::optional<std::string> inputLine(QWidget*, const std::string&, const std::string&,
                                         const std::string&, int) override {
        return std::nullopt;
    }
    int runDialog(QDialog*) override { return 0; }
    void setBusyCursor(bool) override {}
    void enableFrame(bool) override {}
    void flushPaints(QWidget*) override {}
};

QuietUi quiet;
fs::path folder;

void RemoveFolder() {
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(folder, ec);
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string tmpl = (fs::temp_directory_path() / "lfbfuzzXXXXXX").string();
    Check(::mkdtemp(tmpl.data()) != nullptr, "private folder");
    folder = tmpl;
    fs::current_path(folder);
    std::atexit(RemoveFolder);
    lfb::installUi(&quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = (folder / "INPUT.LFB").string();
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    lfb::Notebook book;
    const auto workDir = lfb::MakeWorkDir();
    Check(workDir.has_value(), "work directory");
    book.workDir = *workDir;
    lfb::LoadNotebook(book, input);
    for (const std::string& name : book.topics.SortedNames()) {
        Check(!name.empty() && name.size() <= lfb::kMaxTopicNameLength, "name length");
        const std::optional<std::string> work = book.topics.WorkPathOf(name);
        Check(work.has_value(), "a listed topic has a work file");
        Check(fs::path(*work).parent_path() == *workDir, "work file outside the work directory");
    }
    lfb::RemoveWorkArea(book);
    Check(std::distance(fs::directory_iterator(folder), {}) == 1, "files left behind");
    return 0;
}
