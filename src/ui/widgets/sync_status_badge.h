#pragma once

#include <QColor>
#include <QLabel>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class AppDatabase;
class LiveQuery;

// The record ids the outbox still holds, one live query per open database shared by every
// badge on screen: a page of rows costs one outbox read per change, not one per row. Once
// the business it reads is closed or switched the sets are empty: nothing of a closed book
// waits on this screen.
class PendingSyncIds : public QObject {
    Q_OBJECT
public:
    static std::shared_ptr<PendingSyncIds> of(const std::shared_ptr<AppDatabase>& db);
    ~PendingSyncIds() override;

    // A record with a pending outbox row.
    bool isPending(const QString& recordId) const { return m_pending.contains(recordId); }
    // A record the cloud refused until it was set aside, with no pending row left.
    bool isFailed(const QString& recordId) const { return m_failed.contains(recordId); }

signals:
    void changed();

private:
    explicit PendingSyncIds(const std::shared_ptr<AppDatabase>& db);
    void forget();

    const AppDatabase* m_db = nullptr; // null once forgotten
    QSet<QString> m_pending;
    QSet<QString> m_failed;
    std::shared_ptr<LiveQuery> m_query;
};

enum class RecordSyncState { synced, pending, failed };

// A small cloud mark beside a record: green "Synced to cloud", amber "Waiting to sync" while
// a pending outbox row carries the id, red "Sync failed" when its last rows were refused and
// none is pending (a refusal must not read as success).
class SyncStatusBadge : public QLabel {
    Q_OBJECT
public:
    static constexpr int iconSize = 12;

    SyncStatusBadge(const std::shared_ptr<AppDatabase>& db, QString recordId, QWidget* parent = nullptr);

    RecordSyncState state() const { return m_state; }
    bool pending() const { return m_state == RecordSyncState::pending; }
    QColor colour() const;

private:
    void refresh();

    QString m_recordId;
    std::shared_ptr<PendingSyncIds> m_ids;
    RecordSyncState m_state = RecordSyncState::synced;
};
