#pragma once
// A help viewer for tests: installs itself for its lifetime and notes each request as one line
// ("contents FILE", "keyword FILE KEY", "helponhelp FILE", "quit FILE", "open FILE").
#include "platform/HelpViewer.h"

#include <string>
#include <vector>

namespace lfb::test {

class RecordingHelpViewer final : public HelpViewer {
public:
    RecordingHelpViewer() : previous_(installHelpViewer(this)) {}
    ~RecordingHelpViewer() override { installHelpViewer(previous_); }
    bool showContents(const std::string& f) override { return note("contents " + f); }
    bool showKeyword(const std::string& f, const std::string& k) override {
        return note("keyword " + f + " " + k);
    }
    bool showHelpOnHelp(const std::string& f) override { return note("helponhelp " + f); }
    bool quit(const std::string& f) override { return note("quit " + f) && allowQuit; }
    bool openFile(const std::string& f) override { return note("open " + f); }

    std::vector<std::string> requests;
    bool allowQuit = true; // false: the viewer refuses to quit

private:
    bool note(const std::string& r) {
        requests.push_back(r);
        return true;
    }
    HelpViewer* previous_;
};

} // namespace lfb::test
