#include "resources/Accelerators.h"

#include "resources/Menus.h"

#include <array>

namespace lfb {
namespace {

using C = CommandId;
using T = AccelEntry::Type;
constexpr unsigned kShift = keymod::Shift;
constexpr unsigned kCtrl = keymod::Control;
constexpr unsigned kAlt = keymod::Alt;
constexpr int kCtrlP = 0x10;
constexpr int kCtrlR = 0x12;
constexpr int kCtrlW = 0x17;

// Used whenever the active child's kind has no table of its own: no child, an Organizer,
// a text viewer.
constexpr AccelEntry kFrameEntries[] = {
    {T::VirtualKey, vk::F3, kAlt, C::OpenLeafbook, "Alt+F3"},
    {T::VirtualKey, vk::Insert, 0, C::NewTopic, "Ins"},
    {T::VirtualKey, vk::Delete, 0, C::DeleteTopic, "Del"},
    {T::VirtualKey, vk::F12, kAlt, C::SaveLeafbook, "Alt+F12"},
    {T::Character, kCtrlR, 0, C::RenameTopic, "Ctrl+R"},
    {T::Character, kCtrlP, 0, C::PrintTopic, "Ctrl+P"},
    {T::VirtualKey, vk::F12, kCtrl | kShift, C::PrintAllTopics, "Ctrl+Shift+F12"},
    {T::VirtualKey, vk::F3, 0, C::EditFindNext, "F3"},
    {T::Character, 'x', kAlt, C::ViewTextFile, "Alt+X"},
    {T::VirtualKey, vk::Insert, kCtrl, C::EditCopy, "Ctrl+Ins"},
};

// Used while a topic editor is active.
constexpr AccelEntry kEditorEntries[] = {
    {T::VirtualKey, vk::F3, kAlt, C::OpenLeafbook, "Alt+F3"},
    {T::VirtualKey, vk::Delete, kShift, C::EditCut, "Shift+Del"},
    {T::VirtualKey, vk::Insert, kCtrl, C::EditCopy, "Ctrl+Ins"},
    {T::VirtualKey, vk::Insert, kShift, C::EditPaste, "Shift+Ins"},
    {T::VirtualKey, vk::Delete, kCtrl, C::EditClear, "Ctrl+Del"},
    {T::VirtualKey, vk::Back, kAlt, C::EditUndo, "Alt+Backspace"},
    {T::VirtualKey, vk::F3, 0, C::EditFindNext, "F3"},
    {T::VirtualKey, vk::F12, kShift, C::SaveTopic, "Shift+F12"},
    {T::Character, kCtrlW, 0, C::WordWrap, "Ctrl+W"},
    {T::Character, kCtrlP, 0, C::PrintTopic, "Ctrl+P"},
    {T::Character, 'x', kAlt, C::ViewTextFile, "Alt+X"},
};

// The desktop's usual keys: save, quit, find and help.
constexpr AccelEntry kFrameDesktopEntries[] = {
    {T::VirtualKey, 'S', kCtrl, C::SaveLeafbook, "Ctrl+S"},
    {T::VirtualKey, 'Q', kCtrl, C::Exit, "Ctrl+Q"},
    {T::VirtualKey, 'F', kCtrl, C::EditFind, "Ctrl+F"},
    {T::VirtualKey, vk::F1, 0, C::HelpContents, "F1"},
};
constexpr AccelEntry kEditorDesktopEntries[] = {
    {T::VirtualKey, 'S', kCtrl, C::SaveTopic, "Ctrl+S"},
    {T::VirtualKey, 'Q', kCtrl, C::Exit, "Ctrl+Q"},
    {T::VirtualKey, 'F', kCtrl, C::EditFind, "Ctrl+F"},
    {T::VirtualKey, vk::F1, 0, C::HelpContents, "F1"},
};

constexpr std::array kTables = {
    AccelTable{kFrameMenu, kFrameEntries, kFrameDesktopEntries},
    AccelTable{kTopicEditorMenu, kEditorEntries, kEditorDesktopEntries},
};

bool Matches(const AccelEntry& e, const KeyStroke& s) {
    if (e.type == T::VirtualKey)
        return e.key == s.virtualKey && e.modifiers == s.modifiers;
    // A typed character: only Alt tells such entries apart (a control character is the same
    // with or without Shift, and Shift is already part of the letter's case).
    return s.character != 0 && e.key == s.character && (e.modifiers & kAlt) == (s.modifiers & kAlt);
}

} // namespace

const AccelTable* FindAccelTable(std::string_view name) {
    for (const AccelTable& t : kTables)
        if (SameResourceName(t.name, name))
            return &t;
    return nullptr;
}

std::span<const AccelTable> AllAccelTables() {
    return kTables;
}

std::optional<CommandId> MatchAccelerator(const AccelTable& table, const KeyStroke& stroke) {
    for (const std::span<const AccelEntry> entries : {table.entries, table.desktopEntries})
        for (const AccelEntry& e : entries)
            if (Matches(e, stroke))
                return e.command;
    return std::nullopt;
}

} // namespace lfb
