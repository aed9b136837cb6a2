#pragma once

#include "features/assets/assets_environment.h"

#include <QWidget>

class TabHubShell;

// The fixed assets: register, categories, acquisition, maintenance, depreciation and disposal
// as tabs, each in the scope of its own module of the route's catalogue entries.
class FixedAssetsHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit FixedAssetsHubScreen(AssetsEnvironment env, QWidget* parent = nullptr);
    TabHubShell* hub() const { return m_hub; }

private:
    TabHubShell* m_hub = nullptr;
};
