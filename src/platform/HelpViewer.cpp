#include "platform/HelpViewer.h"

namespace lfb {
namespace {

class NullHelpViewer final : public HelpViewer {
public:
    bool showContents(const std::string&) override { return true; }
    bool showKeyword(const std::string&, const std::string&) override { return true; }
    bool showHelpOnHelp(const std::string&) override { return true; }
    bool quit(const std::string&) override { return true; }
    bool openFile(const std::string&) override { return true; }
};

NullHelpViewer nullViewer;
HelpViewer* current = &nullViewer;

} // namespace

HelpViewer& helpViewer() { return *current; }

HelpViewer* installHelpViewer(HelpViewer* viewer) {
    HelpViewer* previous = current == &nullViewer ? nullptr : current;
    current = viewer ? viewer : &nullViewer;
    return previous;
}

} // namespace lfb
