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
    // `menuName` empty: the kind has no menu of its own.
    DummyChild(TOrganizerFrame* frame, ChildKind kind, std::string_view menuName,
               const std::string& title = "Dummy")
        : RVMDIChild(frame, title) {
        kind_ = kind;
        if (!menuName.empty())
            LoadKindMenu(menuName, kChildWindowPopup);
        setFocusPolicy(Qt::StrongFocus);
        resize(200, 120);
    }

    bool CanClose() override {
        ++queries;
        return allowClose;
    }
    bool HandleCommand(CommandId id) override {
        commands.push_back(ToInt(id));
        return handles.count(ToInt(id)) > 0;
    }
    std::string RegistryName() const override { return registryName; }

    std::string registryName; // the name the frame's registry of its kind finds it by
    bool allowClose = true;
    int queries = 0;
    std::vector<int> commands; // by number
    std::set<int> handles;
};

} // namespace lfb::test
