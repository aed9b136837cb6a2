/*
 * Gives the accounting tests a database with two currencies in place, short ways to plant rows,
 * and ways to read back what the services wrote. SetUp runs the base fixture first and then adds
 * AFN at rate 1.0 and USD at 70.0, so 10 USD weighs 700 in the expected totals. The add helpers
 * insert straight into the tables and queue nothing for sync, while queued and chartAccount read
 * the results.
 */
#pragma once

#include "domain/accounting/services/posting_fixture.h"
#include "domain/accounting/standard_chart.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

// One queued outbox record: what other devices will receive.
struct QueuedRecord {
    QString recordId;
    QString operation;
    QJsonObject payload;
};

class AccountingTest : public PostingTest {
protected:
    const QString afn = QStringLiteral("cur-AFN");
    const QString usd = QStringLiteral("cur-USD");

    void SetUp() override
    {
        PostingTest::SetUp();
        addCurrency(QStringLiteral("AFN"), 1.0, true);
        addCurrency(QStringLiteral("USD"), 70.0, false);
    }

    // Records come back in rowid order, so the newest is at back() and earlier ones can be checked
    // by index. A payload that does not parse to a JSON object gives an empty object.
    std::vector<QueuedRecord> queued(const QString& table)
    {
        std::vector<QueuedRecord> result;
        for (const SyncRecord& record : db().syncRecords().select(
                 Query{.where = QStringLiteral("\"entity_table\" = ?"), .args = {table}, .orderBy = QStringLiteral("rowid")}))
            result.push_back({record.recordId, record.operation, QJsonDocument::fromJson(record.payload.toUtf8()).object()});
        return result;
    }

    // Several rows may share a code: the oldest is returned, and the smaller id breaks a tie of
    // times. Gives nullopt when the tenant has no such code.
    std::optional<CoaAccount> chartAccount(const QString& code)
    {
        return db().coaAccounts().selectOne(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"account_code\" = ?"),
                                                  .args = {tenant, code},
                                                  .orderBy = QStringLiteral("\"created_at\" ASC, \"id\" ASC"),
                                                  .limit = 1});
    }

    QString addChartAccount(const QString& id, const QString& code, const QDateTime& createdAt,
                            const QString& type = QStringLiteral("asset"))
    {
        auto row = CoaAccountsCompanion::insert(id, tenant, code, QStringLiteral("Chart ") + code, type);
        row.createdAt = createdAt;
        db().coaAccounts().insert(row);
        return id;
    }

    void addRunningBalance(const QString& entityType, const QString& entityId, const QString& currencyId, double balance)
    {
        // The id joins account and currency, so an account can hold one balance per currency, but
        // planting the same pair twice repeats the id.
        auto row = CurrencyRunningBalancesCompanion::insert(QStringLiteral("crb-") + entityId + currencyId, tenant, entityType,
                                                            entityId, currencyId);
        row.balance = balance;
        db().currencyRunningBalances().insert(row);
    }

    // A fiscal year over the whole of 2026, closed.
    void closeYear2026()
    {
        auto row = FiscalYearsCompanion::insert(QStringLiteral("fy-2026"), tenant, QStringLiteral("FY 2026"),
                                                QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                                                QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
        row.isClosed = true;
        db().fiscalYears().insert(row);
    }

    static QDateTime at(int year, int month, int day) { return QDateTime(QDate(year, month, day), QTime(10, 0)); }
};
