#include "resources/Menus.h"

#include <array>

namespace lfb {

std::string_view MenuItem::Text() const {
    if (!text.empty() || !id)
        return text;
    const CommandRow* row = FindCommand(ToInt(*id));
    return row ? row->text : std::string_view{};
}

std::string_view MenuItem::Shortcut() const {
    if (!id)
        return {};
    if (!shortcut.empty())
        return shortcut;
    const CommandRow* row = FindCommand(ToInt(*id));
    return row ? row->shortcut : std::string_view{};
}

bool SameResourceName(std::string_view a, std::string_view b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

namespace {

using C = CommandId;
constexpr MenuItem kSeparator{};

// One line per item, as the menus show them.
// clang-format off

constexpr MenuItem kWindowItems[] = {
    {C::Tile},
    {C::Cascade},
    {C::ArrangeIcons},
    {C::CloseAllTopics},
    {C::CloseAllWindows},
};
constexpr MenuItem kHelpItems[] = {
    {C::HelpContents},
    {C::HelpOnHelp},
    kSeparator,
    {C::About},
};

// "FrameMenu": no child active, or the active child's kind has no menu.
constexpr MenuItem kFrameFile[] = {
    {C::NewLeafbook},
    {C::OpenLeafbook},
    kSeparator,
    {C::ViewTextFile},
    kSeparator,
    {C::Exit},
};
constexpr MenuPopup kFramePopups[] = {
    {"&File", kFrameFile},
    {"&Window", kWindowItems},
    {"&Help", kHelpItems},
};

// "OrgdirMenu": the Organizer.
constexpr MenuItem kOrgFile[] = {
    {C::NewLeafbook},
    {C::OpenLeafbook},
    {C::SaveLeafbook},
    {C::SaveLeafbookAs},
    {C::CloseChild},
    kSeparator,
    {C::NewTopic},
    {C::OpenTopic},
    {C::DeleteTopic},
    {C::RenameTopic},
    kSeparator,
    {C::PrintTopic},
    {C::PrintAllTopics},
    kSeparator,
    {C::ViewTextFile},
    kSeparator,
    {C::Exit},
};
constexpr MenuItem kOrgSearch[] = {
    {C::SelectTopic},
    {C::EditFind},
    {C::EditFindNext},
    kSeparator,
    {C::FindInTopics},
    {C::LinksToTopic},
};
constexpr MenuItem kOrgTools[] = {
    {C::MergeTopics},
    {C::ImportTopics},
    kSeparator,
    {C::CreateHelp},
    {C::TestHelp},
    kSeparator,
    {C::CheckLinks},
};
constexpr MenuPopup kOrgPopups[] = {
    {"&File", kOrgFile},
    {"&Search", kOrgSearch},
    {"&Tools", kOrgTools},
    {"&Window", kWindowItems},
    {"&Help", kHelpItems},
};

// "OrgeditMenu": the topic editor.
constexpr MenuItem kEditFile[] = {
    {C::NewLeafbook},
    {C::OpenLeafbook},
    kSeparator,
    {C::SaveTopic},
    {C::CloseChild, "&Close Topic"},
    {C::SaveAsTextFile},
    {C::PrintTopic, "&Print..."},
    kSeparator,
    {C::ViewTextFile},
    kSeparator,
    {C::Exit},
};
constexpr MenuItem kEditEdit[] = {
    {C::EditUndo},
    kSeparator,
    {C::EditCut},
    {C::EditCopy},
    {C::EditPaste},
    {C::EditDelete},
    {C::EditClear},
    kSeparator,
    {C::WordWrap},
    {C::AutoIndent},
};
constexpr MenuItem kEditSearch[] = {
    {C::EditFind},
    {C::EditReplace},
    {C::EditFindNext},
};
constexpr MenuPopup kEditPopups[] = {
    {"&File", kEditFile},
    {"&Edit", kEditEdit},
    {"&Search", kEditSearch},
    {"&Window", kWindowItems},
    {"&Help", kHelpItems},
};

// "TextViewMenu": the text viewer.
constexpr MenuItem kViewFile[] = {
    {C::NewLeafbook},
    {C::OpenLeafbook},
    kSeparator,
    {C::CloseChild, "&Close"},
    {C::PrintTopic, "&Print..."},
    kSeparator,
    {C::ViewTextFile, "&View Another Text File..."},
    kSeparator,
    {C::Exit},
};
constexpr MenuItem kViewEdit[] = {{C::EditCopy}};
constexpr MenuItem kViewSearch[] = {{C::EditFind}, {C::EditFindNext}};
constexpr MenuPopup kViewPopups[] = {
    {"&File", kViewFile},
    {"&Edit", kViewEdit},
    {"&Search", kViewSearch},
    {"&Window", kWindowItems},
    {"&Help", kHelpItems},
};

// clang-format on

constexpr int kFrameWindowPopup = 1;
constexpr int kChildWindowPopup = 3;

constexpr std::array kLayouts = {
    MenuLayout{kFrameMenu, kFramePopups, kFrameWindowPopup},
    MenuLayout{kOrganizerMenu, kOrgPopups, kChildWindowPopup},
    MenuLayout{kTopicEditorMenu, kEditPopups, kChildWindowPopup},
    MenuLayout{kTextViewerMenu, kViewPopups, kChildWindowPopup},
};

} // namespace

const MenuLayout* FindMenuLayout(std::string_view name) {
    for (const MenuLayout& m : kLayouts)
        if (SameResourceName(m.name, name))
            return &m;
    return nullptr;
}

std::span<const MenuLayout> AllMenuLayouts() {
    return kLayouts;
}

} // namespace lfb
