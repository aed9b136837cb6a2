#pragma once

#include "database/app_database.h"

#include <QDateTime>

#include <algorithm>

// A synthetic expense book of tenant "t1": the years 2025 (closed) and 2026, twelve types (one
// inactive), the given number of expenses spread over the two years at all hours, five payment
// methods, a third of the notes in Dari, written straight into the expenses table (their kept
// figures follow by trigger).
inline void writeBenchExpenses(AppDatabase& db, qint64 expenses)
{
    const QDateTime start(QDate(2025, 1, 1), QTime(8, 0));
    db.transaction([&] {
        db.customStatement(
            QStringLiteral("INSERT INTO fiscal_years (id, tenant_id, name, start_date, end_date, is_closed) VALUES "
                           "('fy25', 't1', '2025', ?, ?, 1), ('fy26', 't1', '2026', ?, ?, 0)"),
            {QDateTime(QDate(2025, 1, 1), QTime(0, 0)).toSecsSinceEpoch(),
             QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)).toSecsSinceEpoch(),
             QDateTime(QDate(2026, 1, 1), QTime(0, 0)).toSecsSinceEpoch(),
             QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)).toSecsSinceEpoch()});
        for (int t = 0; t < 12; ++t)
            db.customStatement(QStringLiteral("INSERT INTO expense_types (id, tenant_id, name_en, is_active) VALUES (?, 't1', ?, ?)"),
                               {QStringLiteral("type-%1").arg(t), QStringLiteral("Type %1").arg(QChar(u'A' + (t * 7) % 12)), t != 11});
        const char* methods[] = {"cash", "cash", "bank", "cash", "depot"};
        for (qint64 i = 0; i < expenses; ++i) {
            const qint64 at = start.toSecsSinceEpoch() + i * (729LL * 86400) / std::max<qint64>(expenses, 1) + (i * 7919) % 36000;
            db.customStatement(
                QStringLiteral("INSERT INTO expenses (id, tenant_id, expense_type_id, amount, payment_method, notes, reference_no, "
                               "exchange_rate_at_entry, expense_date, created_at) VALUES (?, 't1', ?, ?, ?, ?, ?, 1, ?, ?)"),
                {QStringLiteral("ex-%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("type-%1").arg(i % 12), 10.0 + i % 990,
                 QString::fromLatin1(methods[i % 5]),
                 (i % 3 == 0 ? QStringLiteral("کرایهٔ دفتر %1") : QStringLiteral("Paid for item %1")).arg(i % 5000),
                 QStringLiteral("REF-%1").arg(i), at, at});
        }
    });
}
