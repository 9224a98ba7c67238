#pragma once
// Where a generation tells what it is doing: an upper line (the step) and a lower line (the
// file or topic). The settings dialog shows them in its progress dialog; lfb shows nothing.
// Both are message text (UTF-8): a path through ShownPath, a topic name through MessageText.
#include <string>

namespace lfb {

class HelpProgress {
public:
    virtual ~HelpProgress() = default;
    virtual void SetStep(const std::string& text) = 0;   // upper line
    virtual void SetDetail(const std::string& text) = 0; // lower line
};

class SilentHelpProgress final : public HelpProgress {
public:
    void SetStep(const std::string&) override {}
    void SetDetail(const std::string&) override {}
};

} // namespace lfb
