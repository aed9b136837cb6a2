// One wire format both ways: every row the first link of a business queues on file A, fed to the
// apply step of file B, is stored there as it was on A, but for the differences listed below.
#include "backfill_fixture.h"
#include "platform/sync/full_backfill.h"
#include "pulled_apply_fixture.h"

#include <QRandomGenerator>

#include <ctime>

#include <iostream>
#include <map>
#include <set>

namespace {

// The columns that differ on purpose, table by table; "*" is every table.
struct IntendedDifference {
    const char* table;
    const char* column;
    const char* why;
};

const IntendedDifference intendedDifferences[] = {
    {"*", "created_at", "never sent: each file records its own first insert"},
    // Stamped with the apply time by the receiving mapping.
    {"roles", "updated_at", "the apply time"},
    {"production_raw_relations", "updated_at", "the apply time"},
    {"currency_running_balances", "updated_at", "the apply time"},
    {"product_warehouse_stock", "updated_at", "the apply time"},
    {"sales_invoices", "updated_at", "the apply time"},
    {"purchase_invoices", "updated_at", "the apply time"},
    // Sent, but never written by the receiving mapping.
    {"fixed_asset_categories", "updated_at", "sent, never written"},
    {"fixed_assets", "updated_at", "sent, never written"},
    {"asset_vouchers", "updated_at", "sent, never written"},
    {"asset_maintenances", "updated_at", "sent, never written"},
    {"sales_invoice_items", "imei_numbers", "never written: the IMEI rows travel on their own"},
    // Left out of the first link's payload; the receiver keeps its default.
    {"asset_maintenances", "vendor_account_id", "not in the first link's payload"},
    {"products", "track_imei", "not sent"},
    {"accounts", "updated_at", "not sent"},
    {"brands", "image_path", "not sent"},
    {"brands", "is_active", "not sent"},
    {"categories", "image_path", "not sent"},
    {"categories", "is_active", "not sent"},
    {"manufacturers", "is_active", "not sent"},
    {"units", "is_active", "not sent"},
    {"expenses", "exchange_rate_at_entry", "not sent"},
    {"hr_loans", "updated_at", "not sent"},
    {"hr_loan_repayments", "updated_at", "not sent"},
    {"pos_settings", "updated_at", "not sent"},
    {"purchase_returns", "currency_id", "not sent"},
    {"purchase_returns", "exchange_rate_at_return", "not sent"},
    {"transits", "is_edited", "not sent"},
    {"transits", "edited_by_user_id", "not sent"},
    {"transits", "updated_at", "not sent"},
    {"users", "token", "not sent: a device's own session"},
    {"users", "pin_failed_attempts", "not sent: a device's own lock-out"},
    {"users", "pin_locked_until", "not sent: a device's own lock-out"},
    {"journal_entries", "created_by", "not sent"},
    {"journal_entries", "updated_by", "not sent"},
    {"journal_entries", "updated_at", "not sent"},
    {"journal_entries", "is_verified", "not sent"},
    {"journal_entries", "verified_by", "not sent"},
    {"journal_entries", "verified_at", "not sent"},
    {"journal_lines", "currency_id", "not sent"},
    {"journal_lines", "exchange_rate_at_entry", "not sent"},
    {"journal_lines", "original_amount", "not sent"},
    // Output lines are written whole, so what the first link leaves out arrives as 0.
    {"production_output_lines", "qty_damage", "not sent, written as 0"},
    {"production_output_lines", "damage_cost", "not sent, written as 0"},
    {"production_output_lines", "cost_percent", "not sent, written as 0"},
    {"production_output_lines", "expenses", "not sent, written as 0"},
    {"auto_production_output_lines", "qty_damage", "not sent, written as 0"},
    {"auto_production_output_lines", "damage_cost", "not sent, written as 0"},
    // A null real of a NOT NULL wire column is read as the mapping's default.
    {"bank_account_ledger", "base_amount", "null arrives as 0"},
    {"bank_account_ledger", "exchange_rate_at_entry", "null arrives as 1"},
};

bool intended(const QString& table, const QString& column)
{
    for (const IntendedDifference& d : intendedDifferences)
        if ((QLatin1String(d.table) == table || QLatin1String(d.table) == QLatin1String("*"))
            && QLatin1String(d.column) == column)
            return true;
    return false;
}

// Child tables whose rows keep the sender's ids; every other child row gets a new id.
const std::set<QString> childrenKeepingIds{QStringLiteral("service_invoice_items"), QStringLiteral("asset_voucher_lines")};

QString shown(const SqlValue& v)
{
    return v.isNull() ? QStringLiteral("NULL") : v.toText();
}

class PulledWireRoundTripTest : public PulledApplyTest {
protected:
    void SetUp() override
    {
        // A zone away from UTC without daylight saving: a date sent in local time and read as
        // UTC, or the other way, shows as a difference, and no local hour is ambiguous.
        m_zone = qgetenv("TZ");
        m_hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Asia/Kabul");
        tzset();
        PulledApplyTest::SetUp();
        m_senderConnection
            = SqliteExecutor::openEncrypted(path(QStringLiteral("sender.db")), databaseKeyForPassword(QStringLiteral("sender1")));
        m_sender = std::make_unique<AppDatabase>(*m_senderConnection);
        m_sender->migrate();
        // Built-in roles go out only once changed; both files start without them so each row compares.
        for (AppDatabase* file : {m_sender.get(), &db()}) {
            file->customStatement(QStringLiteral("DELETE FROM roles"));
            file->customStatement(QStringLiteral("DELETE FROM sync_records"));
        }
    }
    void TearDown() override
    {
        m_sender.reset();
        m_senderConnection.reset();
        PulledApplyTest::TearDown();
        if (m_hadZone)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        tzset();
    }

