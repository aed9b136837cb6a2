#pragma once

#include <functional>

struct ReportEnvironment;

// Registers the report centre, its screens and the tabs they declare with the workspace's
// registries. fill gives every report screen's environment the running application's parts;
// the composition root passes it.
void registerReportsScreens(std::function<void(ReportEnvironment&)> fill = {});
