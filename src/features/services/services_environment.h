#pragma once

#include "session/module_environment.h"
#include "ui/state/tab_hub_state.h"

#include <functional>

class QWidget;

// What the service screens work with besides the module basics; the workspace fills it from
// the running application (applicationServicesEnvironment), tests with their own stand-ins.
struct ServicesEnvironment : ModuleEnvironment {
    using ModuleEnvironment::ModuleEnvironment;

    // The question before a delete: depotConfirmDelete unless a test stands in.
    std::function<bool(QWidget* parent, const PermissionTest& guard)> confirmDelete;
};
