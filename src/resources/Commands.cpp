#include "resources/Commands.h"

#include <algorithm>
#include <array>

namespace lfb {
namespace {

using C = CommandId;

constexpr std::array kRows = {
    CommandRow{C::NewTopic, "&New Topic...", "Ins"},
    CommandRow{C::OpenTopic, "&Open Topic...", "Return"},
    CommandRow{C::DeleteTopic, "&Delete Topic", "Del"},
    CommandRow{C::RenameTopic, "&Rename Topic...", "Ctrl+R"},
    CommandRow{C::PrintTopic, "&Print Topic...", "Ctrl+P"},
    CommandRow{C::PrintAllTopics, "Print &All Topics...", "Ctrl+Shift+F12"},
    CommandRow{C::CloseAllTopics, "Close All &Topics", ""},
    CommandRow{C::MergeTopics, "&Merge Topics To File...", ""},
    CommandRow{C::ImportTopics, "&Import Topics From File...", ""},
    CommandRow{C::WordWrap, "&Word Wrap", "Ctrl+W"},
    CommandRow{C::AutoIndent, "&Auto Indent", ""},
    CommandRow{C::CreateHelp, "&Create Help...", ""},
    CommandRow{C::TestHelp, "&Test Help", ""},
    CommandRow{C::ViewTextFile, "&View A Text File...", "Alt+X"},
    CommandRow{C::CheckLinks, "Check &Links...", ""},
    CommandRow{C::SelectTopic, "&Select Topic Beginning with...", ""},
    CommandRow{C::FindInTopics, "Find in &Topics...", ""},
    CommandRow{C::LinksToTopic, "&Links to This Topic...", ""},
    CommandRow{C::NewLeafbook, "New Leafbook", ""},
    CommandRow{C::OpenLeafbook, "Open Leafbook...", "Alt+F3"},
    CommandRow{C::SaveLeafbook, "&Save Leafbook", "Alt+F12"},
    CommandRow{C::SaveLeafbookAs, "Save &Leafbook As...", ""},
    CommandRow{C::CloseChild, "&Close Leafbook", "Ctrl+F4"},
    CommandRow{C::HelpContents, "&Contents", ""},
    CommandRow{C::HelpOnHelp, "&How to Use Help", ""},
    CommandRow{C::About, "&About LeafBooks...", ""},
    CommandRow{C::EditCut, "&Cut", "Shift+Del"},
    CommandRow{C::EditCopy, "C&opy", "Ctrl+Ins"},
    CommandRow{C::EditPaste, "&Paste", "Shift+Ins"},
    CommandRow{C::EditDelete, "&Delete", "Del"},
    CommandRow{C::EditClear, "C&lear All", "Ctrl+Del"},
    CommandRow{C::EditUndo, "&Undo", "Alt+BkSp"},
    CommandRow{C::EditFind, "&Find...", ""},
    CommandRow{C::EditReplace, "&Replace...", ""},
    CommandRow{C::EditFindNext, "&Next", "F3"},
    CommandRow{C::SaveTopic, "&Save Topic", "Shift+F12"},
    CommandRow{C::SaveAsTextFile, "Save &As Text File ...", ""},
    CommandRow{C::ArrangeIcons, "Arrange &Icons", ""},
    CommandRow{C::Tile, "&Tile", ""},
    CommandRow{C::Cascade, "&Cascade", ""},
    CommandRow{C::CloseAllWindows, "Close &All Windows", ""},
    CommandRow{C::Exit, "E&xit LeafBooks", "Alt+F4"},
};

constexpr bool RowsAscend() {
    for (std::size_t i = 1; i < kRows.size(); ++i)
        if (ToInt(kRows[i - 1].id) >= ToInt(kRows[i].id))
            return false;
    return true;
}
static_assert(RowsAscend(), "command rows must ascend by id, one row per id");

} // namespace

std::span<const CommandRow> CommandTable() {
    return kRows;
}

const CommandRow* FindCommand(int id) {
    const auto it = std::lower_bound(kRows.begin(), kRows.end(), id,
                                     [](const CommandRow& r, int v) { return ToInt(r.id) < v; });
    return it != kRows.end() && ToInt(it->id) == id ? &*it : nullptr;
}

bool CommandTableIsConsistent() {
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        if (kRows[i].text.empty())
            return false;
        if (i > 0 && ToInt(kRows[i - 1].id) >= ToInt(kRows[i].id))
            return false;
        if (FindCommand(ToInt(kRows[i].id)) != &kRows[i])
            return false;
    }
    return true;
}

} // namespace lfb
