#pragma once

#include "session/module_environment.h"
#include "ui/state/tab_hub_state.h"

#include <functional>

class QWidget;

// What the fixed-asset screens work with besides the module basics; the workspace fills it
// (applicationAssetsEnvironment), tests pass their own stand-ins.
struct AssetsEnvironment : ModuleEnvironment {
    using ModuleEnvironment::ModuleEnvironment;

    // The question before a delete: yes only when the right is granted and the user confirms.
    std::function<bool(QWidget* parent, const PermissionTest& guard)> confirmDelete;
};
