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

// Names as keys, compared and hashed as topic names compare: no folded copies are made.
struct NameHash {
    std::size_t operator()(std::string_view name) const { return FoldedNameHash(name); }
};
struct NameEqual {
    bool operator()(std::string_view a, std::string_view b) const { return EqualNames(a, b); }
};
template <class T> using NameMap = std::unordered_map<std::string_view, T, NameHash, NameEqual>;

std::string Quoted(std::string_view name) {
    return "'" + std::string(name) + "'";
}

bool SameContent(const TopicImage& a, const TopicImage& b) {
    return a.text == b.text && a.flags == b.flags;
}

// The topics of an image in name order (as read from a file they are in it already).
std::vector<const TopicImage*> InNameOrder(const NotebookImage& book) {
    std::vector<const TopicImage*> sorted;
    sorted.reserve(book.topics.size());
    for (const TopicImage& t : book.topics)
        sorted.push_back(&t);
    const auto byName = [](const TopicImage* a, const TopicImage* b) {
        return NameLess(a->name, b->name);
    };
    if (!std::is_sorted(sorted.begin(), sorted.end(), byName))
        std::sort(sorted.begin(), sorted.end(), byName);
    return sorted;
}

// One side's topics by name, and what became of each base topic there. The two lists are
// walked side by side in name order, so that no name is hashed.
class SideView {
public:
    SideView(const NotebookImage& side, const NotebookImage& base)
        : side_(side), sorted_(InNameOrder(side)), byBase_(base.topics.size(), nullptr),
          inBase_(side.topics.size(), false) {
        std::size_t s = 0;
        for (const TopicImage* b : InNameOrder(base)) {
            while (s < sorted_.size() && NameLess(sorted_[s]->name, b->name))
                ++s;
            if (s < sorted_.size() && EqualNames(sorted_[s]->name, b->name)) {
                byBase_[static_cast<std::size_t>(b - base.topics.data())] = sorted_[s];
                inBase_[static_cast<std::size_t>(sorted_[s] - side.topics.data())] = true;
            }
        }
        for (const TopicImage& t : side.topics)
            if (!inBase(t))
                added_[t.text].push_back(&t);
    }

    // The base topic's counterpart on this side (kept, changed or renamed); nullptr: deleted.
    // `baseTopic` is one of the base's topics.
    const TopicImage* counterpart(const TopicImage& baseTopic, const NotebookImage& base) {
        if (const TopicImage* same =
                byBase_[static_cast<std::size_t>(&baseTopic - base.topics.data())])
            return same;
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
            if (!renamed_.count(&t) && !inBase(t))
                out.push_back(&t);
        return out;
    }

    // True when this side has a topic of a name equal to `name`.
    bool holds(std::string_view name) const {
        const auto it = std::lower_bound(
            sorted_.begin(), sorted_.end(), name,
            [](const TopicImage* t, std::string_view n) { return NameLess(t->name, n); });
        return it != sorted_.end() && EqualNames((*it)->name, name);
    }

private:
    bool inBase(const TopicImage& t) const {
        return inBase_[static_cast<std::size_t>(&t - side_.topics.data())];
    }

    const NotebookImage& side_;
    std::vector<const TopicImage*> sorted_;
    std::vector<const TopicImage*> byBase_; // by the base topic's index
    std::vector<bool> inBase_;              // by this side's topic index
    std::unordered_map<std::string_view, std::vector<const TopicImage*>> added_; // by text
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
    Merger(NotebookMergeResult& result, const SideView& ours, const SideView& theirs,
           std::size_t topics)
        : result_(result), ours_(ours), theirs_(theirs) {
        index_.reserve(topics);
    }

    // Adds the topic under its name, or, when a topic of that name is there already, under a
    // conflict name (nothing when that topic holds the same).
    void add(TopicImage topic) {
        if (const auto it = index_.find(topic.name); it != index_.end()) {
            if (SameContent(merged().topics[it->second], topic))
                return;
            conflict(Quoted(topic.name) + " was added on both sides with different texts");
            topic.name = conflictName(topic.name);
        }
        index_.emplace(topic.name, merged().topics.size());
        merged().topics.push_back(topic);
    }

    void addConflict(TopicImage theirs, std::string_view name) {
        theirs.name = conflictName(name);
        index_.emplace(theirs.name, merged().topics.size());
        merged().topics.push_back(theirs);
    }

    void conflict(std::string text) { result_.conflicts.push_back(std::move(text)); }

