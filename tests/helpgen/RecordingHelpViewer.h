#pragma once
// A help viewer that notes each request as one line ("open FILE", "keyword FILE KEY", ...).
#include "platform/HelpViewer.h"

#include <string>
#include <vector>

namespace lfb::test {

class RecordingHelpViewer final : public HelpViewer {
public:
    RecordingHelpViewer() { installHelpViewer(this); }
    ~RecordingHelpViewer() override { installHelpViewer(nullptr); }
    bool showContents(const std::string& f) override { return note("contents " + f); }
    bool showKeyword(const std::string& f, const std::string& k) override {
        return note("keyword " + f + " " + k);
    }
    bool showHelpOnHelp(const std::string& f) override { return note("helponhelp " + f); }
    bool quit(const std::string& f) override { return note("quit " + f); }
    bool openFile(const std::string& f) override { return note("open " + f); }

    std::vector<std::string> requests;

private:
    bool note(const std::string& r) {
        requests.push_back(r);
        return true;
    }
};

} // namespace lfb::test
