// lfb print in a build without the Qt parts: the command is known, but cannot print.
#include "PrintCommand.h"

#include <cstdio>

namespace lfb::tool {

int RunPrint(const CommandLine&) {
    std::fprintf(stderr, "lfb: printing is not in this build (it was built without Qt)\n");
    return kExitFailure;
}

} // namespace lfb::tool
