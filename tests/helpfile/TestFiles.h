#pragma once
// Loading the halibut-made help files of the build and small helpers over the model.
#include "helpfile/HelpFileReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lfb::help::test {

inline std::string halibutFile(const std::string& name) {
    return std::string(LEAFBOOKS_HELP_TEST_DATA) + "/" + name;
}

inline HelpFile loadHalibutFile(const std::string& name) {
    HelpFile file;
    std::string error;
    EXPECT_TRUE(readHelpFile(halibutFile(name), file, error)) << name << ": " << error;
    return file;
}

inline std::vector<std::string> titles(const HelpFile& f) {
    std::vector<std::string> t;
    for (const Topic& topic : f.topics)
        t.push_back(topic.title);
    return t;
}

// The scrolling text of a topic, one entry per paragraph.
inline std::vector<std::string> bodyText(const Topic& t) {
    std::vector<std::string> lines;
    for (const Paragraph& p : t.paragraphs)
        if (!p.nonScrolling)
            lines.push_back(p.plainText());
    return lines;
}

} // namespace lfb::help::test
