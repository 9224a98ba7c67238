#pragma once
// The notebook file (.LFB): a 16-bit little-endian version word, then one record per topic up
// to the end of the file: name length, name, the editor settings (by version), text length,
// text. Reading spreads the topics into the notebook's work files; writing gathers them back.
#include "fileio/SafeReplace.h"
#include "store/Notebook.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lfb {

// Versions: 9043 holds names and texts, 9044 adds word wrap, 9045 (written) adds auto indent;
// all three in Windows-1252. 9046 is 9045 with names and texts in UTF-8, written only for a
// notebook that is in UTF-8 (converted by its user, or read as 9046).
inline constexpr std::uint16_t kNotebookVersion9043 = 9043;
inline constexpr std::uint16_t kNotebookVersion9044 = 9044;
inline constexpr std::uint16_t kNotebookVersion = 9045;
inline constexpr std::uint16_t kNotebookVersionUtf8 = 9046;
// Limits in bytes, in either encoding (a name or text is cut only between characters).
inline constexpr std::size_t kMaxTopicNameLength = 255;
inline constexpr std::size_t kMaxTopicTextLength = 40000;

// The version a notebook in `encoding` is written as.
inline constexpr std::uint16_t NotebookVersionFor(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? kNotebookVersionUtf8 : kNotebookVersion;
}
// True for the versions this program reads.
inline constexpr bool IsKnownNotebookVersion(std::uint16_t version) {
    return version >= kNotebookVersion9043 && version <= kNotebookVersionUtf8;
}
// The encoding of a known version's names and texts.
inline constexpr TextEncoding NotebookEncodingOf(std::uint16_t version) {
    return version == kNotebookVersionUtf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}
// Which settings a known version stores with each topic.
inline constexpr bool StoresWordWrap(std::uint16_t version) {
    return version >= kNotebookVersion9044;
}
inline constexpr bool StoresAutoIndent(std::uint16_t version) {
    return version >= kNotebookVersion;
}
// The kind of file named in the open and write error messages.
inline constexpr const char* kNotebookFileKind = "LeafBooks";

// Fills the empty dictionary of `book` from the file at `path`, which stays open: each topic's
// text is read from it when the topic first needs it, and a topic gets its work file only then
// (TStringDict::WorkPathOf). Asks before converting an older version (which leaves the
// notebook marked as changed). On false the failure has been reported; topics read until then
// stay in the dictionary for the caller to discard with their work files.
bool LoadNotebook(Notebook& book, const std::string& path);

// For a notebook put together again from its work area: adds the topics of the file at `path`
// that `book` has no topic of and `gone` does not name, their texts left in that file. On
// false the failure has been reported.
bool LoadRemainingTopics(Notebook& book, const std::string& path,
                         const std::vector<std::string>& gone);

// Writes every topic of `book` to `path` in name order, keeping the previous file as its
// backup (X.LFB -> X.BAK). The file at `path` is replaced only by a complete, synced notebook:
// on false (reported) the file and its backup are as they were.
bool SaveNotebook(Notebook& book, const std::string& path);

// True when the file at `path` is no longer the one `book` was last read from or saved to
// (another program replaced or changed it): saving now would lose what that program wrote.
bool ChangedOnDisk(const Notebook& book, const std::string& path);
// The same for a notebook read as `read` (nothing: a new notebook, never in the way).
bool ChangedSince(const std::optional<FileIdentity>& read, const std::string& path);

// Every writer of a notebook file goes through these, with the same messages. A notebook the
// user linked somewhere is saved where the link points, and stays linked; the previous file
// becomes the .BAK.
inline constexpr SafeReplace::Options kNotebookReplace{.followLink = true};
// Begins the temporary file with the version word of `encoding`; false when it cannot be made
// (reported, naming `path`, the notebook as the user named it).
bool BeginNotebookFile(SafeReplace& file, const std::string& path, TextEncoding encoding);
// Commits it unless a record could not be stored or a write failed; false (reported) when the
// notebook was not replaced. The file and its backup are then as they were.
bool FinishNotebookFile(SafeReplace& file, const std::string& path, bool storable);
// A name the format holds and reads back.
bool StorableName(std::string_view name);

// A topic's text as the notebook file stores it: its work file read in text mode, at most
// kMaxTopicTextLength bytes. CR LF is appended to a text without a final line end where the
// limit leaves room (LF alone one byte short of it; nothing at it, so no byte is lost). A
// longer text is cut to the limit, never inside a character of `encoding`.
enum class StoredTextStatus { Read, Missing, ReadError };
struct StoredText {
    StoredTextStatus status = StoredTextStatus::Missing;
    std::string text; // empty unless Read
};
StoredText ReadStoredText(const std::string& workPath,
                          TextEncoding encoding = TextEncoding::Windows1252);

} // namespace lfb
