#pragma once
// The layout of the four menu bars: popups, their items in order and the separators. An item
// names its command; its text and shortcut text come from the command table unless the item
// gives its own.
#include "resources/Commands.h"

#include <optional>
#include <span>
#include <string_view>

namespace lfb {

struct MenuItem {
    // No id: a separator.
    std::optional<CommandId> id;
    std::string_view text = {};     // empty: the command's own text
    std::string_view shortcut = {}; // empty: the command's own shortcut text

    bool IsSeparator() const { return !id.has_value(); }
    std::string_view Text() const;
    std::string_view Shortcut() const;
};

struct MenuPopup {
    std::string_view title;
    std::span<const MenuItem> items;
};

struct MenuLayout {
    std::string_view name;
    std::span<const MenuPopup> popups;
    int windowPopup; // position of the Window popup (the MDI window list)
};

inline constexpr std::string_view kFrameMenu = "FrameMenu";
inline constexpr std::string_view kOrganizerMenu = "OrgdirMenu";
inline constexpr std::string_view kTopicEditorMenu = "OrgeditMenu";
inline constexpr std::string_view kTextViewerMenu = "TextViewMenu";

// The menu of that resource name, looked up without regard to letter case; nullptr when the
// program has no such menu.
const MenuLayout* FindMenuLayout(std::string_view name);
std::span<const MenuLayout> AllMenuLayouts();

// Resource names compare without regard to the case of a-z.
bool SameResourceName(std::string_view a, std::string_view b);

} // namespace lfb
