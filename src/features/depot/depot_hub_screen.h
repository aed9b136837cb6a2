#pragma once

#include "features/depot/depot_environment.h"

#include <QWidget>

class TabHubShell;

// The depot: its items, stock in, stock out and the in/out report as tabs, in that order, the
// items first. Every tab runs in the scope of "production.depot", so every right inside is the
// right on that module.
class DepotHubScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("production.depot");

    explicit DepotHubScreen(DepotEnvironment env, QWidget* parent = nullptr);
    TabHubShell* hub() const { return m_hub; }

private:
    TabHubShell* m_hub = nullptr;
};