    AppDatabase& sender() { return *m_sender; }

    using RowValues = std::function<QHash<QString, SqlValue>(const QString& table, const QString& id)>;

    // A null row n1 and a set row s1 of every table the backfill sends (the catalogue and the
    // tables with builders of their own), two lines of each list under s1; fixed values come
    // from the caller.
    void fill(const RowValues& fixed, bool allSet)
    {
        const qint64 instant = QDateTime(QDate(2024, 3, 5), QTime(10, 30, 0), Qt::UTC).toSecsSinceEpoch();
        auto insert = [&](const QString& table, const QString& id, bool set, QHash<QString, SqlValue> values) {
            const QHash<QString, SqlValue> more = fixed(table, id);
            for (auto it = more.begin(); it != more.end(); ++it)
                if (!values.contains(it.key()))
                    values.insert(it.key(), it.value());
            if (registryTable(table).columnIndex(QStringLiteral("tenant_id")) >= 0)
                values.insert(QStringLiteral("tenant_id"), kLocalTenant);
            insertFixtureRow(sender(), table, id, set, instant, RequiredColumns::Zeros, values);
        };
        std::set<QString> tables{QStringLiteral("salary_tax_payments"), QStringLiteral("products"),
                                 QStringLiteral("fiscal_years")};
        for (const PayloadSpec& spec : backfillCatalogue())
            tables.insert(spec.table);
        for (const QString& table : tables) {
            insert(table, QStringLiteral("n1"), allSet, {});
            insert(table, QStringLiteral("s1"), true,
                   table == QLatin1String("roles") ? QHash<QString, SqlValue>{{QStringLiteral("updated_at"), instant + 60}}
                                                   : QHash<QString, SqlValue>{});
        }
        for (const PayloadSpec& spec : backfillCatalogue())
            for (const PayloadChildList& list : spec.children) {
                insert(list.table, QStringLiteral("c1"), true, {{list.linkColumn, QStringLiteral("s1")}});
                insert(list.table, QStringLiteral("c2"), allSet, {{list.linkColumn, QStringLiteral("s1")}});
            }
        insert(QStringLiteral("account_group_names"), QStringLiteral("g1"), true,
               {{QStringLiteral("group_id"), QStringLiteral("s1")}, {QStringLiteral("language_code"), QStringLiteral("en")}});
        insert(QStringLiteral("account_group_names"), QStringLiteral("g2"), true,
               {{QStringLiteral("group_id"), QStringLiteral("s1")}, {QStringLiteral("language_code"), QStringLiteral("fa")}});
        insert(QStringLiteral("journal_lines"), QStringLiteral("c1"), true,
               {{QStringLiteral("journal_entry_id"), QStringLiteral("s1")},
                {QStringLiteral("coa_account_id"), QStringLiteral("s1")}});
        // The receiver takes no entry that breaks its books: every line balances itself, and no
        // year is closed.
        sender().customStatement(QStringLiteral("UPDATE journal_lines SET debit = abs(debit), credit = abs(debit)"));
        sender().customStatement(QStringLiteral("UPDATE fiscal_years SET is_closed = 0"));
    }