    void mergeChanged(const TopicImage& base, const TopicImage& ours, const TopicImage& theirs) {
        TopicImage merged;
        // A rename on one side is taken; renames on both keep ours.
        merged.name = ours.name == base.name ? theirs.name : ours.name;
        if (ours.name != base.name && theirs.name != base.name &&
            !EqualNames(ours.name, theirs.name))
            conflict(Quoted(base.name) + " was renamed to " + Quoted(ours.name) + " and to " +
                     Quoted(theirs.name) + "; it keeps " + Quoted(ours.name));
        bool clash = false;
        merged.flags.wordWrap =
            MergeField(base.flags.wordWrap, ours.flags.wordWrap, theirs.flags.wordWrap, clash);
        merged.flags.autoIndent = MergeField(base.flags.autoIndent, ours.flags.autoIndent,
                                             theirs.flags.autoIndent, clash);
        if (clash)
            conflict("the settings of " + Quoted(merged.name) + " were changed on both sides");
        // Most topics changed on one side at most: their text is taken as it lies, and only
        // a text both sides changed is merged by lines into a new string.
        if (ours.text == base.text || theirs.text == base.text) {
            merged.text = ours.text == base.text ? theirs.text : ours.text;
            add(merged);
            return;
        }
        std::optional<std::string> text = MergeLines(base.text, ours.text, theirs.text);
        if (text && text->size() <= kMaxTopicTextLength) {
            merged.text = result_.merged.Keep(std::move(*text));
            add(merged);
            return;
        }
        conflict(Quoted(merged.name) + " was changed on both sides in the same lines");
        merged.flags = ours.flags;
        merged.text = ours.text;
        add(merged);
        addConflict(theirs, merged.name);
    }

private:
    NotebookImage& merged() { return result_.merged; }

    // "NAME (conflict)", or "NAME (conflict N)" when that is taken, within the name limit.
    std::string_view conflictName(std::string_view name) {
        for (int n = 1;; ++n) {
            const std::string suffix =
                n == 1 ? std::string(kConflictSuffix) : " (conflict " + std::to_string(n) + ")";
            const std::string candidate =
                std::string(name.substr(0, kMaxTopicNameLength -
                                               std::min(kMaxTopicNameLength, suffix.size()))) +
                suffix;
            if (!index_.count(candidate) && !ours_.holds(candidate) && !theirs_.holds(candidate))
                return merged().Keep(candidate);
        }
    }

    NotebookMergeResult& result_;
    const SideView& ours_;
    const SideView& theirs_;
    NameMap<std::size_t> index_;
};

} // namespace

NotebookMergeResult MergeNotebooks(const NotebookImage& base, const NotebookImage& ours,
                                   const NotebookImage& theirs) {
    NotebookMergeResult result;
    result.merged.version = NotebookVersionFor(NotebookEncodingOf(ours.version));
    SideView oursView(ours, base), theirsView(theirs, base);
    Merger merger(result, oursView, theirsView, ours.topics.size() + theirs.topics.size());
    for (const TopicImage& b : base.topics) {
        const TopicImage* o = oursView.counterpart(b, base);
        const TopicImage* t = theirsView.counterpart(b, base);
        if (!o && !t)
            continue;
        if (!o || !t) {
            const TopicImage& kept = o ? *o : *t;
            if (SameContent(kept, b))
                continue; // deleted on one side, left alone on the other
            merger.conflict(Quoted(b.name) + " was deleted on one side and changed on the " +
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

std::string ConflictTopicsNotice(const std::vector<std::string>& names, TextEncoding encoding) {
    // Enough to see what happened without a box taller than the screen.
    constexpr std::size_t kMostListed = 15;
    std::vector<std::string> conflicts;
    std::copy_if(names.begin(), names.end(), std::back_inserter(conflicts), IsConflictTopicName);
    if (conflicts.empty())
        return {};
    std::string notice = "This notebook holds topics that a merge left in conflict:\n\n";
    for (std::size_t i = 0; i < conflicts.size() && i < kMostListed; ++i)
        notice += "    " + ShownName(conflicts[i], encoding) + "\n";
    if (conflicts.size() > kMostListed)
        notice += "    and " + std::to_string(conflicts.size() - kMostListed) + " more\n";
    notice += "\nEach holds the other side's text of the topic named before \"(conflict)\": "
              "compare the two, keep what counts and delete the conflict topic.";
    return notice;
}

} // namespace lfb
