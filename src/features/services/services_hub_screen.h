#pragma once

#include "features/services/services_environment.h"

#include <QWidget>

class TabHubShell;

// The services module, the sales hub's "services" tab: for now the catalogue's register and
// list tabs, each under "sales.services" (register needs the add right too).
class ServicesHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit ServicesHubScreen(ServicesEnvironment env, QWidget* parent = nullptr);
    TabHubShell* hub() const { return m_hub; }

private:
    TabHubShell* m_hub = nullptr;
};
