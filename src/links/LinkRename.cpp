#include "links/LinkRename.h"

#include "editing/TextRules.h"
#include "links/LinkReport.h"
#include "shell/Messages.h"
#include "store/TextFile.h"
#include "store/WorkArea.h"

#include <cstdio>
#include <unistd.h>

namespace lfb {
namespace {

// A work file the editor could no longer open is not made.
bool GrowsTooLong(std::size_t before, std::size_t after) {
    return after > before && after > kMaxEditBytes;
}

// Writes `bytes` to a new work file of `book` and renames it over `workPath`.
bool ReplaceWorkFile(Notebook& book, const std::string& workPath, const std::string& bytes) {
    const std::string fresh = NextWorkFileName(book);
    TextWriter out;
    if (!out.createExclusive(fresh))
        return false;
    out.writeBinary(bytes.data(), bytes.size());
    if (!out.close() || std::rename(fresh.c_str(), workPath.c_str()) != 0) {
        ::unlink(fresh.c_str());
        return false;
    }
    return true;
}

} // namespace

LinkRenamePlan PlanLinkRename(TopicTexts& texts, std::string_view oldName) {
    LinkRenamePlan plan;
    plan.oldName = oldName;
    LinkRenamePlan::Topic topic;
    for (const std::string& name : texts.Names()) {
        if (!texts.ReadExact(name, topic.text, &topic.where))
            continue;
        topic.names.clear();
        ForEachLink(topic.text, [&](const TopicLink& link) {
            if (LinkNames(topic.text, link, oldName))
                topic.names.push_back({link.nameBegin, link.nameEnd - link.nameBegin, link.line,
                                       link.NameColumn()});
        });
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
                if (!ReplaceWorkFile(book, topic.where.workPath, bytes)) {
                    ShowError(LoadMessage(msg::WriteError), LoadMessage(msg::KindTemporary),
                              topic.where.workPath);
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

} // namespace lfb
