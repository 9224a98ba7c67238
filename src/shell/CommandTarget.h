#pragma once
// Anything a menu or accelerator command can be offered to: the focused widget and each of its
// parents up to the frame, the active MDI child, then the frame itself.
#include "resources/Commands.h"

namespace lfb {

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // True when the command was handled; false passes it on.
    virtual bool HandleCommand(CommandId id) = 0;
};

} // namespace lfb
