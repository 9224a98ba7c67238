#pragma once
// WinHelp's limit on the topics of one help file. A notebook over it is refused before any
// file is written, naming the outputs that have no such limit.
#include "store/StringDict.h"

#include <cstddef>
#include <string_view>

namespace lfb {

inline constexpr std::size_t kWinHelpTopicLimit = 32767;
// The name of the topic that takes the place of the automatic contents topic.
inline constexpr const char* kContentsTopicName = "Contents";

// The topics the help file of a notebook holds: one for each of its topics, and the automatic
// contents topic unless `hasContentsTopic` (a topic named Contents).
constexpr std::size_t WinHelpTopicCount(std::size_t notebookTopics, bool hasContentsTopic) {
    return notebookTopics + (hasContentsTopic ? 0 : 1);
}
inline std::size_t WinHelpTopicCount(const TStringDict& topics) {
    return WinHelpTopicCount(topics.Count(), topics.Contains(kContentsTopicName));
}

// The other outputs as Create Help's Output list and `lfb help --format` name them.
inline constexpr std::string_view kOtherOutputsInDialog =
    "\"Web help (HTML)\" or \"Compiled HTML Help (.CHM)\"";
inline constexpr std::string_view kOtherOutputsInLfb =
    "--format html (web help) or --format chm (Compiled HTML Help)";

// True when a help file of `helpTopics` topics can be made; otherwise shows the refusal,
// which ends "Choose another output: " and `otherOutputs`, and returns false.
bool CheckWinHelpTopicLimit(std::size_t helpTopics, std::string_view otherOutputs);

} // namespace lfb
