#pragma once
// The jump and reference markup that topic texts use to name other topics of the notebook:
// "[~JUMP name]" and "[~REF name]". The keyword's letter case does not count; "[~", the blank
// after the keyword and the closing "]" must be exactly these.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lfb {

enum class MarkupKind { Jump, Reference };

inline constexpr std::string_view kJumpOpening = "[~JUMP ";
inline constexpr std::string_view kReferenceOpening = "[~REF ";
inline constexpr char kMarkupClose = ']';

// A double click reads at most this many characters from the caret on.
inline constexpr std::size_t kMarkupScanWindow = 299;
// ... and, of the text up to there, no more than the last 39999 bytes.
inline constexpr std::size_t kMarkupScanBlock = 40000;
// A name of this many characters or more is never followed.
inline constexpr std::size_t kMarkupNameLimit = 256;

// The markup that names `topic`.
std::string MarkupFor(MarkupKind kind, std::string_view topic);

// The length of the markup opening that starts at `at` ("[~JUMP " or "[~REF ", keyword in any
// letter case), or 0 when none starts there.
std::size_t MarkupOpeningAt(std::string_view text, std::size_t at);

// The topic named by the markup around `caret` in `text`: the caret must lie after the
// markup's "[" and not after its "]", on the same line. `text` is what the control holds
// up to its end or up to kMarkupScanWindow characters past the caret, whichever comes first.
std::optional<std::string> MarkupNameAtCaret(std::string_view text, std::size_t caret);

} // namespace lfb
