#pragma once
// The numbered messages and fixed texts of the text windows' boxes and dialogs.
namespace lfb::editing {

namespace message {
inline constexpr int UnableToRead = 6;
inline constexpr int SaveAsTextTitle = 7;
inline constexpr int ReplaceCurrent = 8;
inline constexpr int FileChanged = 9;
inline constexpr int UnableToWrite = 10;
inline constexpr int UntitledChanged = 11;
inline constexpr int NamedFileChanged = 12;
inline constexpr int TopicChangedTitle = 15;
inline constexpr int TopicChanged = 16;
inline constexpr int CannotCreateEditor = 17;
inline constexpr int InsertJumpTitle = 18;
inline constexpr int JumpFromOtherNotebook = 19;
inline constexpr int DragOnlyOne = 20;
inline constexpr int CannotFind = 80;
inline constexpr int OpenTextFileTitle = 86;
} // namespace message

// Export and view dialogs.
inline constexpr const char* kExportInitialName = "UNTITLED.TXT";
inline constexpr const char* kViewDefaultExtension = "TXT";

// Search and replace.
inline constexpr const char* kFindErrorTitle = "Find error";
inline constexpr const char* kNotFoundFormat = "\"%0.60s\" not found.";
inline constexpr const char* kReplaceTitle = "Search/Replace";
inline constexpr const char* kReplaceQuestion = "Replace this occurrence?";

// A dropped topic whose name holds "]": markup would end there and name another topic.
inline constexpr const char* kNameEndsMarkupFormat =
    "The topic '%s' can not be named in a jump or reference: its name holds ']', where the "
    "markup would end.";

// Title of the Organizer's boxes, used for a jump to a topic the notebook lacks.
inline constexpr const char* kNotebookBoxTitle = "LeafBooks";

// Typing or pasting a character the text cannot hold (its bytes are Windows-1252).
inline constexpr const char* kUnstorableTitle = "Character not inserted";
inline constexpr const char* kUnstorableFormat =
    "This text is kept in Windows-1252, which has no character %s.\n\nIt was not "
    "inserted.";

// A window's caption gives a print job at most this many characters of its title.
inline constexpr int kPrintTitleLimit = 31;
// The close question about a file is cut to this many characters.
inline constexpr int kFileQuestionLimit = 107;

} // namespace lfb::editing
