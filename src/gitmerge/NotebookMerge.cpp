#include "gitmerge/NotebookMerge.h"

#include "gitmerge/LineMerge.h"
#include "messages/Messages.h"
#include "store/NotebookFile.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace lfb {

namespace {

std::string Folded(std::string_view name) {
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldCase);
    return folded;
}

bool SameContent(const TopicImage& a, const TopicImage& b) {
    return a.text == b.text && a.flags == b.flags;
}

// One side's topics by name, and what became of each base topic there.
class SideView {
public:
    SideView(const NotebookImage& side, const NotebookImage& base) : side_(side) {
        for (const TopicImage& t : side.topics)
            byName_.emplace(Folded(t.name), &t);
        for (const TopicImage& t : base.topics)
            baseNames_.insert(Folded(t.name));
        for (const TopicImage& t : side.topics)
            if (!baseNames_.count(Folded(t.name)))
                added_[t.text].push_back(&t);
    }

    // The base topic's counterpart on this side (kept, changed or renamed); nullptr: deleted.
    const TopicImage* counterpart(const TopicImage& baseTopic) {
        if (const auto it = byName_.find(Folded(baseTopic.name)); it != byName_.end())
            return it->second;
        const auto it = added_.find(baseTopic.text);
        if (it == added_.end())
            return nullptr;
        for (const TopicImage*& candidate : it->second) {
            if (candidate && candidate->flags == baseTopic.flags) {
                const TopicImage* renamed = candidate;
                renamed_.insert(renamed);
                candidate = nullptr;
                return renamed;
            }
        }
        return nullptr;
    }

    // The topics added on this side that are no rename of a base topic.
    std::vector<const TopicImage*> added() const {
        std::vector<const TopicImage*> out;
        for (const TopicImage& t : side_.topics)
            if (!renamed_.count(&t) && !baseNames_.count(Folded(t.name)))
                out.push_back(&t);
        return out;
    }

private:
    const NotebookImage& side_;
    std::unordered_set<std::string> baseNames_;
    std::unordered_map<std::string, const TopicImage*> byName_;
    std::unordered_map<std::string, std::vector<const TopicImage*>> added_; // by text
    std::unordered_set<const TopicImage*> renamed_;
};

std::uint16_t MergeField(std::uint16_t base, std::uint16_t ours, std::uint16_t theirs,
                         bool& clash) {
    if (ours == base)
        return theirs;
    clash = clash || (theirs != base && theirs != ours);
    return ours;
}

class Merger {
public:
    // A conflict name is never one that a side holds: that topic may come later.
    Merger(NotebookMergeResult& result, const NotebookImage& ours, const NotebookImage& theirs)
        : result_(result) {
        for (const NotebookImage* side : {&ours, &theirs})
            for (const TopicImage& t : side->topics)
                sideNames_.insert(Folded(t.name));
    }

    // Adds the topic under its name, or, when a topic of that name is there already, under a
    // conflict name (nothing when that topic holds the same).
    void add(TopicImage topic) {
        const std::string key = Folded(topic.name);
        if (const auto it = index_.find(key); it != index_.end()) {
            if (SameContent(result_.merged.topics[it->second], topic))
                return;
            conflict("'" + topic.name + "' was added on both sides with different texts");
            topic.name = conflictName(topic.name);
        }
        index_.emplace(Folded(topic.name), result_.merged.topics.size());
        result_.merged.topics.push_back(std::move(topic));
    }

    void addConflict(TopicImage theirs, const std::string& name) {
        theirs.name = conflictName(name);
        index_.emplace(Folded(theirs.name), result_.merged.topics.size());
        result_.merged.topics.push_back(std::move(theirs));
    }

    void conflict(std::string text) { result_.conflicts.push_back(std::move(text)); }

