#pragma once
// The accelerator tables: which keys give which command while a table is current. The tables,
// not the shortcut texts shown in the menus, decide which keys work.
//
// An entry is either a virtual key with Shift/Ctrl/Alt, or a typed character: Ctrl+R arrives
// as character 0x12 (whether Shift is held or not), Alt+X as the small letter "x" with Alt.
#include "resources/Commands.h"

#include <optional>
#include <span>
#include <string_view>

namespace lfb {

// Virtual key codes of the keys the tables use (the platform's numbering).
namespace vk {
constexpr int Back = 0x08;
constexpr int Return = 0x0D;
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
constexpr int F1 = 0x70;
constexpr int F3 = 0x72;
constexpr int F4 = 0x73;
constexpr int F6 = 0x75;
constexpr int F12 = 0x7B;
} // namespace vk

namespace keymod {
constexpr unsigned Shift = 0x04;
constexpr unsigned Control = 0x08;
constexpr unsigned Alt = 0x10;
} // namespace keymod

struct AccelEntry {
    enum class Type { VirtualKey, Character };
    Type type;
    int key;            // virtual key code, or character code
    unsigned modifiers; // keymod bits; for characters only Alt counts
    CommandId command;
    std::string_view keyText; // as people write the keys, for lists and tests
};

struct AccelTable {
    std::string_view name;
    std::span<const AccelEntry> entries;
    // Keys a Linux desktop user's hands expect besides those (Ctrl+S, Ctrl+Q, Ctrl+F, F1),
    // for commands the table's menus have; none of them is a key of `entries`.
    std::span<const AccelEntry> desktopEntries = {};
};

// A key press as the tables see it: the virtual key with the modifiers held, and the
// character it types (0 for none).
struct KeyStroke {
    int virtualKey = 0;
    unsigned modifiers = 0;
    int character = 0;
};

// The table of that resource name (letter case ignored), or nullptr: only "FrameMenu" and
// "OrgeditMenu" have one.
const AccelTable* FindAccelTable(std::string_view name);
std::span<const AccelTable> AllAccelTables();

// The command the table gives for the stroke: its own entries first, then the desktop keys.
std::optional<CommandId> MatchAccelerator(const AccelTable& table, const KeyStroke& stroke);

} // namespace lfb
