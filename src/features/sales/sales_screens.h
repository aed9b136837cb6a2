#pragma once

#include "features/sales/sales_environment.h"

#include <QWidget>

#include <functional>

class SaleCreateView;

// The sales module's screens: registered once with the workspace's screen registry.
void registerSalesScreens();

// The sale entry's objects of the open business.
SalesEnvironment applicationSalesEnvironment();

// "/sales/new" until the sales register takes over: the new-sale editor under a back button.
// Closing or saving goes back.
class SalesScreen : public QWidget {
    Q_OBJECT
public:
    SalesScreen(SalesEnvironment environment, std::function<void()> onBack, QWidget* parent = nullptr);

    SaleCreateView* editor() const { return m_editor; }

private:
    SaleCreateView* m_editor = nullptr;
};
