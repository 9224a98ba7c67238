#pragma once
// A stand-in MDI child of any kind for frame tests: records the commands offered to it,
// handles the ones it is told to, answers its close query and gives its registry name as told.
#include "shell/MdiChild.h"
#include "shell/OrganizerFrame.h"

#include <set>
#include <string>
#include <vector>

namespace lfb::test {

class DummyChild : public RVMDIChild {
public:
    // `menuName` nullptr: the kind has no menu of its own.
    DummyChild(TOrganizerFrame* frame, ChildKind kind, const char* menuName,
               const std::string& title = "Dummy")
        : RVMDIChild(frame, title) {
        kind_ = kind;
        if (menuName)
            LoadKindMenu(menuName, kChildWindowPopup);
        setFocusPolicy(Qt::StrongFocus);
        resize(200, 120);
    }

    bool CanClose() override {
        ++queries;
        return allowClose;
    }
    bool HandleCommand(int id) override {
        commands.push_back(id);
        return handles.count(id) > 0;
    }
    std::string RegistryName() const override { return registryName; }

    std::string registryName; // the name the frame's registry of its kind finds it by
    bool allowClose = true;
    int queries = 0;
    std::vector<int> commands;
    std::set<int> handles;
};

// The kinds' menus by kind, as the real windows load them.
inline const char* MenuOfKind(ChildKind kind) {
    switch (kind) {
    case KindOrganizer:
        return "OrgdirMenu";
    case KindTopicEditor:
        return "OrgeditMenu";
    case KindTextViewer:
        return "TextViewMenu";
    default:
        return nullptr;
    }
}

} // namespace lfb::test
