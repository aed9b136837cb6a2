#pragma once

#include "features/settings/settings_environment.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QProgressBar;
class SyncStateHolder;

// The "activities" tab: when the business last synchronised, a button that syncs now and how
// many changes still wait to be sent. Redrawn on every change of the sync state.
class _ActivitiesSection : public QWidget {
    Q_OBJECT
public:
    explicit _ActivitiesSection(SettingsEnvironment env, QWidget* parent = nullptr);
    QPushButton* syncButton() const { return m_button; }
    QLabel* lastSyncLabel() const { return m_last; }
    QWidget* pendingNotice() const { return m_notice; }
    QLabel* pendingLabel() const { return m_pending; }

private:
    void follow();

    SettingsEnvironment m_env;
    QPointer<SyncStateHolder> m_holder;
    QLabel* m_last = nullptr;
    QPushButton* m_button = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_notice = nullptr;
    QLabel* m_pending = nullptr;
};

// The "about" tab: the application and tenant, the document of the interface language and the
// maker's two contact links.
class _AboutSection : public QWidget {
    Q_OBJECT
public:
    explicit _AboutSection(SettingsEnvironment env, QWidget* parent = nullptr);
};
