#pragma once

#include "features/purchases/purchases_environment.h"

#include <QStringList>
#include <QWidget>

class TabHubShell;

// "/purchases": the purchase work of the business as one tabbed page. The purchases list, the
// new purchase, purchase returns, receiving goods in transit and the transits; which tabs show
// is the user's rights. The returns and transit tabs take the screens registered under their
// names, a placeholder until those arrive.
class PurchasesHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit PurchasesHubScreen(PurchasesEnvironment environment, QWidget* parent = nullptr);

    TabHubShell* hub() const { return m_hub; }
    // The label keys of the tabs the user may open, in order.
    QStringList shownTabKeys() const;
    // The label key of the open tab; empty when the user may open none.
    QString openTabKey() const;

private:
    PurchasesEnvironment m_env;
    TabHubShell* m_hub = nullptr;
};
