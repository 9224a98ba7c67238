#include "links/LinkRename.h"

#include "fileio/TextFile.h"
#include "links/LinkReport.h"
#include "markup/TextRules.h"
#include "messages/Messages.h"
#include "store/StoredNotebook.h"
#include "store/WorkArea.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace lfb {
namespace {

// A work file the editor could no longer open is not made.
bool GrowsTooLong(std::size_t before, std::size_t after) {
    return after > before && after > kMaxEditBytes;
}

// Moves the topic to a new work file of `book` holding `bytes`, and deletes the old file. The
// text is never rewritten in place, so a failed write leaves it whole; and no file is renamed
// over another, which some file systems answer by writing the new one out at once.
bool MoveToNewWorkFile(Notebook& book, const std::string& topic, const std::string& oldPath,
                       const std::string& bytes) {
    const std::string fresh = NextWorkFileName(book);
    TextWriter out;
    if (!out.createExclusive(fresh))
        return false;
    out.writeBinary(bytes.data(), bytes.size());
    if (!out.close()) {
        ::unlink(fresh.c_str());
        return false;
    }
    book.topics.SetWorkPath(topic, fresh);
    if (book.topics.Failed()) {
        ::unlink(fresh.c_str());
        return false;
    }
    ::unlink(oldPath.c_str());
    return true;
}

} // namespace

std::vector<NameSpan> LinkNameSpans(std::string_view text, std::string_view oldName) {
    std::vector<NameSpan> names;
    ForEachLink(text, [&](const TopicLink& link) {
        if (LinkNames(text, link, oldName))
            names.push_back(
                {link.nameBegin, link.nameEnd - link.nameBegin, link.line, link.NameColumn()});
    });
    return names;
}

LinkRenamePlan PlanLinkRename(TopicTexts& texts, std::string_view oldName) {
    LinkRenamePlan plan;
    plan.oldName = oldName;
    LinkRenamePlan::Topic topic;
    for (const std::string& name : texts.Names()) {
        if (!texts.ReadExact(name, topic.text, &topic.where))
            continue;
        topic.names = LinkNameSpans(topic.text, oldName);
        if (topic.names.empty())
            continue;
        topic.name = name;
        plan.topics.push_back(std::move(topic));
        topic = {};
    }
    return plan;
}

std::string WithNamesReplaced(std::string_view text, const std::vector<NameSpan>& names,
                              std::string_view newName) {
    std::string out;
    out.reserve(text.size() + names.size() * newName.size());
    std::size_t copied = 0;
    for (const NameSpan& span : names) {
        out.append(text.substr(copied, span.offset - copied));
        out.append(newName);
        copied = span.offset + span.length;
    }
    out.append(text.substr(copied));
    return out;
}

LinkRenameResult ApplyLinkRename(Notebook& book, const LinkRenamePlan& plan,
                                 std::string_view newName, const EditorRewrite& toEditor) {
    LinkRenameResult result;
    for (const LinkRenamePlan::Topic& topic : plan.topics) {
        bool done = false;
        if (topic.where.source == TopicTexts::Source::Editor) {
            done = toEditor && toEditor(topic, newName);
        } else {
            const std::string bytes = WithNamesReplaced(topic.text, topic.names, newName);
            if (!GrowsTooLong(topic.text.size(), bytes.size())) {
                if (!MoveToNewWorkFile(book, topic.name, topic.where.workPath, bytes)) {
                    ShowError(LoadMessage(msg::WriteError), LoadMessage(msg::KindTemporary),
                              ShownPath(topic.where.workPath));
                    result.failed = true;
                    break;
                }
                done = true;
            }
        }
        if (done)
            ++result.rewritten;
        else
            result.tooLong.push_back(topic.name);
    }
    if (result.rewritten > 0)
        book.changed = true;
    return result;
}

// A record's text scans as its work file does: the work file only has a CR before each LF,
// and a CR ends a line for the scan as the LF after it does, so the same markups are found.
bool StoredLinkRename::operator()(const std::string& topic, std::string_view record,
                                  std::string& text) {
    if (record.find('[') == std::string_view::npos)
        return false;
    const std::vector<NameSpan> names = LinkNameSpans(record, oldName_);
    if (names.empty())
        return false;
    ++count_;
    if (!rewrite_)
        return false;
    // Measured as the work file would hold it: CR LF line ends, an empty text one blank.
    const std::size_t before = std::max<std::size_t>(
        1, record.size() + static_cast<std::size_t>(std::count(record.begin(), record.end(), '\n')));
    std::size_t after = before;
    for (const NameSpan& span : names)
        after = after - span.length + newName_.size();
    if (GrowsTooLong(before, after)) {
        tooLong_.insert(std::upper_bound(tooLong_.begin(), tooLong_.end(), topic,
                                         [](const std::string& a, const std::string& b) {
                                             return NameLess(a, b);
                                         }),
                        topic);
        return false;
    }
    text = StoredTextOf(WithNamesReplaced(record, names, newName_), encoding_);
    return true;
}

} // namespace lfb
