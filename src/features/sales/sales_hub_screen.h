#pragma once

#include "features/sales/sales_environment.h"

#include <QStringList>
#include <QWidget>

class TabHubShell;

// "/sales": the invoice list, a new sale, sales returns, estimates, services and other income
// as tabs, each shown to a user who may view its module and has the tab's action there. The two
// invoice tabs are separate screens with states of their own.
class SalesHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit SalesHubScreen(SalesEnvironment env, QWidget* parent = nullptr);

    TabHubShell* hub() const { return m_hub; }
    // The label keys of the tabs, in order.
    static QStringList tabKeys();

private:
    TabHubShell* m_hub = nullptr;
};
