#pragma once
// Keeping links whole when a topic is renamed: find the topics whose text names the old name
// in a jump or reference, then put the new name in place of the old in those markups only.
// Topics open in an editor are changed there (the caller's hook); the others in their work
// files.
#include "links/LinkScan.h"
#include "links/TopicTexts.h"
#include "platform/TextEncoding.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lfb {

// The bytes of one markup's name.
struct NameSpan {
    std::size_t offset, length;
    std::size_t line, column; // the name's place: line from 0, byte in its line
};

struct LinkRenamePlan {
    struct Topic {
        std::string name;
        TopicTexts::Text where;
        std::string text; // as read: an editor's text, or the work file's exact bytes
        std::vector<NameSpan> names;
    };
    std::string oldName;
    std::vector<Topic> topics; // in name order

    std::size_t Count() const { return topics.size(); }
};

// The names of the markups of `text` that name `oldName` (compared as topic names compare).
std::vector<NameSpan> LinkNameSpans(std::string_view text, std::string_view oldName);

// The topics whose text names `oldName` in a markup.
LinkRenamePlan PlanLinkRename(TopicTexts& texts, std::string_view oldName);

// `text` with each span replaced by `newName`.
std::string WithNamesReplaced(std::string_view text, const std::vector<NameSpan>& names,
                              std::string_view newName);

// Changes an open editor's text: each span by the new name, as one edit. False when the
// editor cannot take it (its text would grow past its limit); the text is then as it was.
using EditorRewrite =
    std::function<bool(const LinkRenamePlan::Topic& topic, std::string_view newName)>;

struct LinkRenameResult {
    std::size_t rewritten = 0;
    // Left as they were: their text would grow past what an editor holds.
    std::vector<std::string> tooLong;
    bool failed = false; // a work file could not be written (reported; the rest not done)
};

// Rewrites every topic of the plan. A topic not open in an editor moves to a new work file
// holding its new text (its old file is deleted), so a failed write leaves its text as it
// was; the first failure is reported with message 28 and ends the rewrite. Marks the notebook
// changed when any topic changed.
LinkRenameResult ApplyLinkRename(Notebook& book, const LinkRenamePlan& plan,
                                 std::string_view newName, const EditorRewrite& toEditor);

// The same rewrite while a notebook is written from its file (NotebookRewrite::ChangeTexts):
// each record's text is looked at as it is copied, and with `rewrite` the links to the old
// name in it are given the new one, as they would be in its work file.
class StoredLinkRename {
public:
    // `encoding`: the notebook's, which a text cut at the limit is cut between characters of.
    StoredLinkRename(std::string oldName, std::string newName, bool rewrite,
                     TextEncoding encoding)
        : oldName_(std::move(oldName)), newName_(std::move(newName)), rewrite_(rewrite),
          encoding_(encoding) {}

    bool operator()(const std::string& topic, std::string_view record, std::string& text);

    // The topics whose text names the old name in a markup.
    std::size_t Count() const { return count_; }
    // Left as they were: their text would grow past what an editor holds. In name order (the
    // new file's), whatever order the texts were looked at in.
    const std::vector<std::string>& TooLong() const { return tooLong_; }

private:
    std::string oldName_, newName_;
    bool rewrite_;
    TextEncoding encoding_;
    std::size_t count_ = 0;
    std::vector<std::string> tooLong_;
};

} // namespace lfb
