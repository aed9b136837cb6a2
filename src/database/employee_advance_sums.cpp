#include "database/employee_advance_sums.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

#include <optional>

namespace {
namespace employee_advance_sums {

// The statements below are fixed text: only this file's names are put in.

// Each advance's figures on its row a and its kept figures k, from the rows given, as the tab
// values it: its rate is its posting's when above 0, else today's rate of its currency, read when
// the sums are (r is 1 then).
QString valued(const QString& a, const QString& k, const QString& from)
{
    const QString posted = QStringLiteral("NULLIF(max(%1.posted_rate, 0), 0)").arg(k);
    return QStringLiteral("SELECT *, CASE WHEN at_today THEN 1.0 ELSE coalesce(posted, 1.0) END AS r FROM (SELECT %1.tenant_id AS tenant_id,"
                          " %1.employee_id AS employee_id, %1.amount AS amount, %1.currency_id AS cur, coalesce(%2.recovered_cents, 0) / 100.0 AS rec,"
                          " (%1.amount - coalesce(%2.paid_cents, 0) / 100.0 > 0.009) AS due, %3 AS posted, (%3 IS NULL AND %1.currency_id IS NOT NULL)"
                          " AS at_today FROM %4)")
        .arg(a, k, posted, from);
}

// The group of a valued advance, and its figures in millionths each taken sum(...) of (or with
// a sign).
const QString kGroup = QStringLiteral("tenant_id, employee_id, due, at_today, CASE WHEN at_today THEN cur ELSE '' END");
QString figuresIn(const QString& wrap)
{
    QStringList out;
    for (const char* figure : {"amount * r", "rec * r", "max(0.0, amount - rec) * r"})
        out << wrap.arg(QStringLiteral("CAST(round(%1 * 1000000.0) AS INTEGER)").arg(QLatin1String(figure)));
    return out.join(QStringLiteral(", "));
}

QString liveAdvance(const QString& a)
{
    return QStringLiteral("%1.is_deleted = 0 AND %1.tenant_id IS NOT NULL AND %1.employee_id IS NOT NULL").arg(a);
}

const QString kColumns = QStringLiteral(
    "INSERT INTO employee_advance_sums (tenant_id, employee_id, due, at_today, currency_id, advances, amount, recovered, owed) ");
const QString kAdd = QStringLiteral(
    " ON CONFLICT (tenant_id, employee_id, due, at_today, currency_id) DO UPDATE SET advances = advances + excluded.advances,"
    " amount = amount + excluded.amount, recovered = recovered + excluded.recovered, owed = owed + excluded.owed;");

// One advance's figures added (sign 1) or taken away (-1).
QString contribution(const QString& valuedRows, int sign)
{
    const QString by = sign > 0 ? QStringLiteral("%1") : QStringLiteral("-%1");
    return kColumns + QStringLiteral("SELECT ") + kGroup + u',' + by.arg(QStringLiteral("1")) + u',' + figuresIn(by) + QStringLiteral(" FROM (")
           + valuedRows + QStringLiteral(") WHERE true") + kAdd;
}

// An advance row as it was or now is, with its kept figures as they stand.
QString advance(const QString& row, int sign)
{
    return contribution(valued(row, QStringLiteral("k"),
                               QStringLiteral("(SELECT 1) LEFT JOIN employee_advance_figures k ON k.tenant_id = %1.tenant_id AND k.advance_id = %1.id"
                                              " WHERE ")
                                       .arg(row)
                                   + liveAdvance(row)),
                        sign);
}

// An advance's kept figures as they were or now are (row), or none of them (no row), with the
// advance as it stands: a figures row made or taken away turns the advance from one to the other.
QString figures(const std::optional<QString>& row, const QString& ofRow, int sign)
{
    const QString k = row ? *row : QStringLiteral("z");
    const QString none = row ? QString() : QStringLiteral(", (SELECT NULL AS posted_rate, NULL AS recovered_cents, NULL AS paid_cents) z");
    return contribution(valued(QStringLiteral("a"), k,
                               QStringLiteral("employee_advances a%2 WHERE a.id = %1.advance_id AND a.tenant_id = %1.tenant_id AND ").arg(ofRow, none)
                                   + liveAdvance(QStringLiteral("a"))),
                        sign);
}

void recount(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM employee_advance_sums"));
    db.executor().execute(kColumns + QStringLiteral("SELECT ") + kGroup + QStringLiteral(", count(*), ") + figuresIn(QStringLiteral("sum(%1)"))
                          + QStringLiteral(" FROM (")
                          + valued(QStringLiteral("a"), QStringLiteral("k"),
                                   QStringLiteral("employee_advances a LEFT JOIN employee_advance_figures k ON k.tenant_id = a.tenant_id"
                                                  " AND k.advance_id = a.id WHERE ")
                                       + liveAdvance(QStringLiteral("a")))
                          + QStringLiteral(") GROUP BY 1, 2, 3, 4, 5"));
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = [] {
        TriggerKeptTable t{
            kEmployeeAdvanceSumsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS employee_advance_sums (tenant_id TEXT NOT NULL, employee_id TEXT NOT NULL, "
                           "due INTEGER NOT NULL, at_today INTEGER NOT NULL, currency_id TEXT NOT NULL, advances INTEGER NOT NULL DEFAULT 0, "
                           "amount INTEGER NOT NULL DEFAULT 0, recovered INTEGER NOT NULL DEFAULT 0, owed INTEGER NOT NULL DEFAULT 0, "
                           "PRIMARY KEY (tenant_id, employee_id, due, at_today, currency_id)) WITHOUT ROWID"),
            {},
            recount,
            QStringLiteral("the salary advances' sums were incomplete and were taken again"),
            {}};
        addKeptRowTriggers(t.triggers, QStringLiteral("employee_advance_sums_advance"), QStringLiteral("employee_advances"),
                           QStringLiteral("id, tenant_id, employee_id, amount, currency_id, is_deleted"), advance);
        const QString neW = QStringLiteral("NEW");
        const QString old = QStringLiteral("OLD");
        t.triggers.push_back({QStringLiteral("employee_advance_sums_figures_insert"), QStringLiteral("AFTER INSERT ON employee_advance_figures"),
                              figures(std::nullopt, neW, -1) + u' ' + figures(neW, neW, 1)});
        t.triggers.push_back({QStringLiteral("employee_advance_sums_figures_delete"), QStringLiteral("AFTER DELETE ON employee_advance_figures"),
                              figures(old, old, -1) + u' ' + figures(std::nullopt, old, 1)});
        // The figures' own merge writes every column it names: an unchanged row runs no statement.
        const QString sameAdvance = QStringLiteral("OLD.tenant_id IS NEW.tenant_id AND OLD.advance_id IS NEW.advance_id");
        const QString updateOf = QStringLiteral("AFTER UPDATE OF tenant_id, advance_id, recovered_cents, paid_cents, posted_rate ON employee_advance_figures");
        t.triggers.push_back({QStringLiteral("employee_advance_sums_figures_update"), updateOf,
                              figures(old, old, -1) + u' ' + figures(neW, neW, 1),
                              sameAdvance + QStringLiteral(" AND (OLD.recovered_cents IS NOT NEW.recovered_cents OR OLD.paid_cents IS NOT"
                                                           " NEW.paid_cents OR OLD.posted_rate IS NOT NEW.posted_rate)")});
        t.triggers.push_back({QStringLiteral("employee_advance_sums_figures_move"), updateOf,
                              figures(old, old, -1) + u' ' + figures(std::nullopt, old, 1) + u' ' + figures(std::nullopt, neW, -1) + u' '
                                  + figures(neW, neW, 1),
                              QStringLiteral("NOT (") + sameAdvance + u')'});
        return t;
    }();
    return table;
}

} // namespace employee_advance_sums
} // namespace

void ensureEmployeeAdvanceSums(AppDatabase& db, bool rebuild)
{
    using namespace employee_advance_sums;
    ensureTriggerKeptTable(db, definition(), rebuild);
}

void dropEmployeeAdvanceSumsTriggers(AppDatabase& db)
{
    using namespace employee_advance_sums;
    dropKeptTriggers(db, definition());
}
