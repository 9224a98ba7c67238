#pragma once
// The notebook the store benchmarks work on: `count` topics of about 4 KB of text each, with
// names in mixed case, written as the program writes a notebook (in name order).
#include "store/JString.h"
#include "store/Notebook.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace lfb::bench {

inline constexpr std::size_t kBenchTopics = 10000;
inline constexpr std::size_t kLinesPerTopic = 64;
inline constexpr std::size_t kLineLength = 64; // LF included: 4096 bytes a topic

inline std::string BenchTopicName(std::size_t i) {
    static const char* const kWords[] = {"alpha", "Budget", "CHAPTER", "draft", "Entry", "notes"};
    char name[64];
    std::snprintf(name, sizeof name, "%s %05zu of the bench", kWords[i % 6], i);
    return name;
}

// Text with LF line ends, as stored in the notebook file.
inline std::string BenchTopicText(std::size_t i, std::size_t lines = kLinesPerTopic) {
    std::string text;
    text.reserve(lines * kLineLength);
    std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u + 1;
    for (std::size_t line = 0; line < lines; ++line) {
        for (std::size_t c = 0; c + 1 < kLineLength; ++c) {
            x = x * 1103515245u + 12345u;
            const unsigned r = (x >> 16) % 32;
            text.push_back(r < 5 ? ' ' : static_cast<char>('a' + r % 26));
        }
        text.push_back('\n');
    }
    return text;
}

// How often the linked bench texts hold each kind of markup and the searched word.
inline constexpr std::size_t kLinkingEvery = 10; // a reference to the first topic
inline constexpr std::size_t kBrokenEvery = 500; // a jump to no topic
inline constexpr std::size_t kNeedleEvery = 50;  // the word kBenchNeedle
inline constexpr const char* kBenchNeedle = "needle";

// A bench text of a notebook of `count` topics with a line of markup: a jump to the next topic,
// and in some topics a reference to the first, a broken jump or the searched word. The last
// topic jumps to the second, so that only the chosen ones link to the first.
inline std::string BenchLinkedText(std::size_t i, std::size_t count) {
    std::string text = BenchTopicText(i);
    const std::size_t next = i + 1 < count ? i + 1 : 1;
    std::string line = "see [~JUMP " + BenchTopicName(next) + "]";
    if (i % kLinkingEvery == 5)
        line += " and [~REF " + BenchTopicName(0) + "]";
    if (i % kBrokenEvery == 7)
        line += " [~JUMP no such topic]";
    if (i % kNeedleEvery == 3)
        line += std::string(" a ") + kBenchNeedle + " here";
    line += '\n';
    text.replace(10 * kLineLength, line.size(), line);
    return text;
}

// A bench text whose every link names a topic, as help output needs: a jump to the next
// topic, references to the one before (twice: a popup met again) and to one far away.
inline std::string BenchHelpText(std::size_t i, std::size_t count) {
    std::string text = BenchTopicText(i);
    const std::string previous = BenchTopicName((i + count - 1) % count);
    const std::string line = "see [~JUMP " + BenchTopicName((i + 1) % count) + "] and [~REF " +
                             previous + "] also [~REF " +
                             BenchTopicName((i * 7919 + count / 2) % count) + "] or [~REF " +
                             previous + "]\n";
    text.replace(10 * kLineLength, line.size(), line);
    return text;
}

// The same text as a work file holds it (CR LF line ends).
inline std::string BenchWorkFileBytes(std::size_t i) {
    std::string out;
    for (char c : BenchTopicText(i)) {
        if (c == '\n')
            out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

inline void PutWord(std::string& out, std::size_t w) {
    out.push_back(static_cast<char>(w & 0xff));
    out.push_back(static_cast<char>((w >> 8) & 0xff));
}

// Writes a version-9045 notebook of `count` topics to `path`, topic i holding textOf(i).
template <class TextOf>
inline void WriteBenchNotebookOf(const std::string& path, std::size_t count, TextOf&& textOf) {
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [](std::size_t a, std::size_t b) {
        return NameLess(BenchTopicName(a), BenchTopicName(b));
    });
    std::ofstream out(path, std::ios::binary);
    std::string bytes;
    PutWord(bytes, kNotebookVersion);
    for (std::size_t i : order) {
        const std::string name = BenchTopicName(i), text = textOf(i);
        PutWord(bytes, name.size());
        bytes += name;
        PutWord(bytes, i % 2);
        PutWord(bytes, 1);
        PutWord(bytes, text.size());
        bytes += text;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.clear();
    }
}

// Writes a version-9045 notebook of `count` topics of `lines` lines to `path`.
inline void WriteBenchNotebook(const std::string& path, std::size_t count = kBenchTopics,
                               std::size_t lines = kLinesPerTopic) {
    WriteBenchNotebookOf(path, count, [lines](std::size_t i) { return BenchTopicText(i, lines); });
}

// A private folder for one benchmark run (under $TMPDIR), removed at the end.
class BenchFolder {
public:
    BenchFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lfbbenchXXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        path_ = tmpl;
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Gives `book` a fresh, empty work directory inside `folder`, named as the program names it.
inline void MakeBenchWorkDir(Notebook& book, const BenchFolder& folder) {
    std::string dir = folder.file(kWorkDirTemplate);
    ApplyUniqueName(dir);
    if (::mkdir(dir.c_str(), 0700) != 0)
        std::abort();
    book.workDir = dir;
    book.fileCounter = 0;
}

// Writes the bench notebook to `notebook`, loads it into `book` (work files in `folder`) and
// gives every topic a jump to the next topic and a reference to the one before, as help
// output would see them; answers the work files in name order.
inline std::vector<std::string> LoadLinkedBenchNotebook(Notebook& book, const BenchFolder& folder,
                                                        const std::string& notebook) {
    WriteBenchNotebook(notebook);
    MakeBenchWorkDir(book, folder);
    if (!LoadNotebook(book, notebook))
        std::abort();
    const std::vector<std::string> names = book.topics.SortedNames();
    std::vector<std::string> workFiles;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string path = book.topics.WorkPathOf(names[i]).value_or(std::string());
        std::ofstream(path, std::ios::binary | std::ios::app)
            << "\r\nNext: [~JUMP " << names[(i + 1) % names.size()] << "], before: [~REF "
            << names[(i + names.size() - 1) % names.size()] << "].\r\n";
        workFiles.push_back(path);
    }
    return workFiles;
}

} // namespace lfb::bench
