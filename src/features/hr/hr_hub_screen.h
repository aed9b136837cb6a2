#pragma once

#include "features/hr/hr_environment.h"

#include <QWidget>

#include <optional>

class TabHubShell;

// The module of an HR tab: the first catalogue module of "/hr" whose label is the tab's label.
std::optional<QString> hrTabModule(const QString& labelKey);

// "/hr": one tab per HR module, each shown only to a user who may view that module and run in
// its scope. The employees tab is the list of staff; tabs whose screens are still to come say so.
class HrHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit HrHubScreen(HrEnvironment env, QWidget* parent = nullptr);
    TabHubShell* hub() const { return m_hub; }

private:
    TabHubShell* m_hub = nullptr;
};

// The leave tab's body: its requests and its types, both in the leave tab's module, so a user
// the leave tab let in sees both.
class LeaveHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit LeaveHubScreen(HrEnvironment env, QWidget* parent = nullptr);
    TabHubShell* hub() const { return m_hub; }

private:
    TabHubShell* m_hub = nullptr;
};
