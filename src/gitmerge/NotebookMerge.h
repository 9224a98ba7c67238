#pragma once
// The three-way merge of notebooks, topic by topic. A topic added, deleted or renamed on one
// side is taken; a topic changed on both sides has its text merged by lines and its settings
// field by field. Where both sides changed the same lines the ours text stays as the topic and
// the theirs text becomes a topic "NAME (conflict)" beside it. A rename is a topic gone from
// one side whose exact text (and settings) reappear there under a new name.
#include "gitmerge/NotebookImage.h"

#include <string>
#include <vector>

namespace lfb {

inline constexpr const char* kConflictSuffix = " (conflict)";

struct NotebookMergeResult {
    // Points into the three notebooks it was merged from: keep them while it is used.
    NotebookImage merged;
    // One line per place where the sides disagreed, for the user; empty: a clean merge.
    std::vector<std::string> conflicts;
};

NotebookMergeResult MergeNotebooks(const NotebookImage& base, const NotebookImage& ours,
                                   const NotebookImage& theirs);

// True when `name` is one the merge gave a theirs text: "NAME (conflict)" or "NAME (conflict N)".
bool IsConflictTopicName(const std::string& name);

// What the program says on opening a notebook whose topics (`names`) include conflict topics,
// listing them (the first few) as message text; empty when there are none. `encoding` is the
// notebook's.
std::string ConflictTopicsNotice(const std::vector<std::string>& names, TextEncoding encoding);

} // namespace lfb
