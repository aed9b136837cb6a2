#pragma once

#include "database/schema_tables.h"
#include "features/purchases/purchases_environment.h"

#include <QWidget>

#include <functional>
#include <optional>

class PurchaseCreateView;

// The purchases module's screens: registered once with the workspace's screen registry.
void registerPurchasesScreens();

// The purchase screens' objects of the open business.
PurchasesEnvironment applicationPurchasesEnvironment();

// "/purchases/new" (and a saved purchase's id) until the purchases register takes over: the
// editor under a back button. Closing or saving goes back.
class PurchasesScreen : public QWidget {
    Q_OBJECT
public:
    PurchasesScreen(PurchasesEnvironment environment, std::optional<PurchaseInvoice> existing, std::function<void()> onBack,
                    QWidget* parent = nullptr);

    PurchaseCreateView* editor() const { return m_editor; }

private:
    PurchaseCreateView* m_editor = nullptr;
};
