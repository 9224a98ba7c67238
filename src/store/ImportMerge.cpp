// Merge: every topic's identifying line, name and text into one text file, which replaces the
// output file (kept as its .BAK) only once it is complete on disk. Also the identifying lines.
#include "store/ImportMerge.h"

#include "shell/Messages.h"
#include "store/SafeReplace.h"
#include "store/TextFile.h"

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

// Copies a work file's text to `out`; a text that does not end in a line end gets one. Large
// blocks give the same bytes as 254-character pieces would, in far fewer calls.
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
    SafeReplace file(outputPath);
    if (!file.begin()) {
        OutsideBusy([&] {
            ShowError(LoadMessage(msg::CannotOpenForWriting), kTextFileKind, outputPath);
        });
        return false;
    }
    const auto names = book.topics.SortedNames();
    if (book.topics.Failed())
        return false;
    TextWriter& out = file.writer();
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
        file.abandon();
        OutsideBusy([&] { ShowError(LoadMessage(msg::WriteError), kTextFileKind, outputPath); });
        return false;
    }
    return true;
}

} // namespace lfb
