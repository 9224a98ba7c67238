#pragma once
// What the notebook-wide commands (find in topics, links, the link rewrite of a rename) need
// of an open topic editor. The editor implements it, so the Organizer needs none of its code.
#include "links/LinkRename.h"
#include "platform/TextEncoding.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lfb {

class OpenTopicText {
public:
    virtual ~OpenTopicText() = default;
    // The text as it is now, saved or not; lines end in CR LF.
    virtual std::string CurrentText() const = 0;
    // Puts `text` in place of each span, all as one edit the user can undo; the text becomes
    // modified. False, with nothing changed, when the text would grow past its limit.
    virtual bool ReplaceSpans(const std::vector<NameSpan>& spans, std::string_view text) = 0;
    // Selects `length` bytes from byte `column` of line `line` (from 0) and shows them.
    virtual void SelectPlace(std::size_t line, std::size_t column, std::size_t length) = 0;
    // Makes `text` what the editor's Find Next looks for next.
    virtual void SetFindText(const std::string& text, bool caseSensitive) = 0;
    // The notebook was converted: the text is now kept in `encoding`, as it is shown.
    virtual void SetTextEncoding(TextEncoding encoding) = 0;
};

} // namespace lfb
