#pragma once

#include "domain/reports/statement_queries.h"
#include "print/letterhead.h"
#include "print/statement_layout.h"
#include "ui/state/report_tab_declaration.h"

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

// The ids of the three statement tabs, read from one read of their period.
inline constexpr char kBalanceSheetTab[] = "balance_sheet";
inline constexpr char kProfitLossTab[] = "profit_loss";
inline constexpr char kTrialBalanceTab[] = "trial_balance";
bool isStatementTab(const QString& tabId);

// What a statement tab is drawn and printed from: the totals of its period, the business block
// that heads it (with that period) and, for the balance sheet, the partner figures. The
// statement is laid out from the book in the language it is shown or printed in.
struct StatementTabFigures {
    QString tab;
    StatementBook book;
    StatementBiz biz;
    PdfPartnerData partners;
};

// A statement tab's model from one read of its period: its title in the parameters' texts and its
// figures as the layout. Throws for a tab that is not one of the three.
ReportModel statementTabModel(const QString& tabId, LoadedStatements loaded, const ReportParams& params);
// The figures a statement tab's model carries; none for any other model.
const StatementTabFigures* statementFiguresOf(const ReportModel& model);

// Off the interface thread: each statement tab's own read of the parameters' period.
ReportModel computeBalanceSheetTab(AppDatabase& db, const ReportParams& params);
ReportModel computeProfitLossTab(AppDatabase& db, const ReportParams& params);
ReportModel computeTrialBalanceTab(AppDatabase& db, const ReportParams& params);
