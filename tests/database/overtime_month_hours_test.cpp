/*
 * Runs SQL writes against overtime_entries and checks that two kept tables, hours by month and
 * hours over all time, follow them. One pair of helpers reads the kept tables and another rebuilds
 * the same text in C++ from the live entries, so the two sides compare as plain strings. The steps
 * share one database, each starting from the rows the earlier ones left. After them the kept
 * tables are emptied and refilled, then dropped and made again by reopening the file, and the
 * figures must come back the same.
 */
#include "database/overtime_month_hours.h"

#include "support/business_file.h"
#include "support/kept_table_drop.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

namespace overtime_month_hours_test {

// The kept month hours of the overtime entries against the recount from the entries themselves.
class OvertimeMonthHoursTest : public BusinessFileTest {
protected:
    void exec(const QString& sql) { db().customStatement(sql); }

    // The rows as "tenant|employee|month|entries|hours", joined by "; ".
    std::string rows(const QString& sql)
    {
        // The query must give five columns in this order. Hours are printed with two decimals, so
        // small rounding differences between two ways of summing do not show.
        QStringList out;
        for (const auto& row : db().customSelect(sql).rows)
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(row[0].toText(), row[1].toText(), row[2].toText(), row[3].toText(), QString::number(row[4].toReal(), 'f', 2));
        return out.join(QStringLiteral("; ")).toStdString();
    }
    // Emptied months hold nothing: they read as none.
    std::string kept()
    {
        return rows(QStringLiteral("SELECT tenant_id, employee_id, month, entries, hours FROM overtime_month_hours WHERE entries <> 0"
                                   " OR hours <> 0 ORDER BY 1, 2, 3"));
    }
    // The months counted in C++ from each live entry's UTC date, not by the kept table's SQL.
    std::string recounted()
    {
        // The map sorts by tenant, employee and month number, the same order as the ORDER BY in
        // kept; without that the joined strings could differ for equal figures.
        std::map<std::tuple<QString, QString, qint64>, std::pair<qint64, double>> months;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT tenant_id, employee_id, date, hours FROM overtime_entries"
                                                                " WHERE is_deleted = 0")).rows) {
            // Reading the seconds as UTC keeps the machine's own time zone from moving an entry
            // over a month's edge.
            const QDate d = QDateTime::fromSecsSinceEpoch(row[2].toInt(), QTimeZone::utc()).date();
            // Months are numbered in one run over the years: March 2026 is 2026 * 12 + 3 - 1 =
            // 24314, and December 1969 is 23639. A month met for the first time starts at zero
            // entries and zero hours.
            auto& month = months[{row[0].toText(), row[1].toText(), qint64(d.year()) * 12 + d.month() - 1}];
            month.first += 1;
            month.second += row[3].toReal();
        }
        QStringList out;
        // A month without live entries never gets a key here, which is why kept has to leave its
        // emptied rows out.
        for (const auto& [key, figures] : months)
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(std::get<0>(key), std::get<1>(key))
                       .arg(std::get<2>(key))
                       .arg(figures.first)
                       .arg(QString::number(figures.second, 'f', 2));
        return out.join(QStringLiteral("; ")).toStdString();
    }
    // The all-time hours per employee, as "tenant|employee|entries|hours", and the same summed here
    // from each live entry.
    std::string keptAllTime()
    {
        QStringList out;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT tenant_id, employee_id, entries, hours FROM overtime_employee_hours"
                                                                " WHERE entries <> 0 OR hours <> 0 ORDER BY 1, 2")).rows)
            out << QStringLiteral("%1|%2|%3|%4").arg(row[0].toText(), row[1].toText(), row[2].toText(), QString::number(row[3].toReal(), 'f', 2));
        return out.join(QStringLiteral("; ")).toStdString();
    }
    std::string recountedAllTime()
    {
        // No date is read, so moving an entry to another month must leave these figures alone,
        // while moving it to another employee or tenant must not.
        std::map<std::pair<QString, QString>, std::pair<qint64, double>> staff;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT tenant_id, employee_id, hours FROM overtime_entries WHERE is_deleted = 0")).rows) {
            auto& one = staff[{row[0].toText(), row[1].toText()}];
            one.first += 1;
            one.second += row[2].toReal();
        }
        QStringList out;
        for (const auto& [key, figures] : staff)
            out << QStringLiteral("%1|%2|%3|%4").arg(key.first, key.second).arg(figures.first).arg(QString::number(figures.second, 'f', 2));
        return out.join(QStringLiteral("; ")).toStdString();
    }
};

