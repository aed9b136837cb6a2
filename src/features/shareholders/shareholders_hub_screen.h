#pragma once

#include "features/shareholders/shareholders_environment.h"

#include <QWidget>

class TabHubShell;

// "/shareholders": withdrawals, profit distribution, the shareholders list and investments, each
// tab offered to whoever may view its module; withdrawals first.
class ShareholdersHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit ShareholdersHubScreen(ShareholdersEnvironment env, QWidget* parent = nullptr);

    TabHubShell* hub() const { return m_hub; }

private:
    TabHubShell* m_hub = nullptr;
};
