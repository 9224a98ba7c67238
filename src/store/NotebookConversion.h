#pragma once
// A notebook's names and texts from one encoding to the other: one topic at a time (for a
// topic copied between notebooks of different encodings) or the whole notebook, all or
// nothing. Names keep comparing as they did: only a-z fold, and they are ASCII in both.
#include "platform/TextEncoding.h"
#include "store/Notebook.h"

#include <string>
#include <string_view>

namespace lfb {

// Why a topic cannot be converted, and the converted name and text when it can.
struct TopicConversion {
    enum class Status {
        Ok,
        NotInWindows1252, // `character` (in the name, or else in the text) has no byte there
        NotUtf8,          // a byte of the name or text is not UTF-8
        NameTooLong,      // the name would be longer than kMaxTopicNameLength bytes
        TextTooLong,      // the text as stored would be longer than kMaxTopicTextLength bytes
    };
    Status status = Status::Ok;
    std::string name;
    std::string text;
    char32_t character = 0;
    bool ok() const { return status == Status::Ok; }
};

// `name` and `text` (a work file's or a stored text's bytes) in `to`.
TopicConversion ConvertTopic(std::string_view name, std::string_view text, TextEncoding from,
                             TextEncoding to);

// The failure message for a topic that cannot be converted (message text), naming it and the
// reason.
std::string ConversionFailureMessage(std::string_view name, TextEncoding from,
                                     const TopicConversion& failure);

// Converts every topic of `book` (its names in the dictionary, the texts in its work files) to
// `to` and makes that the notebook's encoding, marking it changed. Every topic is checked
// before anything changes: on the first that cannot be converted (topics in name order) the
// notebook is left as it was and the failure is reported naming that topic. False then, or
// when a work file cannot be read or written (reported; topics converted until then keep
// their new text and the notebook takes the new encoding, so that nothing is read twice).
bool ConvertNotebook(Notebook& book, TextEncoding to);

} // namespace lfb
