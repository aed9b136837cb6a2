#pragma once

#include "features/settings/settings_environment.h"

#include <QList>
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
    QLabel* statusLabel() const { return m_status; }
    QPushButton* linkButton() const { return m_link; }

private:
    void follow();

    SettingsEnvironment m_env;
    QPointer<SyncStateHolder> m_holder;
    QLabel* m_last = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_button = nullptr;
    QPushButton* m_link = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_notice = nullptr;
    QLabel* m_pending = nullptr;
};

// The "about" tab: the application and tenant, the document of the interface language and the
// maker's two contact links.
class _AboutHeading;
class QHBoxLayout;

class _AboutSection : public QWidget {
    Q_OBJECT
public:
    // Below this window width the page takes its compact margins and type sizes.
    static constexpr int kAboutCompactBelow = 700;

    explicit _AboutSection(SettingsEnvironment env, QWidget* parent = nullptr);
    bool isCompact() const { return m_compact; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The window's width decides, each time it changes.
    void followWidth();

    bool m_compact = false;
    QHBoxLayout* m_centre = nullptr;
    QLabel* m_title = nullptr;
    QList<_AboutHeading*> m_headings;
};