    // Queues the backfill on the sender and feeds its outbox, in order, to the receiver.
    void sendAll()
    {
        backfillFullSync(sender(), kLocalTenant);
        const SqlResult outbox = sender().customSelect(
            QStringLiteral("SELECT entity_table, operation, payload, record_id FROM sync_records ORDER BY rowid"));
        ASSERT_GT(outbox.rows.size(), 100u);
        QJsonArray page;
        for (const auto& row : outbox.rows) {
            m_sent.insert(row[0].toText());
            page.append(QJsonObject{{"table", row[0].toText()},
                                    {"op", row[1].toText()},
                                    {"payload", QJsonDocument::fromJson(row[2].toText().toUtf8()).object()},
                                    {"recordUuid", row[3].toText()}});
        }
        LogCapture log;
        apply(page);
        // The salary-tax routine's reduced rows go out before their full group; on a file that has
        // no such row yet they cannot be inserted, and the full row follows.
        for (const QString& line : log.matching("SKIPPED"))
            if (!line.contains(QLatin1String("employees(id, tenant_id, tax_type, tax_value)"))
                && !line.contains(
                    QLatin1String("payroll_records(id, tenant_id, loan_deduction, advance_recovered, tax_deduction)")))
                ADD_FAILURE() << line.toStdString();
    }

    // Every mismatch outside the intended differences fails by table and column; each intended
    // difference that is listed for a table that was compared must still show.
    void compareAll()
    {
        std::map<QString, QString> children; // child table -> link column
        for (const PayloadSpec& spec : backfillCatalogue())
            for (const PayloadChildList& list : spec.children)
                children[list.table] = list.linkColumn;
        children[QStringLiteral("account_group_names")] = QStringLiteral("group_id");
        children[QStringLiteral("journal_lines")] = QStringLiteral("journal_entry_id");

        std::set<std::pair<QString, QString>> seenDifferences;
        int compared = 0;
        auto compareRows
            = [&](const QString& table, const std::vector<SqlValue>& a, const std::vector<SqlValue>& b, const QString& rowName) {
                  const TableInfo& info = registryTable(table);
                  for (size_t i = 0; i < info.columns.size(); ++i) {
                      const QString column = info.columns[i].sqlName;
                      if (a[i] == b[i])
                          continue;
                      if (intended(table, column)) {
                          seenDifferences.insert({table, column});
                          continue;
                      }
                      ADD_FAILURE() << table.toStdString() << "." << column.toStdString() << " of " << rowName.toStdString()
                                    << ": sent " << shown(a[i]).toStdString() << ", stored " << shown(b[i]).toStdString();
                  }
              };
        auto columnsOf = [](const QString& table) {
            QStringList names;
            for (const ColumnInfo& c : registryTable(table).columns)
                names << QLatin1Char('"') + c.sqlName + QLatin1Char('"');
            return names.join(QLatin1Char(','));
        };
        for (const QString& table : m_sent) {
            const QString select = QStringLiteral("SELECT %1 FROM \"%2\" WHERE id = ?").arg(columnsOf(table), table);
            for (const auto& row : sender().customSelect(QStringLiteral("SELECT id FROM \"%1\"").arg(table)).rows) {
                const QString id = row[0].toText();
                const SqlResult a = sender().customSelect(select, {id});
                const SqlResult b = db().customSelect(select, {id});
                if (b.rows.empty()) {
                    ADD_FAILURE() << table.toStdString() << " row " << id.toStdString() << " never arrived";
                    continue;
                }
                compareRows(table, a.rows[0], b.rows[0], id);
                ++compared;
            }
        }
        for (const auto& [table, link] : children) {
            const bool keepsIds = childrenKeepingIds.count(table) == 1;
            // Rows are matched by their id where it is kept, else in the order their content sorts.
            const TableInfo& info = registryTable(table);
            QStringList order;
            for (const ColumnInfo& c : info.columns)
                if (c.sqlName != QLatin1String("id") && !intended(table, c.sqlName))
                    order << QLatin1Char('"') + c.sqlName + QLatin1Char('"');
            const QString select = QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"%3\" = 's1' ORDER BY %4")
                                       .arg(columnsOf(table), table, link, keepsIds ? QStringLiteral("id") : order.join(u','));
            const SqlResult a = sender().customSelect(select);
            const SqlResult b = db().customSelect(select);
            if (table == QLatin1String("journal_lines")) {
                // Lines name their chart account by its fields; only the line on a known account is sent whole.
                ASSERT_EQ(b.rows.size(), 1u);
            } else {
                ASSERT_EQ(a.rows.size(), b.rows.size()) << table.toStdString();
            }
            for (size_t r = 0; r < std::min(a.rows.size(), b.rows.size()); ++r) {
                std::vector<SqlValue> sent = a.rows[r];
                std::vector<SqlValue> stored = b.rows[r];
                if (!keepsIds) {
                    sent[info.keyIndex] = SqlValue();
                    stored[info.keyIndex] = SqlValue();
                }
                compareRows(table, sent, stored, QStringLiteral("line %1 of s1").arg(r + 1));
                ++compared;
            }
        }
        EXPECT_GT(compared, 150);
        m_seenDifferences = seenDifferences;
    }

