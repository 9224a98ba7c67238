#pragma once
// A topic's text for the passes that only read every topic (help generation): as text-mode
// reading of its work file gives it, taken from the work file when the topic has one and
// otherwise straight from the notebook file, so that no work file is made for it.
#include "store/StringDict.h"

#include <string>
#include <string_view>

namespace lfb {

enum class TopicTextRead {
    Read,
    NotOpened, // no such topic, or its work file does not open (errno set)
    Reported   // the notebook file could not be read (reported)
};
TopicTextRead ReadTopicText(const TStringDict& topics, const std::string& name, std::string& text);

// What text-mode reading gives of the work file made for the record text `record`: CRs
// dropped, ended at a Ctrl-Z (an empty text is one blank).
std::string TextModeTextOf(std::string_view record);

// The next piece of `text` from `pos`, as TextReader::readLine cuts a text-mode file: up to
// `maxPiece` bytes, ending after an LF when one comes first. False at the end.
bool NextLinePiece(std::string_view text, std::size_t& pos, std::string& piece,
                   std::size_t maxPiece);

} // namespace lfb
