#pragma once

#include "platform/business_files/account_meta.h"

#include <functional>
#include <optional>

class QWidget;

// What the composition root lends the dashboard: the page that connects to another computer's
// business (it belongs to the business list), and the sign-out to the business list.
struct DashboardScreensHooks {
    std::function<std::optional<AccountMeta>(QWidget* parent)> openConnectScreen;
    std::function<void()> signOutToBusinessList;
};

// Registers the dashboard's screens with the router.
void registerDashboardScreens(DashboardScreensHooks hooks = {});