    void mergeChanged(const TopicImage& base, const TopicImage& ours, const TopicImage& theirs) {
        TopicImage merged;
        // A rename on one side is taken; renames on both keep ours.
        merged.name = ours.name == base.name ? theirs.name : ours.name;
        if (ours.name != base.name && theirs.name != base.name &&
            Folded(ours.name) != Folded(theirs.name))
            conflict("'" + base.name + "' was renamed to '" + ours.name + "' and to '" +
                     theirs.name + "'; it keeps '" + ours.name + "'");
        bool clash = false;
        merged.flags.wordWrap =
            MergeField(base.flags.wordWrap, ours.flags.wordWrap, theirs.flags.wordWrap, clash);
        merged.flags.autoIndent = MergeField(base.flags.autoIndent, ours.flags.autoIndent,
                                             theirs.flags.autoIndent, clash);
        if (clash)
            conflict("the settings of '" + merged.name + "' were changed on both sides");
        // Most topics changed on one side at most: no line merge is needed for them.
        std::optional<std::string> text = ours.text == base.text ? theirs.text
                                          : theirs.text == base.text
                                              ? ours.text
                                              : MergeLines(base.text, ours.text, theirs.text);
        if (text && text->size() <= kMaxTopicTextLength) {
            merged.text = std::move(*text);
            add(std::move(merged));
            return;
        }
        conflict("'" + merged.name + "' was changed on both sides in the same lines");
        merged.flags = ours.flags;
        merged.text = ours.text;
        const std::string name = merged.name;
        add(std::move(merged));
        addConflict(theirs, name);
    }

private:
    // "NAME (conflict)", or "NAME (conflict N)" when that is taken, within the name limit.
    std::string conflictName(const std::string& name) const {
        for (int n = 1;; ++n) {
            const std::string suffix =
                n == 1 ? std::string(kConflictSuffix) : " (conflict " + std::to_string(n) + ")";
            const std::string candidate =
                name.substr(0, kMaxTopicNameLength - std::min(kMaxTopicNameLength, suffix.size())) +
                suffix;
            const std::string key = Folded(candidate);
            if (!index_.count(key) && !sideNames_.count(key))
                return candidate;
        }
    }

    NotebookMergeResult& result_;
    std::unordered_map<std::string, std::size_t> index_;
    std::unordered_set<std::string> sideNames_;
};

} // namespace

NotebookMergeResult MergeNotebooks(const NotebookImage& base, const NotebookImage& ours,
                                   const NotebookImage& theirs) {
    NotebookMergeResult result;
    result.merged.version = kNotebookVersion;
    Merger merger(result, ours, theirs);
    SideView oursView(ours, base), theirsView(theirs, base);
    for (const TopicImage& b : base.topics) {
        const TopicImage* o = oursView.counterpart(b);
        const TopicImage* t = theirsView.counterpart(b);
        if (!o && !t)
            continue;
        if (!o || !t) {
            const TopicImage& kept = o ? *o : *t;
            if (SameContent(kept, b))
                continue; // deleted on one side, left alone on the other
            merger.conflict("'" + b.name + "' was deleted on one side and changed on the " +
                            "other; it is kept as changed");
            merger.add(kept);
            continue;
        }
        merger.mergeChanged(b, *o, *t);
    }
    for (const TopicImage* added : oursView.added())
        merger.add(*added);
    for (const TopicImage* added : theirsView.added())
        merger.add(*added);
    return result;
}

bool IsConflictTopicName(const std::string& name) {
    const std::string_view suffix = kConflictSuffix; // " (conflict)"
    if (name.size() > suffix.size() && name.ends_with(suffix))
        return true;
    const std::size_t open = name.rfind(" (conflict ");
    if (open == std::string::npos || open == 0 || name.back() != ')')
        return false;
    const std::string_view number(name.data() + open + 11, name.size() - open - 12);
    return !number.empty() && std::all_of(number.begin(), number.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

std::string ConflictTopicsNotice(const std::vector<std::string>& names) {
    // Enough to see what happened without a box taller than the screen.
    constexpr std::size_t kMostListed = 15;
    std::vector<std::string> conflicts;
    std::copy_if(names.begin(), names.end(), std::back_inserter(conflicts), IsConflictTopicName);
    if (conflicts.empty())
        return {};
    std::string notice = "This notebook holds topics that a merge left in conflict:\n\n";
    for (std::size_t i = 0; i < conflicts.size() && i < kMostListed; ++i)
        notice += "    " + ShortenedName(conflicts[i]) + "\n";
    if (conflicts.size() > kMostListed)
        notice += "    and " + std::to_string(conflicts.size() - kMostListed) + " more\n";
    notice += "\nEach holds the other side's text of the topic named before \"(conflict)\": "
              "compare the two, keep what counts and delete the conflict topic.";
    return notice;
}

} // namespace lfb
