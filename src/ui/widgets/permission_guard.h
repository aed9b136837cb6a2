#pragma once

// The guard holds no widget; the screens keep reaching it here.
#include "ui/state/permission_guard.h"
