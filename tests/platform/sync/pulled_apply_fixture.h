#pragma once

#include "database/app_database.h"
#include "platform/sync/sync_notifier.h"
#include "support/business_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTimeZone>
#include <QtGlobal>

#include <gtest/gtest.h>

inline const QString kLocalTenant = QStringLiteral("tenant-local");
inline const QDateTime kApplyTime = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);

inline QJsonObject jsonObject(const char* text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

inline QJsonObject change(const QString& table, const QString& op, const QJsonValue& payload)
{
    QJsonObject envelope{{QStringLiteral("table"), table}, {QStringLiteral("op"), op}};
    if (!payload.isUndefined())
        envelope.insert(QStringLiteral("payload"), payload);
    if (payload.isObject() && payload.toObject().value(QStringLiteral("id")).isString())
        envelope.insert(QStringLiteral("recordUuid"), payload.toObject().value(QStringLiteral("id")));
    return envelope;
}

// Debug lines written while it lives.
class LogCapture {
public:
    LogCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }
    QStringList matching(const QString& text) const
    {
        QStringList found;
        for (const QString& line : lines())
            if (line.contains(text))
                found.append(line);
        return found;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message) { lines().append(message); }
    QtMessageHandler m_previous;
};

// A fresh encrypted business file and the apply step with a fixed clock and counted new ids.
class PulledApplyTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        m_options.clock = [] { return kApplyTime; };
        m_options.newId = [this] { return QStringLiteral("new-%1").arg(++m_ids); };
    }

    void apply(const QJsonArray& page) { SyncNotifier::applyChanges(db(), page, kLocalTenant, m_options); }
    void apply(const QString& table, const QString& op, const QJsonValue& payload)
    {
        apply(QJsonArray{change(table, op, payload)});
    }
    void apply(const QString& table, const char* payload) { apply(table, QStringLiteral("update"), jsonObject(payload)); }

    qint64 count(const QString& table, const QString& where = {}, const SqlArgs& args = {})
    {
        return db().customSelect(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table) +
                                     (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                                 args)
            .rows[0][0]
            .toInt();
    }
    SqlValue value(const QString& table, const QString& id, const QString& column)
    {
        const SqlResult r =
            db().customSelect(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE id = ?").arg(column, table), {id});
        return r.rows.empty() ? SqlValue(QStringLiteral("<no row>")) : r.rows[0][0];
    }

    PulledApplyOptions m_options;
    int m_ids = 0;
};
