#pragma once

#include "session/module_environment.h"

#include <QWidget>

class TabHubShell;

// "/production" until the production module brings its own hub: one tab, "depot", holding the
// registered DepotHubScreen under "production.depot".
class ProductionHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProductionHubScreen(ModuleEnvironment env, QWidget* parent = nullptr);
    TabHubShell* hub() const { return m_hub; }

private:
    TabHubShell* m_hub = nullptr;
};
