#pragma once

#include "features/catalogue/catalogue_environment.h"
#include "features/catalogue/catalogue_queries.h"

#include <QWidget>

#include <memory>

class LiveQuery;
class QVBoxLayout;
class TabHubShell;

// "/products": the product list, the new-product form, the stock screens and the master-data
// lists as tabs, each shown to a user who may view its module and has the tab's action.
class ProductsHubScreen : public QWidget {
    Q_OBJECT
public:
    ProductsHubScreen(CatalogueEnvironment env, bool lowStockOnly, QWidget* parent = nullptr);
    ~ProductsHubScreen() override;

    TabHubShell* hub() const { return m_hub; }
    // The label keys of the tabs on offer, in order.
    QStringList tabKeys() const;
    // Lays the hub out again when a switch that decides a tab changed.
    void setSwitches(const CatalogueSwitches& switches);

private:
    void rebuild();

    CatalogueEnvironment m_env;
    bool m_lowStockOnly;
    CatalogueSwitches m_switches;
    std::shared_ptr<LiveQuery> m_settingsQuery;
    QVBoxLayout* m_layout = nullptr;
    TabHubShell* m_hub = nullptr;
    QStringList m_keys;
};
