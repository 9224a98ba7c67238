#pragma once
// A notebook in a private folder whose topics are written as the program writes work files
// (text mode, CR LF line ends), for the notebook-wide searches and rewrites.
#include "ScriptedUi.h"
#include "TempDir.h"
#include "fileio/TextFile.h"
#include "links/TopicTexts.h"
#include "store/WorkArea.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace lfb::test {

class LinksFixture : public ::testing::Test {
protected:
    LinksFixture() {
        book.workDir = tmp.file("NTWORKAA.AAA");
        ::mkdir(book.workDir.c_str(), 0700);
    }

    // Adds a topic whose work file holds `text` (LF written as CR LF).
    void add(const std::string& name, const std::string& text) {
        const std::string path = NextWorkFileName(book);
        ASSERT_TRUE(book.topics.AddTopic(name, path));
        ASSERT_TRUE(WriteTextFile(path, text));
    }
    std::string pathOf(const std::string& name) {
        return book.topics.WorkPathOf(name).value_or("");
    }
    // The work file's bytes as they are on the disk.
    std::string bytesOf(const std::string& name) {
        std::ifstream in(pathOf(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Texts with editors "open" on the topics of `open` (topic name -> unsaved text).
    TopicTexts texts() {
        return TopicTexts(book, [this](const std::string& workPath) -> std::optional<std::string> {
            for (const auto& [name, text] : open)
                if (pathOf(name) == workPath)
                    return text;
            return std::nullopt;
        });
    }

    TempDir tmp;
    ScriptedUi ui;
    Notebook book;
    std::map<std::string, std::string> open;
};

} // namespace lfb::test
