#pragma once
// |TOPIC: topic blocks (plain or LZ77-packed) holding a chain of topic links: topic headers
// and records of displayable text with their paragraph and character formatting.
#include "helpfile/ByteReader.h"
#include "helpfile/HelpModel.h"
#include "helpfile/PhraseTable.h"
#include "helpfile/SystemFile.h"

namespace lfb::help {

// Appends the topics of `topicFile` to `out`. `phrases` is needed when text is
// phrase-compressed (may be nullptr otherwise).
void readTopics(Bytes topicFile, const TopicLayout& layout, const PhraseTable* phrases,
                HelpFile& out);

} // namespace lfb::help
