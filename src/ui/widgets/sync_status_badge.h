#pragma once

#include <QLabel>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class AppDatabase;
class LiveQuery;

// The record ids the outbox still holds pending, one live query per open database shared by
// every badge on screen: a page of rows costs one outbox read per change, not one per row.
class PendingSyncIds : public QObject {
    Q_OBJECT
public:
    static std::shared_ptr<PendingSyncIds> of(const std::shared_ptr<AppDatabase>& db);
    ~PendingSyncIds() override;

    bool isPending(const QString& recordId) const { return m_pending.contains(recordId); }

signals:
    void changed();

private:
    explicit PendingSyncIds(const std::shared_ptr<AppDatabase>& db);

    QSet<QString> m_pending;
    std::shared_ptr<LiveQuery> m_query;
};

// A small cloud mark: green "Synced to cloud" while no pending outbox record carries the id,
// amber "Waiting to sync" while one does.
class SyncStatusBadge : public QLabel {
    Q_OBJECT
public:
    SyncStatusBadge(const std::shared_ptr<AppDatabase>& db, QString recordId, QWidget* parent = nullptr);

    bool pending() const { return m_pending; }

private:
    void refresh();

    QString m_recordId;
    std::shared_ptr<PendingSyncIds> m_ids;
    bool m_pending = false;
};
