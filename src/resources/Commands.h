#pragma once
// Command ids with their fixed numbers, and the default text of each command's menu item.
// The program's own commands run from 101 to 999; the standard edit, search and window
// commands from 24320 to 24340.
#include <span>
#include <string_view>

namespace lfb {

enum class CommandId : int {
    NewTopic = 101,
    OpenTopic = 102,
    DeleteTopic = 103,
    RenameTopic = 104,
    PrintTopic = 105,
    PrintAllTopics = 106,
    CloseAllTopics = 107,
    MergeTopics = 108,
    ImportTopics = 109,
    WordWrap = 110,
    AutoIndent = 111,
    CreateHelp = 120,
    TestHelp = 121,
    ViewTextFile = 122,
    CheckLinks = 123,
    SelectTopic = 150,
    FindInTopics = 151,
    LinksToTopic = 152,
    NewLeafbook = 201,
    OpenLeafbook = 202,
    SaveLeafbook = 203,
    SaveLeafbookAs = 204,
    CloseChild = 205,
    HelpContents = 901,
    HelpOnHelp = 905,
    About = 999,
    EditCut = 24320,
    EditCopy = 24321,
    EditPaste = 24322,
    EditDelete = 24323,
    EditClear = 24324,
    EditUndo = 24325,
    EditFind = 24326,
    EditReplace = 24327,
    EditFindNext = 24328,
    SaveTopic = 24333,
    SaveAsTextFile = 24334,
    ArrangeIcons = 24335,
    Tile = 24336,
    Cascade = 24337,
    CloseAllWindows = 24338,
    Exit = 24340,
};

constexpr int ToInt(CommandId id) {
    return static_cast<int>(id);
}

// One command: its id, the text of its menu item (with its mnemonic) and the shortcut text
// shown right-aligned in the item. Menus may give a command another text (Close is "Close
// Leafbook" in the Organizer's menu and "Close Topic" in the editor's).
struct CommandRow {
    CommandId id;
    std::string_view text;
    std::string_view shortcut;
};

// Every command, in ascending id order.
std::span<const CommandRow> CommandTable();
// The row of `id`, or nullptr for a number that is no command.
const CommandRow* FindCommand(int id);
// True when every row sits at its id: rows ascend strictly, no id is missing or repeated,
// and every text is present. Checked by the tests and at start-up in debug builds.
bool CommandTableIsConsistent();

} // namespace lfb
