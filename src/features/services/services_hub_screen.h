#pragma once

#include "features/services/services_environment.h"

#include <QWidget>

class TabHubShell;

// The services module, the sales hub's "services" tab: a new service invoice, the invoices
// list, the catalogue's register and its list, each under "sales.services" (the two that write
// new rows need the add right too).
class ServicesHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit ServicesHubScreen(ServicesEnvironment env, QWidget* parent = nullptr);
    TabHubShell* hub() const { return m_hub; }

private:
    TabHubShell* m_hub = nullptr;
};