    std::set<QString> m_sent;
    std::set<std::pair<QString, QString>> m_seenDifferences;

private:
    std::unique_ptr<SqliteExecutor> m_senderConnection;
    std::unique_ptr<AppDatabase> m_sender;
    QByteArray m_zone;
    bool m_hadZone = false;
};

TEST_F(PulledWireRoundTripTest, EveryBackfilledTableIsReadBackIntoTheSameRow)
{
    fill([](const QString&, const QString&) { return QHash<QString, SqlValue>{}; }, false);
    sendAll();
    compareAll();
    // Each listed difference is one the round trip still shows, so the list cannot go stale.
    for (const IntendedDifference& d : intendedDifferences) {
        if (QLatin1String(d.table) == QLatin1String("*"))
            continue;
        if (m_sent.count(QString::fromLatin1(d.table)) == 0)
            continue;
        EXPECT_EQ(m_seenDifferences.count({QString::fromLatin1(d.table), QString::fromLatin1(d.column)}), 1u)
            << d.table << "." << d.column << " is listed as differing (" << d.why << ") but arrived equal";
    }
}

// Random rows of every type, null where a column may be; the seed is printed and
// KESTROVAN_ROUND_TRIP_SEED replays it.
TEST_F(PulledWireRoundTripTest, RandomRowsOfEveryBackfilledTableArriveAsTheyWereStored)
{
    const QByteArray given = qgetenv("KESTROVAN_ROUND_TRIP_SEED");
    const quint32 seed = given.isEmpty() ? QRandomGenerator::global()->generate() : given.toUInt();
    std::cout << "round trip seed " << seed << " (KESTROVAN_ROUND_TRIP_SEED=" << seed << " replays it)" << std::endl;
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator random(seed);
    const QStringList words{QStringLiteral("Kabul"),
                            QStringLiteral("دکان"),
                            QStringLiteral("چای سبز"),
                            QStringLiteral("a \"quoted\" \\ text"),
                            QString(),
                            QStringLiteral("0"),
                            QStringLiteral("line\nbreak")};
    const qint64 from = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    auto values = [&](const QString& table, const QString& id) {
        QHash<QString, SqlValue> row;
        for (const ColumnInfo& column : registryTable(table).columns) {
            if (column.sqlName == QLatin1String("id"))
                continue;
            if (column.nullable && random.bounded(4) == 0) {
                row.insert(column.sqlName, SqlValue());
                continue;
            }
            switch (column.type) {
            case LogicalType::Text:
                row.insert(column.sqlName,
                           words.at(random.bounded(static_cast<int>(words.size()))) + QLatin1Char('-') + id
                               + QString::number(random.bounded(1000)));
                break;
            case LogicalType::Integer:
                row.insert(column.sqlName, static_cast<qint64>(random.bounded(200001)) - 100000);
                break;
            case LogicalType::Real:
                row.insert(column.sqlName, (static_cast<double>(random.bounded(20000001)) - 10000000.0) / 100.0);
                break;
            case LogicalType::Boolean:
                row.insert(column.sqlName, static_cast<qint64>(random.bounded(2)));
                break;
            case LogicalType::DateTime:
                row.insert(column.sqlName, from + static_cast<qint64>(random.bounded(900000000)));
                break;
            }
        }
        return row;
    };
    fill(values, true);
    sendAll();
    compareAll();
}

} // namespace
