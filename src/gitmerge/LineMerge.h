#pragma once
// The three-way merge of one text by lines, as version control merges files: the changes
// each side made to the common base are applied together; where both changed the same lines
// differently there is a conflict. No conflict markers are made: the caller decides what a
// conflict becomes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lfb {

// The matching lines of `a` and `b`, a longest common subsequence where the changed part is
// small: for each line of `a` the index of its partner in `b`, or -1. Past a bound of
// changes the middle counts as wholly changed (a larger diff, never a wrong one).
std::vector<long> MatchLines(const std::vector<std::string_view>& a,
                             const std::vector<std::string_view>& b);

// The merged text, or nothing when the sides changed the same lines differently.
std::optional<std::string> MergeLines(std::string_view base, std::string_view ours,
                                      std::string_view theirs);

} // namespace lfb
