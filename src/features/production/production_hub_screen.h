#pragma once

#include "features/production/production_environment.h"

#include <QStringList>
#include <QWidget>

class TabHubShell;

// "/production": the formulas, automatic production, manual production and the depot as tabs,
// each offered to a user who may view its module and kept alive inside its module's scope once
// shown. The screens of other modules come by their registered names.
class ProductionHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProductionHubScreen(ProductionEnvironment env, QWidget* parent = nullptr);

    TabHubShell* hub() const { return m_hub; }
    // The label keys of the tabs, in order.
    static QStringList tabKeys();

private:
    TabHubShell* m_hub = nullptr;
};
