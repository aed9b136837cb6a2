#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class LiveQuery;
class ManualSyncButton;
class QLabel;
class SyncStateHolder;
class QToolButton;

// The strip above every workspace page: the title, today's dates on wide windows, the sync,
// language, theme and full-screen buttons, and the reminder bell with its due count.
class TopBar : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        std::function<void()> menu; // only in the narrow layout
        bool desktopExtras = false;
        bool fullScreen = false;
        bool dark = true;
        std::function<void()> toggleFullScreen;
        std::function<void()> toggleTheme;
        std::function<void()> openReminders; // the bell
        std::function<void()> syncNow;
        // What the sync chip shows; without one, the state a sync engine starts in.
        SyncStateHolder* syncState = nullptr;
        QDate today = QDate::currentDate();
    };

    explicit TopBar(Options options, QWidget* parent = nullptr);
    ~TopBar() override;

    QString title() const;
    // The bell's badge text; empty while nothing is due.
    QString badgeText() const;
    void setDueCount(int count);
    ManualSyncButton* syncButton() const { return m_sync; }

private:
    void watchReminders();

    Options m_options;
    QLabel* m_title = nullptr;
    ManualSyncButton* m_sync = nullptr;
    QToolButton* m_bell = nullptr;
    QLabel* m_badge = nullptr;
    std::shared_ptr<LiveQuery> m_reminderWatch;
};
