// ImportTopics on arbitrary files. The first byte chooses the identifying line's length (low
// three bits) and how questions are answered (bit 3: Yes, else No); the identifying line
// follows, then the file itself. Checks that every imported topic is well formed, that no
// work file is left behind for a topic that was not added, and that merging the result and
// importing it again gives the same topics.
#include "store/ImportMerge.h"

#include "fileio/TextFile.h"
#include "platform/Ui.h"
#include "store/WorkArea.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class AnsweringUi final : public lfb::Ui {
public:
    bool yes = false;
    lfb::Answer messageBox(QWidget*, const std::string&, const std::string&,
                           unsigned style) override {
        if (style == lfb::box::YesNoCancel || style == lfb::box::YesNo)
            return yes ? lfb::Answer::Yes : lfb::Answer::No;
        return lfb::Answer::Ok;
    }
    std::optional<std::string> chooseFile(const lfb::FileRequest&) override { return {}; }
    std::optional<std::string> inputLine(QWidget*, const std::string&, const std::string&,
                                         const std::string&, int) override {
        return {};
    }
    int runDialog(QDialog*) override { return 0; }
    void setBusyCursor(bool) override {}
    void enableFrame(bool) override {}
    void flushPaints(QWidget*) override {}
};

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// A private folder for the run, in memory where possible; removed at exit (kept alive until
// then on purpose).
const fs::path& Root() {
    static const fs::path* root = [] {
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string tmpl = (base / "lfbfuzzXXXXXX").string();
        Check(::mkdtemp(tmpl.data()) != nullptr, "a private folder");
        auto* path = new fs::path(tmpl);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Root(), ec);
        });
        return path;
    }();
    return *root;
}

struct Book {
    explicit Book(const char* dir) {
        notebook.workDir = (Root() / dir).string();
        fs::create_directory(notebook.workDir);
    }
    ~Book() {
        lfb::RemoveWorkArea(notebook);
        std::error_code ec;
        fs::remove_all(notebook.workDir, ec);
    }
    lfb::Notebook notebook;
};

std::string TextOf(lfb::Notebook& book, const std::string& name) {
    std::string text;
    Check(lfb::ReadTextFile(book.topics.WorkPathOf(name).value(), text),
          "a topic's work file is readable");
    return text;
}

void CheckTopics(lfb::Notebook& book) {
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(book.workDir))
        ++files;
    Check(files == book.topics.Count(), "one work file per topic");
    for (const auto& name : book.topics.SortedNames()) {
        Check(!name.empty() && name.size() <= lfb::kLinePiece, "name length");
        Check(name.find('\0') == std::string::npos && name.find('\n') == std::string::npos,
              "no NUL or line end in a name");
        const std::string text = TextOf(book, name);
        Check(!text.empty() && text.size() < lfb::kImportedTopicLimit, "text size");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static AnsweringUi ui;
    static const bool installed = (lfb::installUi(&ui), true);
    (void)installed;
    if (size == 0)
        return 0;
    const std::size_t idLength = std::min<std::size_t>(data[0] & 7, size - 1);
    ui.yes = (data[0] & 8) != 0;
    const std::string idLine(reinterpret_cast<const char*>(data) + 1, idLength);
    const std::string input = (Root() / "input.txt").string();
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data) + 1 + idLength,
                  static_cast<std::streamsize>(size - 1 - idLength));
    }

    Book first("first");
    lfb::ImportTopics(first.notebook, input, idLine);
    CheckTopics(first.notebook);

    // A round trip keeps names and texts when the identifying line cannot occur inside a
    // line of its own: a text gains a final line end, and a name that fills a whole piece is
    // followed by its line end as an extra first text line.
    if (idLine.empty() || idLine.find_first_of(std::string("\n\r\x1A\0", 4)) != std::string::npos)
        return 0;
    const std::string merged = (Root() / "merged.txt").string();
    Check(lfb::MergeTopics(first.notebook, merged, idLine), "merge succeeds");
    Book second("second");
    ui.yes = false;
    if (!lfb::ImportTopics(second.notebook, merged, idLine))
        return 0; // a text grown past the size limit
    const auto names = first.notebook.topics.SortedNames();
    Check(names == second.notebook.topics.SortedNames(), "round trip keeps the names");
    for (const auto& name : names) {
        std::string expected = TextOf(first.notebook, name);
        if (expected.back() != '\n')
            expected += '\n';
        if (name.size() == lfb::kLinePiece)
            expected.insert(0, "\n");
        Check(TextOf(second.notebook, name) == expected, "round trip keeps the texts");
    }
    return 0;
}
