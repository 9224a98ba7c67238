#pragma once
// A help viewer for tests: installs itself, records the files and keywords asked for.
#include "platform/HelpViewer.h"

#include <string>
#include <utility>
#include <vector>

namespace lfb::test {

class RecordingHelpViewer final : public HelpViewer {
public:
    RecordingHelpViewer() : previous_(installHelpViewer(this)) {}
    ~RecordingHelpViewer() override { installHelpViewer(previous_); }
    bool showContents(const std::string&) override { return true; }
    bool showKeyword(const std::string& file, const std::string& keyword) override {
        keywords.emplace_back(file, keyword);
        return true;
    }
    bool showHelpOnHelp(const std::string&) override { return true; }
    bool quit(const std::string&) override { return true; }
    bool openFile(const std::string& file) override {
        opened.push_back(file);
        return true;
    }
    std::vector<std::string> opened;
    std::vector<std::pair<std::string, std::string>> keywords; // file, keyword

private:
    HelpViewer* previous_;
};

} // namespace lfb::test
