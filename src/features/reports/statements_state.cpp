/*
 * Reads what the financial statements need from the database and packs it into the report model of
 * a tab. The business block, the period's book and the partner figures are read one after another,
 * and statementTabModel then moves them into the model's layout. The compute functions do both
 * steps for one tab each, while loadStatements only reads, and always includes the partners.
 * statementFiguresOf is the way back from a model to those figures. Failures in the fiscal year,
 * the preparer's name or the partner figures leave just that part empty.
 */
#include "features/reports/statements_state.h"

#include "database/app_database.h"

#include <QHash>

#include <cmath>
#include <stdexcept>

StatementBiz StatementBiz::withPeriod(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to) const
{
    // With only one end given, the block keeps the period it had, such as the current fiscal year.
    if (!from || !to)
        return *this;
    StatementBiz copy = *this;
    copy.period = std::make_pair(*from, *to);
    return copy;
}

// The letterhead is loaded outside the try blocks, so an exception there reaches the caller. The
// fiscal year and the preparer's name each have their own try block, so losing one still leaves
// the other.
StatementBiz fetchStatementBiz(AppDatabase& db, const QString& tenantId, const QString& userId, const QDateTime& now)
{
    StatementBiz biz;
    biz.letterhead = PrintLetterhead::load(db, QStringLiteral("Kestrovan"));
    biz.name = biz.letterhead.businessName;
    biz.address = biz.letterhead.address;
    biz.phone = biz.letterhead.phone;
    biz.email = biz.letterhead.email;
    biz.logo = biz.letterhead.businessLogo;
    try {
        // Latest start first: both loops below take the first match, so this order decides which
        // year wins.
        const std::vector<FiscalYear> years = db.fiscalYears().select(
            Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenantId}, .orderBy = QStringLiteral("start_date DESC")});
        const FiscalYear* chosen = nullptr;
        for (const FiscalYear& year : years) {
            // The end date is stretched to the last second of its local day. A year ending 31
            // December at 00:00 thus still holds 31 December at 15:00.
            const QDateTime lastSecond(year.endDate.toLocalTime().date(), QTime(23, 59, 59));
            if (!year.isClosed && year.startDate <= now && now <= lastSecond) {
                chosen = &year;
                break;
            }
        }
        // Runs to effect only when no open year holds now, and then takes the first open one in
        // the list.
        for (const FiscalYear& year : years) {
            if (chosen)
                break;
            if (!year.isClosed)
                chosen = &year;
        }
        // The period keeps the stored end date, not the stretched one. The dates are copied here
        // because chosen points into years, which ends with this block.
        if (chosen)
            biz.period = std::make_pair(chosen->startDate, chosen->endDate);
    } catch (const std::exception&) {
        biz.period.reset();
    }
    // Without a user id there is nobody to look up, and preparedBy stays empty.
    if (!userId.isEmpty()) {
        try {
            const SqlValue name = db.customSelect(QStringLiteral("SELECT name FROM users WHERE id = ?"), {userId}).scalar();
            biz.preparedBy = name.isNull() ? QString() : name.toText();
        } catch (const std::exception&) {
            biz.preparedBy.clear();
        }
    }
    return biz;
}

// Any failure yields wholly empty figures, never a partly filled result. Being noexcept, it cannot
// make the rest of a statement's load fail.
PdfPartnerData fetchPartnerData(AppDatabase& db, const QString& tenantId, const std::optional<QDateTime>& from,
                                const std::optional<QDateTime>& to) noexcept
{
    try {
        const SqlResult shareholders = db.customSelect(
            QStringLiteral("SELECT id, name FROM accounts WHERE tenant_id = ? AND type = 'shareholder' AND is_deleted = 0 "
                           "ORDER BY rowid"),
            {tenantId});
        // Holds percentages by account id: the key "shareholder_percent_42" is cut after the
        // prefix and stored under "42".
        QHash<QString, double> stored;
        const QString prefix = QStringLiteral("shareholder_percent_");
        // Shares are read from every tenant's settings, keyed by the shareholder's account id.
        const SqlResult shares = db.customSelect(QStringLiteral(
            "SELECT setting_key, setting_value FROM pos_settings WHERE setting_key LIKE 'shareholder\\_percent\\_%' "
            "ESCAPE '\\'"));
        for (const auto& row : shares.rows) {
            // A null, unreadable or non-finite setting counts as 0. Surrounding spaces are
            // trimmed, but "12.5%" does not parse and so gives 0.
            bool ok = false;
            const double value = row[1].isNull() ? 0.0 : row[1].toText().trimmed().toDouble(&ok);
            stored.insert(row[0].toText().mid(prefix.size()), ok && std::isfinite(value) ? value : 0.0);
        }
        // The placeholders are positional, so each date condition and its argument must be added
        // in the same order: tenant, from, to.
        SqlArgs args{tenantId};
        QString where;
        if (from) {
            where += QStringLiteral(" AND entry_date >= ?");
            args.emplace_back(from->toSecsSinceEpoch());
        }
        if (to) {
            where += QStringLiteral(" AND entry_date <= ?");
            // The end day counts in full: an end of 31 March at 00:00 also takes in an entry made
            // that day at 18:00 local time. The start is used exactly as given.
            args.emplace_back(QDateTime(to->toLocalTime().date(), QTime(23, 59, 59)).toSecsSinceEpoch());
        }
        const SqlResult movements = db.customSelect(
            QStringLiteral("SELECT entity_id, reference_type, base_amount FROM currency_ledger_entries WHERE tenant_id = ? "
                           "AND entity_type = 'shareholder' AND reference_type IN ('shareholder_investment', "
                           "'shareholder_withdrawal', 'profit_distribution')")
                + where,
            args);
        PdfPartnerData data;
        // Sums per account id. A movement whose entity_id matches none of the listed shareholders
        // still counts in the overall totals, but gets no row of its own.
        QHash<QString, double> withdrawn;
        QHash<QString, double> distributed;
        for (const auto& row : movements.rows) {
            const QString type = row[1].toText();
            const double amount = row[2].toReal();
            if (type == QLatin1StringView("shareholder_withdrawal")) {
                data.totalWithdrawals += amount;
                withdrawn[row[0].toText()] += amount;
            } else if (type == QLatin1StringView("profit_distribution")) {
                data.totalDistributed += amount;
                distributed[row[0].toText()] += amount;
            }
        }
        // Rows follow the shareholders' order from the first query. A shareholder without
        // movements, or whose amounts cancel to exactly zero, is left out of that list.
        for (const auto& row : shareholders.rows) {
            const QString id = row[0].toText();
            const QString name = row[1].toText();
            if (const double w = withdrawn.value(id); w != 0.0)
                data.withdrawals.push_back({w, name});
            if (const double d = distributed.value(id); d != 0.0) {
                // The share is normally the part of the total actually distributed: 30 of 120
                // gives 25. When the total is under 0.01 in size, as with +100 and -100, dividing
                // would be meaningless or by zero, so the stored percentage is used.
                const bool noTotal = std::abs(data.totalDistributed) < 0.01;
                data.distributions.push_back({d, name, noTotal ? stored.value(id, 0.0) : d / data.totalDistributed * 100.0});
            }
        }
        return data;
    } catch (...) {
        return {};
    }
}

