/*
 * Holds the command table, the menus and the accelerator tables to exact values. Menus are turned
 * into one text by Dump and compared whole, so order, wording, access keys and shortcut captions
 * all count. Accelerators are tried by sending key strokes through MatchAccelerator to a table
 * found by name. Command ids tie the three together, so a wanted change to a menu or key has to be
 * made in the expectations here as well.
 */
#include "resources/Commands.h"
#include "resources/Accelerators.h"
#include "resources/Menus.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

namespace lfb {
namespace {

// FindCommand must give the address of the very row in the table. The loop therefore takes each
// row by reference; a copy would have another address and fail.
TEST(CommandTable, EveryRowSitsAtItsIdAndUnknownNumbersHaveNone) {
    EXPECT_TRUE(CommandTableIsConsistent());
    for (const CommandRow& row : CommandTable())
        EXPECT_EQ(FindCommand(ToInt(row.id)), &row) << ToInt(row.id);
    // These numbers lie at the edges of the used ranges: 100 is just below 101, 112 just after
    // 111, 206 just after 205, and 24339 is the gap between 24338 and 24340. A lookup that is off
    // by one is caught there.
    for (int id : {0, 100, 112, 206, 998, 24329, 24339, 24341})
        EXPECT_EQ(FindCommand(id), nullptr) << id;
    EXPECT_EQ(ToInt(CommandId::CloseAllWindows), 24338);
    EXPECT_EQ(ToInt(CommandId::Exit), 24340);
    EXPECT_EQ(ToInt(CommandId::HelpOnHelp), 905);
}

// Commands added to the specified ones take numbers no specified command has, and keys no
// specified entry of the same table has.
TEST(CommandTable, AddedCommandsClashWithNoSpecifiedOne) {
    const int added[] = {ToInt(CommandId::CheckLinks), ToInt(CommandId::FindInTopics),
                         ToInt(CommandId::LinksToTopic)};
    const int specified[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 120,
                             121, 122, 150, 201, 202, 203, 204, 205, 901, 905, 999};
    for (int id : added) {
        // Both checks are needed: the first shows that the number is free among the specified
        // ones, the second that the command really has a row.
        EXPECT_EQ(std::count(std::begin(specified), std::end(specified), id), 0) << id;
        EXPECT_NE(FindCommand(id), nullptr) << id;
    }
    // Each table is checked by itself, as the same key may stand in several: Alt+F3 opens a
    // leafbook from both FrameMenu and OrgeditMenu.
    for (const AccelTable& table : AllAccelTables()) {
        for (const AccelEntry& a : table.entries) {
            for (const AccelEntry& b : table.entries) {
                // Keys clash only when type, key and modifiers all agree, so Shift+Del and
                // Ctrl+Del can stand side by side.
                const bool same = a.type == b.type && a.key == b.key && a.modifiers == b.modifiers;
                // An entry is excused from matching itself by its address, not its content, so a
                // second entry with equal content still fails. Such a pair is reported twice, once
                // from each side.
                EXPECT_TRUE(&a == &b || !same) << table.name << ": " << a.keyText;
            }
        }
    }
}

// The menu as one text: popups in brackets, items as "id text|shortcut", "-" for separators.
std::string Dump(std::string_view name) {
    // An unknown name gives a text that no menu has, so the comparison fails with a readable
    // message instead of following a null pointer.
    const MenuLayout* layout = FindMenuLayout(name);
    if (!layout)
        return "<none>";
    std::string out;
    for (const MenuPopup& popup : layout->popups) {
        // The '&' marks stay in titles and texts, so an access key moved to another letter fails
        // the test.
        out += "[" + std::string(popup.title) + "]\n";
        for (const MenuItem& item : popup.items) {
            // A separator is dealt with first, because the id is an optional that is read without
            // a test further down.
            if (item.IsSeparator()) {
                out += "-\n";
                continue;
            }
            // Id 202 with the text "Open Leafbook..." and the shortcut "Alt+F3" becomes "202 Open
            // Leafbook...|Alt+F3"; without a shortcut the bar is left out too.
            out += std::to_string(ToInt(*item.id)) + " " + std::string(item.Text());
            if (!item.Shortcut().empty())
                out += "|" + std::string(item.Shortcut());
            out += "\n";
        }
    }
    return out;
}

// The end that the three menus other than FrameMenu share. It is a std::string so that a literal
// can be joined to it with +. FrameMenu's test spells the same lines out, so a change to them
// belongs in both places.
const std::string kWindowAndHelp = "[&Window]\n"
                                   "24336 &Tile\n"
                                   "24337 &Cascade\n"
                                   "24335 Arrange &Icons\n"
                                   "107 Close All &Topics\n"
                                   "24338 Close &All Windows\n"
                                   "[&Help]\n"
                                   "901 &Contents\n"
                                   "905 &How to Use Help\n"
                                   "-\n"
                                   "999 &About LeafBooks...\n";

TEST(Menus, FrameMenuIsExact) {
    EXPECT_EQ(Dump("FrameMenu"), "[&File]\n"
                                 "201 New Leafbook\n"
                                 "202 Open Leafbook...|Alt+F3\n"
                                 "-\n"
                                 "122 &View A Text File...|Alt+X\n"
                                 "-\n"
                                 "24340 E&xit LeafBooks|Alt+F4\n"
                                 "[&Window]\n"
                                 "24336 &Tile\n"
                                 "24337 &Cascade\n"
                                 "24335 Arrange &Icons\n"
                                 "107 Close All &Topics\n"
                                 "24338 Close &All Windows\n"
                                 "[&Help]\n"
                                 "901 &Contents\n"
                                 "905 &How to Use Help\n"
                                 "-\n"
                                 "999 &About LeafBooks...\n");
    // The index counts popups from 0: File is 0, Window 1 and Help 2.
    EXPECT_EQ(FindMenuLayout("FrameMenu")->windowPopup, 1);
}

// The shortcuts here are captions only, and a caption does not prove that an accelerator exists.
// "Return" stands beside Open Topic, yet the accelerator cases below expect FrameMenu to give no
// command for that key.
TEST(Menus, OrganizerMenuIsExact) {
    EXPECT_EQ(Dump("OrgdirMenu"), "[&File]\n"
                                  "201 New Leafbook\n"
                                  "202 Open Leafbook...|Alt+F3\n"
                                  "203 &Save Leafbook|Alt+F12\n"
                                  "204 Save &Leafbook As...\n"
                                  "205 &Close Leafbook|Ctrl+F4\n"
                                  "-\n"
                                  "101 &New Topic...|Ins\n"
                                  "102 &Open Topic...|Return\n"
                                  "103 &Delete Topic|Del\n"
                                  "104 &Rename Topic...|Ctrl+R\n"
                                  "-\n"
                                  "105 &Print Topic...|Ctrl+P\n"
                                  "106 Print &All Topics...|Ctrl+Shift+F12\n"
                                  "-\n"
                                  "122 &View A Text File...|Alt+X\n"
                                  "-\n"
                                  "24340 E&xit LeafBooks|Alt+F4\n"
                                  "[&Search]\n"
                                  "150 &Select Topic Beginning with...\n"
                                  "24326 &Find...\n"
                                  "24328 &Next|F3\n"
                                  "-\n"
                                  "151 Find in &Topics...\n"
                                  "152 &Links to This Topic...\n"
                                  "[&Tools]\n"
                                  "108 &Merge Topics To File...\n"
                                  "109 &Import Topics From File...\n"
                                  "-\n"
                                  "120 &Create Help...\n"
                                  "121 &Test Help\n"
                                  "-\n"
                                  "123 Check &Links...\n" +
                                      kWindowAndHelp);
}

// Ids 105 and 205 have other texts here than in the organizer's menu, so wording belongs to the
// menu item and not to the command. Del is a caption without an accelerator here, since the key
// has to reach the text being edited.
TEST(Menus, TopicEditorMenuIsExact) {
    EXPECT_EQ(Dump("OrgeditMenu"), "[&File]\n"
                                   "201 New Leafbook\n"
                                   "202 Open Leafbook...|Alt+F3\n"
                                   "-\n"
                                   "24333 &Save Topic|Shift+F12\n"
                                   "205 &Close Topic|Ctrl+F4\n"
                                   "24334 Save &As Text File ...\n"
                                   "105 &Print...|Ctrl+P\n"
                                   "-\n"
                                   "122 &View A Text File...|Alt+X\n"
                                   "-\n"
                                   "24340 E&xit LeafBooks|Alt+F4\n"
                                   "[&Edit]\n"
                                   "24325 &Undo|Alt+BkSp\n"
                                   "-\n"
                                   "24320 &Cut|Shift+Del\n"
                                   "24321 C&opy|Ctrl+Ins\n"
                                   "24322 &Paste|Shift+Ins\n"
                                   "24323 &Delete|Del\n"
                                   "24324 C&lear All|Ctrl+Del\n"
                                   "-\n"
                                   "110 &Word Wrap|Ctrl+W\n"
                                   "111 &Auto Indent\n"
                                   "[&Search]\n"
                                   "24326 &Find...\n"
                                   "24327 &Replace...\n"
                                   "24328 &Next|F3\n" +
                                       kWindowAndHelp);
}

// The viewer offers Copy as its only edit command and has no Replace, unlike the topic editor.
TEST(Menus, TextViewerMenuIsExact) {
    EXPECT_EQ(Dump("TextViewMenu"), "[&File]\n"
                                    "201 New Leafbook\n"
                                    "202 Open Leafbook...|Alt+F3\n"
                                    "-\n"
                                    "205 &Close|Ctrl+F4\n"
                                    "105 &Print...|Ctrl+P\n"
                                    "-\n"
                                    "122 &View Another Text File...|Alt+X\n"
                                    "-\n"
                                    "24340 E&xit LeafBooks|Alt+F4\n"
                                    "[&Edit]\n"
                                    "24321 C&opy|Ctrl+Ins\n"
                                    "[&Search]\n"
                                    "24326 &Find...\n"
                                    "24328 &Next|F3\n" +
                                        kWindowAndHelp);
    // Each of the three has three popups before Window, so its index is 3: File, Search and Tools
    // in the organizer, File, Edit and Search in the other two.
    for (auto name : {"OrgdirMenu", "OrgeditMenu", "TextViewMenu"})
        EXPECT_EQ(FindMenuLayout(name)->windowPopup, 3) << name;
}

// The lookups are compared as pointers: both spellings must lead to the same object, not to an
// equal copy. A name that is one letter too long must find nothing, which rules out matching by
// prefix.
TEST(Menus, NamesAreFoundWithoutRegardToCase) {
    EXPECT_EQ(FindMenuLayout("ORGDIRMENU"), FindMenuLayout("OrgdirMenu"));
    EXPECT_EQ(FindMenuLayout("textviewmenu"), FindMenuLayout("TextViewMenu"));
    EXPECT_EQ(FindMenuLayout("OrgdirMenus"), nullptr);
    EXPECT_EQ(FindAccelTable("orgeditmenu"), FindAccelTable("OrgeditMenu"));
    EXPECT_NE(FindAccelTable("FRAMEMENU"), nullptr);
    // Only two menus have accelerator tables of their own.
    EXPECT_EQ(FindAccelTable("OrgdirMenu"), nullptr);
    EXPECT_EQ(FindAccelTable("TextViewMenu"), nullptr);
}

// A key that types no character, such as F3 or Insert; the character is then 0.
KeyStroke Virtual(int key, unsigned mods = 0) {
    return {key, mods, 0};
}
// A key together with the character it types. With Ctrl, a letter types its code with only the low
// five bits kept: 'R' is 0x52 and gives 0x12, 'P' is 0x50 and gives 0x10.
KeyStroke Typed(int key, unsigned mods, int character) {
    return {key, mods, character};
}

// One stroke and what it must give; an empty command means that the table must not match. The last
// field only explains a failure.
struct AccelCase {
    const char* table;
    KeyStroke stroke;
    std::optional<CommandId> command;
    const char* what;
};

TEST(Accelerators, TablesGiveTheListedCommands) {
    using C = CommandId;
    constexpr unsigned S = keymod::Shift, K = keymod::Control, A = keymod::Alt;
    // Listed letter keys go by the character typed: Ctrl+Shift+R still types 0x12 and renames,
    // while Alt+Shift+X types 'X' instead of 'x' and does nothing. Keys without a character need
    // the exact modifiers: F12 saves with Alt, prints all topics with Ctrl+Shift and does nothing
    // with Ctrl alone. The desktop's letter keys are exact as well, so Ctrl+Shift+S gives nothing
    // although it types the same 0x13 as Ctrl+S.
    const AccelCase cases[] = {
        {"FrameMenu", Virtual(vk::F3, A), C::OpenLeafbook, "Alt+F3"},
        {"FrameMenu", Virtual(vk::Insert), C::NewTopic, "Ins"},
        {"FrameMenu", Virtual(vk::Delete), C::DeleteTopic, "Del"},
        {"FrameMenu", Virtual(vk::F12, A), C::SaveLeafbook, "Alt+F12"},
        {"FrameMenu", Typed('R', K, 0x12), C::RenameTopic, "Ctrl+R"},
        {"FrameMenu", Typed('R', K | S, 0x12), C::RenameTopic, "Ctrl+Shift+R types 0x12 too"},
        {"FrameMenu", Typed('P', K, 0x10), C::PrintTopic, "Ctrl+P"},
        {"FrameMenu", Virtual(vk::F12, K | S), C::PrintAllTopics, "Ctrl+Shift+F12"},
        {"FrameMenu", Virtual(vk::F12, K), std::nullopt, "Ctrl+F12 is nothing"},
        {"FrameMenu", Virtual(vk::F3), C::EditFindNext, "F3"},
        {"FrameMenu", Typed('X', A, 'x'), C::ViewTextFile, "Alt+X"},
        {"FrameMenu", Typed('X', A | S, 'X'), std::nullopt, "Alt+Shift+X types a capital"},
        {"FrameMenu", Typed('X', 0, 'x'), std::nullopt, "x without Alt"},
        {"FrameMenu", Virtual(vk::Insert, K), C::EditCopy, "Ctrl+Ins"},
        {"FrameMenu", Virtual(vk::Insert, S), std::nullopt, "Shift+Ins is the editor's"},
        {"FrameMenu", Virtual(vk::Delete, S), std::nullopt, "Shift+Del is the editor's"},
        {"FrameMenu", Virtual(vk::Return), std::nullopt, "Return is the list's"},
        {"OrgeditMenu", Virtual(vk::F3, A), C::OpenLeafbook, "Alt+F3"},
        {"OrgeditMenu", Virtual(vk::Delete, S), C::EditCut, "Shift+Del"},
        {"OrgeditMenu", Virtual(vk::Insert, K), C::EditCopy, "Ctrl+Ins"},
        {"OrgeditMenu", Virtual(vk::Insert, S), C::EditPaste, "Shift+Ins"},
        {"OrgeditMenu", Virtual(vk::Delete, K), C::EditClear, "Ctrl+Del"},
        {"OrgeditMenu", Virtual(vk::Back, A), C::EditUndo, "Alt+Backspace"},
        {"OrgeditMenu", Virtual(vk::F3), C::EditFindNext, "F3"},
        {"OrgeditMenu", Virtual(vk::F12, S), C::SaveTopic, "Shift+F12"},
        {"OrgeditMenu", Typed('W', K, 0x17), C::WordWrap, "Ctrl+W"},
        {"OrgeditMenu", Typed('P', K, 0x10), C::PrintTopic, "Ctrl+P"},
        {"OrgeditMenu", Typed('X', A, 'x'), C::ViewTextFile, "Alt+X"},
        {"OrgeditMenu", Virtual(vk::Insert), std::nullopt, "Ins edits the text"},
        {"OrgeditMenu", Virtual(vk::Delete), std::nullopt, "Del edits the text"},
        {"OrgeditMenu", Typed('R', K, 0x12), std::nullopt, "no Rename in the editor"},
        // The desktop's keys, besides the listed ones.
        {"FrameMenu", Typed('S', K, 0x13), C::SaveLeafbook, "Ctrl+S saves the notebook"},
        {"OrgeditMenu", Typed('S', K, 0x13), C::SaveTopic, "Ctrl+S saves the topic"},
        {"FrameMenu", Typed('Q', K, 0x11), C::Exit, "Ctrl+Q"},
        {"OrgeditMenu", Typed('Q', K, 0x11), C::Exit, "Ctrl+Q"},
        {"FrameMenu", Typed('F', K, 0x06), C::EditFind, "Ctrl+F"},
        {"OrgeditMenu", Typed('F', K, 0x06), C::EditFind, "Ctrl+F"},
        {"FrameMenu", Virtual(vk::F1), C::HelpContents, "F1"},
        {"OrgeditMenu", Virtual(vk::F1), C::HelpContents, "F1"},
        {"FrameMenu", Typed('S', K | S, 0x13), std::nullopt, "Ctrl+Shift+S is nothing"},
        {"OrgeditMenu", Virtual(vk::F1, S), std::nullopt, "Shift+F1 is nothing"},
    };
    for (const AccelCase& c : cases) {
        const AccelTable* table = FindAccelTable(c.table);
        // The table is dereferenced next, so a missing one has to end the test here.
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(MatchAccelerator(*table, c.stroke), c.command) << c.table << ": " << c.what;
    }
    // The cases above reach each of these 10 and 11 listed entries, so the counts make a newly
    // listed key fail until it is added here too. The desktop's keys are kept in desktopEntries
    // and are not counted.
    EXPECT_EQ(FindAccelTable("FrameMenu")->entries.size(), 10u);
    EXPECT_EQ(FindAccelTable("OrgeditMenu")->entries.size(), 11u);
}

// No desktop key takes a key the listed tables give to a command.
TEST(Accelerators, DesktopKeysClashWithNoListedKey) {
    // Each desktop key is held against the listed keys of all tables, not just its own, so that it
    // cannot mean something else in another window.
    for (const AccelTable& table : AllAccelTables())
        for (const AccelEntry& extra : table.desktopEntries)
            for (const AccelTable& other : AllAccelTables())
                for (const AccelEntry& listed : other.entries) {
                    // Comparing the fields is not enough. One key can be entered as a typed
                    // character in one place and as a key with modifiers in another; the fields
                    // then differ, and only the equal keyText gives the clash away.
                    const bool sameKey = extra.type == listed.type && extra.key == listed.key &&
                                         extra.modifiers == listed.modifiers;
                    EXPECT_FALSE(sameKey) << table.name << " " << extra.keyText;
                    EXPECT_NE(extra.keyText, listed.keyText) << table.name;
                }
}

} // namespace
} // namespace lfb
