#include "app/StandInWindows.h"

#include <cstdio>

namespace lfb::app {
namespace {
bool Note(const char* what, const std::string& file) {
    std::fprintf(stderr, "leafbooks: help %s for %s (no help viewer yet)\n", what, file.c_str());
    return true;
}
} // namespace

bool StandInHelpViewer::showContents(const std::string& f) {
    return Note("contents", f);
}
bool StandInHelpViewer::showKeyword(const std::string& f, const std::string&) {
    return Note("keyword", f);
}
bool StandInHelpViewer::showHelpOnHelp(const std::string& f) {
    return Note("on help", f);
}
bool StandInHelpViewer::quit(const std::string&) {
    return true;
}
bool StandInHelpViewer::openFile(const std::string& f) {
    return Note("file", f);
}

} // namespace lfb::app