// Left out time parts mean midnight, so utc(2026, 4, 1) is exactly one second after utc(2026, 3,
// 31, 23, 59, 59).
qint64 utc(int year, int month, int dayOfMonth, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(hour, minute, second), QTimeZone::utc()).toSecsSinceEpoch();
}

// The values go into the SQL text unescaped, so ids must hold no quote or semicolon. Rate and
// amount are fixed because neither kept table is read for them.
QString entry(const char* id, const char* tenant, const char* employee, qint64 date, double hours, int deleted = 0)
{
    return QStringLiteral("INSERT INTO overtime_entries (id, tenant_id, employee_id, date, mode, hours, rate, amount, is_deleted)"
                          " VALUES ('%1', '%2', '%3', %4, 'hourly', %5, 10, 50, %6)")
        .arg(QLatin1String(id), QLatin1String(tenant), QLatin1String(employee))
        .arg(date)
        .arg(hours)
        .arg(deleted);
}

// Each kind of write to the entries and the months after it; after every step they are the
// recount. March 2026 is month 24314, April 24315. Pulled rows arrive as an update of every
// column followed by an insert when none was there, so that step writes them that way.
TEST_F(OvertimeMonthHoursTest, EachWriteLeavesTheRecountOfTheLiveEntries)
{
    // The expected text lists every month still holding entries, not just the one the step
    // touched.
    struct Step {
        const char* name;
        QString sql;
        const char* expected;
    };
    // Adding or reordering a step changes the expected text of those after it. Entry o1 starts at
    // 2.5 hours in the last second of March, is edited to 3 and then moved one second on, so March
    // falls from 4.25 to 1.25 and April rises from 4.00 to 7.00. In the pulled step the first
    // update finds no o7, the insert adds it and the second update repeats the same values, so
    // April of e2 gains 0.5 once, from 4.00 to 4.50.
    const Step steps[] = {
        {"two entries of March, the last second and the first", entry("o1", "t1", "e1", utc(2026, 3, 31, 23, 59, 59), 2.5) + u';'
             + entry("o2", "t1", "e1", utc(2026, 3, 1), 1.25),
         "t1|e1|24314|2|3.75"},
        {"the first second of April is April's", entry("o3", "t1", "e1", utc(2026, 4, 1), 4), "t1|e1|24314|2|3.75; t1|e1|24315|1|4.00"},
        {"an entry written deleted counts nothing", entry("o4", "t1", "e1", utc(2026, 3, 5), 9, 1),
         "t1|e1|24314|2|3.75; t1|e1|24315|1|4.00"},
        {"hours edited", QStringLiteral("UPDATE overtime_entries SET hours = 3 WHERE id = 'o1'"), "t1|e1|24314|2|4.25; t1|e1|24315|1|4.00"},
        {"amount, rate and note edited change nothing",
         QStringLiteral("UPDATE overtime_entries SET amount = 999, rate = 7, description = 'x' WHERE id = 'o1'"),
         "t1|e1|24314|2|4.25; t1|e1|24315|1|4.00"},
        {"moved a second later, into April", QStringLiteral("UPDATE overtime_entries SET date = date + 1 WHERE id = 'o1'"),
         "t1|e1|24314|1|1.25; t1|e1|24315|2|7.00"},
        {"moved to another employee", QStringLiteral("UPDATE overtime_entries SET employee_id = 'e2' WHERE id = 'o3'"),
         "t1|e1|24314|1|1.25; t1|e1|24315|1|3.00; t1|e2|24315|1|4.00"},
        {"soft deleted", QStringLiteral("UPDATE overtime_entries SET is_deleted = 1 WHERE id = 'o2'"),
         "t1|e1|24315|1|3.00; t1|e2|24315|1|4.00"},
        {"a deleted one edited stays out", QStringLiteral("UPDATE overtime_entries SET hours = 8, date = 0 WHERE id = 'o2'"),
         "t1|e1|24315|1|3.00; t1|e2|24315|1|4.00"},
        {"brought back with its new figures", QStringLiteral("UPDATE overtime_entries SET is_deleted = 0 WHERE id = 'o4'"),
         "t1|e1|24314|1|9.00; t1|e1|24315|1|3.00; t1|e2|24315|1|4.00"},
        {"another tenant's entry of the same employee and month", entry("o9", "t2", "e1", utc(2026, 3, 9), 6),
         "t1|e1|24314|1|9.00; t1|e1|24315|1|3.00; t1|e2|24315|1|4.00; t2|e1|24314|1|6.00"},
        {"moved to the other tenant", QStringLiteral("UPDATE overtime_entries SET tenant_id = 't2' WHERE id = 'o4'"),
         "t1|e1|24315|1|3.00; t1|e2|24315|1|4.00; t2|e1|24314|2|15.00"},
        {"a pulled entry, written as the pull writes",
         QStringLiteral("UPDATE overtime_entries SET tenant_id = 't1', employee_id = 'e2', date = %1, hours = 0.5, is_deleted = 0"
                        " WHERE id = 'o7';")
                 .arg(utc(2026, 4, 30, 12))
             + entry("o7", "t1", "e2", utc(2026, 4, 30, 12), 0.5)
             + QStringLiteral(";UPDATE overtime_entries SET tenant_id = 't1', employee_id = 'e2', date = %1, hours = 0.5, is_deleted = 0"
                              " WHERE id = 'o7'")
                   .arg(utc(2026, 4, 30, 12)),
         "t1|e1|24315|1|3.00; t1|e2|24315|2|4.50; t2|e1|24314|2|15.00"},
        {"a day before 1970 counts in its own month", entry("o8", "t1", "e1", utc(1969, 12, 31, 23), 1),
         "t1|e1|23639|1|1.00; t1|e1|24315|1|3.00; t1|e2|24315|2|4.50; t2|e1|24314|2|15.00"},
        {"deleted", QStringLiteral("DELETE FROM overtime_entries WHERE id IN ('o3', 'o8', 'o2')"),
         "t1|e1|24315|1|3.00; t1|e2|24315|1|0.50; t2|e1|24314|2|15.00"},
        {"every entry of a month deleted", QStringLiteral("DELETE FROM overtime_entries WHERE tenant_id = 't2'"),
         "t1|e1|24315|1|3.00; t1|e2|24315|1|0.50"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The split takes every semicolon as the end of a statement, so none may stand inside a
        // quoted value.
        for (const QString& statement : step.sql.split(u';', Qt::SkipEmptyParts))
            exec(statement);
        // The fixed text guards against the kept rows and the recount agreeing on a wrong figure.
        // The all-time rows are held to the recount alone until the loop ends.
        EXPECT_EQ(kept(), step.expected);
        EXPECT_EQ(kept(), recounted());
        EXPECT_EQ(keptAllTime(), recountedAllTime());
    }

    // Taken again from the entries, and made at the open of a file from before the table.
    const std::string before = kept();
    const std::string allTimeBefore = keptAllTime();
    // Only o1 with 3 hours and o7 with 0.5 are left by now, one for each employee.
    EXPECT_EQ(allTimeBefore, "t1|e1|1|3.00; t1|e2|1|0.50");
    // The entries themselves stay, so the figures can come back only by being counted again from
    // them.
    exec(QStringLiteral("DELETE FROM overtime_month_hours"));
    exec(QStringLiteral("DELETE FROM overtime_employee_hours"));
    ensureOvertimeMonthHours(db(), true);
    EXPECT_EQ(kept(), before);
    EXPECT_EQ(keptAllTime(), allTimeBefore);
    dropKeptTable(db(), QStringLiteral("overtime_month_hours"));
    dropKeptTable(db(), QStringLiteral("overtime_employee_hours"));
    // With both tables gone, opening the file has to create them and also fill them from the
    // entries already there.
    reopen();
    EXPECT_EQ(kept(), before);
    EXPECT_EQ(keptAllTime(), allTimeBefore);
}

} // namespace overtime_month_hours_test
