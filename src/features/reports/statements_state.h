#pragma once

#include "domain/reports/statement_queries.h"
#include "print/letterhead.h"
#include "print/statement_layout.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class AppDatabase;

// The business block of statement headings and prints.
struct StatementBiz {
    QString name;
    QString address;
    QString phone;
    QString email;
    QString preparedBy;
    std::optional<QByteArray> logo;
    std::optional<std::pair<QDateTime, QDateTime>> period;
    PrintLetterhead letterhead;

    // The same block for the chosen period; unchanged unless both ends are given.
    StatementBiz withPeriod(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to) const;
};

// The letterhead, the preparer's name and the current fiscal year as the period: the open year
// holding now, else the latest-starting open year, else none.
StatementBiz fetchStatementBiz(AppDatabase& db, const QString& tenantId, const QString& userId, const QDateTime& now);

PdfPartnerData fetchPartnerData(AppDatabase& db, const QString& tenantId, const std::optional<QDateTime>& from,
                                const std::optional<QDateTime>& to) noexcept;

// All a period's statements need, read off the interface thread in one job.
struct LoadedStatements {
    StatementBiz biz;
    StatementBook book;
    PdfPartnerData partners;
};
LoadedStatements loadStatements(AppDatabase& db, const QString& tenantId, const QString& userId, const StatementPeriod& period,
                                const QDateTime& now);
