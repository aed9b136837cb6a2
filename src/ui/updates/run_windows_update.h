#pragma once

#include "platform/updates/app_update_info.h"

#include <functional>

class QWidget;
class WindowsUpdateService;

// Asks whether to update now; true to go on. A question box unless replaced (tests).
using UpdateConfirm = std::function<bool(QWidget* parent)>;

// Asks, then downloads and installs the update behind a progress dialog. On success the
// program exits; a failure closes the dialog and shows "Update failed: " with the reason.
void runWindowsUpdate(QWidget* parent, WindowsUpdateService& service, const AppUpdateInfo& update,
                      std::function<void()> beforeExit = {}, UpdateConfirm confirm = {});
