/*
 * Compares a topic count with the WinHelp limit, where exactly 32767 still passes and 32768 does
 * not, and shows a refusal that states both numbers and the outputs to choose instead.
 */
#include "helpgen/HelpTopicLimit.h"

#include "messages/Messages.h"

#include <string>

namespace lfb {

bool CheckWinHelpTopicLimit(std::size_t helpTopics, std::string_view otherOutputs) {
    if (helpTopics <= kWinHelpTopicLimit)
        return true;
    const std::string text = "The help file of this notebook would have " +
                             std::to_string(helpTopics) + " topics; a WinHelp file holds at most " +
                             std::to_string(kWinHelpTopicLimit) + ". Choose another output: " +
                             std::string(otherOutputs) + ".";
    ShowError(text.c_str());
    return false;
}

} // namespace lfb
