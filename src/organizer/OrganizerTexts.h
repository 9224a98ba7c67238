#pragma once
// The numbered messages and fixed texts of the Organizer's boxes and dialogs (used only by
// the Organizer's own sources).
namespace lfb::organizer {

inline constexpr const char* kBoxTitle = "LeafBooks";
inline constexpr const char* kUntitledName = "Untitled";
// The program's name in the lock of a notebook it has open.
inline constexpr const char* kProgramName = "LeafBooks";
// Asked before a save over a notebook that another program changed since it was read.
inline constexpr const char* kChangedOnDiskQuestion =
    "Leafbook '%s' has been changed on disk by another program since it was read.\n\n"
    "Yes: overwrite it with this window's topics\nNo: save under another name\n"
    "Cancel: do not save";
// A notebook taken back from a left work area that cannot be opened now (moved, deleted, in
// use): the area stays as it was.
inline constexpr const char* kAreaKeptMessage =
    "The unsaved changes of Leafbook '%s' are kept and offered again at the next start.";
// Save Leafbook As onto the file of a notebook another Organizer has open.
inline constexpr const char* kOpenElsewhereMessage =
    "Leafbook '%s' is open in another window !\nClose it there before saving over it.";
// A character typed or pasted into a topic that the notebook (Windows-1252) cannot store;
// %s names it as CharacterName does.
inline constexpr const char* kConvertToUnicodeTitle = "Convert to Unicode";
inline constexpr const char* kConvertToUnicodeQuestion =
    "This notebook keeps its text in Windows-1252, which has no character %s.\n\n"
    "Convert the notebook to Unicode (UTF-8), so that it can hold every character?\n"
    "It is then saved as a Unicode notebook, which older versions of LeafBooks cannot open.";
// In the status line when the notebook stays Windows-1252: %s the character, as
// CharacterName names it.
inline constexpr const char* kNotInsertedStatus =
    "%s not inserted: this notebook is Windows-1252 (see Save Leafbook As).";
// Save Leafbook As: the type that saves the notebook in UTF-8.
inline constexpr const char* kUnicodeNotebookFilter = "Unicode (UTF-8) Leafbook Files (*.LFB)";
// Shown when a typed topic name holds a line end (pasted text can bring one).
inline constexpr const char* kNameWithLineEnd = "A topic name cannot hold a line end.";

namespace message {
inline constexpr int ListOfTopics = 45;
inline constexpr int NotSavedSave = 46;
inline constexpr int ChangedSave = 47;
inline constexpr int SaveTitle = 48;
inline constexpr int OverwriteNotebook = 49;
inline constexpr int AddTopicTitle = 50;
inline constexpr int AddTopicPrompt = 51;
inline constexpr int TopicExists = 52;
inline constexpr int DeleteOne = 53;
inline constexpr int DeleteSelected = 54;
inline constexpr int EditedNoDelete = 55;
inline constexpr int EditedNoRename = 56;
inline constexpr int OpenOnlyOne = 57;
inline constexpr int RenameOnlyOne = 58;
inline constexpr int PrintAllTitle = 59;
inline constexpr int PrintSelectedTitle = 60;
inline constexpr int PrintTitlePrompt = 61;
inline constexpr int RenameTitle = 62;
inline constexpr int RenamePrompt = 63;
inline constexpr int ImportTitle = 65;
inline constexpr int IdentifyingLinePrompt = 66;
inline constexpr int HelpNotFound = 71;
inline constexpr int MergeTitle = 72;
inline constexpr int OverwriteText = 73;
inline constexpr int ReplaceDropped = 78;
inline constexpr int EditedNoReplace = 79;
inline constexpr int CannotFind = 80;
} // namespace message

} // namespace lfb::organizer