LoadedStatements loadStatements(AppDatabase& db, const QString& tenantId, const QString& userId, const StatementPeriod& period,
                                const QDateTime& now)
{
    LoadedStatements loaded;
    loaded.biz = fetchStatementBiz(db, tenantId, userId, now);
    loaded.book = loadStatementBook(db, tenantId, period);
    loaded.partners = fetchPartnerData(db, tenantId, period.from, period.to);
    return loaded;
}

bool isStatementTab(const QString& tabId)
{
    return tabId == QLatin1String(kBalanceSheetTab) || tabId == QLatin1String(kProfitLossTab)
        || tabId == QLatin1String(kTrialBalanceTab);
}

namespace {

QString statementLabelKey(const QString& tabId)
{
    if (tabId == QLatin1String(kBalanceSheetTab))
        return QStringLiteral("balanceSheet");
    if (tabId == QLatin1String(kProfitLossTab))
        return QStringLiteral("profitLoss");
    if (tabId == QLatin1String(kTrialBalanceTab))
        return QStringLiteral("trialBalance");
    // This is where statementTabModel's exception for a foreign tab comes from.
    throw std::invalid_argument("not a statement tab");
}

// The business block and the book of the period; the partners only where the tab shows them.
LoadedStatements readStatement(AppDatabase& db, const ReportParams& params, bool partners)
{
    const StatementPeriod period{params.from, params.to};
    LoadedStatements loaded;
    loaded.biz = fetchStatementBiz(db, params.tenant, params.user, params.now);
    loaded.book = loadStatementBook(db, params.tenant, period);
    if (partners)
        loaded.partners = fetchPartnerData(db, params.tenant, period.from, period.to);
    return loaded;
}

} // namespace

// The loaded data is taken by value so that the large parts can be moved, not copied. The title is
// resolved first, so a wrong tab throws before any figures are packed.
ReportModel statementTabModel(const QString& tabId, LoadedStatements loaded, const ReportParams& params)
{
    ReportModel model;
    model.title = params.text(statementLabelKey(tabId));
    StatementTabFigures figures;
    figures.tab = tabId;
    // Must come before the book is moved on the next line, because it reads the book's period.
    figures.biz = loaded.biz.withPeriod(loaded.book.period.from, loaded.book.period.to);
    figures.book = std::move(loaded.book);
    if (tabId == QLatin1String(kBalanceSheetTab))
        figures.partners = std::move(loaded.partners);
    model.layout = std::move(figures);
    return model;
}

const StatementTabFigures* statementFiguresOf(const ReportModel& model)
{
    // The pointer form of any_cast returns null for another type or an empty layout instead of
    // throwing. The result points into the model, so it must not outlive it or a change of its
    // layout.
    return std::any_cast<StatementTabFigures>(&model.layout);
}

ReportModel computeBalanceSheetTab(AppDatabase& db, const ReportParams& params)
{
    // True asks for the partner figures; the other two tabs pass false and save those queries.
    return statementTabModel(QString::fromLatin1(kBalanceSheetTab), readStatement(db, params, true), params);
}

ReportModel computeProfitLossTab(AppDatabase& db, const ReportParams& params)
{
    return statementTabModel(QString::fromLatin1(kProfitLossTab), readStatement(db, params, false), params);
}

ReportModel computeTrialBalanceTab(AppDatabase& db, const ReportParams& params)
{
    return statementTabModel(QString::fromLatin1(kTrialBalanceTab), readStatement(db, params, false), params);
}
