#pragma once

#include "features/expenses/expenses_environment.h"

#include <QWidget>

class TabHubShell;

// "/expenses": the expense vouchers and the expense types as two tabs, each shown only to a
// user who may view its module.
class ExpensesHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit ExpensesHubScreen(ExpensesEnvironment env, QWidget* parent = nullptr);

    TabHubShell* hub() const { return m_hub; }

private:
    TabHubShell* m_hub = nullptr;
};
