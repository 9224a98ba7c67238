#pragma once
// A notebook for help generation tests: topics with work files of exact bytes, in a private
// folder that is the current directory while the fixture lives.
#include "TempDir.h"
#include "store/StringDict.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace lfb::test {

inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// `text` with every LF written as CR LF, as text-mode files hold it.
inline std::string Dos(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

inline bool FileThere(const std::string& path) {
    return std::ifstream(path).good();
}

struct HelpBook {
    TempDir dir;
    TStringDict topics;
    int files = 0;

    std::string Notebook(const std::string& name = "MYBOOK.LFB") const { return dir.file(name); }

    // A topic whose work file holds `text` with LF written as CR LF.
    void Add(const std::string& name, const std::string& text) {
        char file[16];
        std::snprintf(file, sizeof file, "N%07d", files++);
        WriteFileBytes(dir.file(file), Dos(text));
        topics.AddTopic(name, dir.file(file));
    }
};

} // namespace lfb::test
