/*
 * Holds the logic of the other-income tab that needs no window: the list's filter and empty
 * notice, the entry form's checks and request, and the printed report. A save runs in a set order:
 * inputRefusal() must come back empty, beginSave() locks the form, request() gathers the posting,
 * and endSave() with reset() follows when it is done. The report is a plain function of the rows
 * and the filter it is given.
 */
#include "features/shareholders/other_income_state.h"

#include "domain/reports/report_model.h"
#include "features/shareholders/shareholder_entry_state.h"

#include <algorithm>

OtherIncomeFilter OtherIncomeListState::filter(const QString& tenantId) const
{
    // The frame's chip holds the currency id. The range loses its time of day here, so the filter
    // compares whole days.
    OtherIncomeFilter filter{tenantId, chip(), std::nullopt, std::nullopt};
    if (rangeFrom())
        filter.from = rangeFrom()->date();
    if (rangeTo())
        filter.to = rangeTo()->date();
    return filter;
}

QString OtherIncomeListState::emptyKey() const
{
    // Before the first page has been read this is "noData" as well.
    return m_result && m_result->unfiltered > 0 ? QStringLiteral("noResults") : QStringLiteral("noData");
}

QString OtherIncomeFormState::inputRefusal(const std::vector<Account>& owners, const std::vector<Account>& accounts) const
{
    // An id counts only while its account is in the list. A choice made earlier is refused if a
    // reload has dropped that account.
    const auto among = [](const std::vector<Account>& list, const std::optional<QString>& id) {
        return id && std::any_of(list.begin(), list.end(), [&](const Account& a) { return a.id == *id; });
    };
    if (!among(owners, ownerId) || !among(accounts, accountId))
        return QStringLiteral("selectAccount");
    if (!ShareholderEntryState::parseAmount(amount))
        return QStringLiteral("enterAmount");
    return {};
}

bool OtherIncomeFormState::beginSave()
{
    // False means that a save is already running, and the caller must not start a second one.
    if (m_saving)
        return false;
    m_saving = true;
    return true;
}

OtherIncomeRequest OtherIncomeFormState::request(const QString& debitedToLabel, const QString& creditedToLabel) const
{
    // The fallbacks merely fill the types: once inputRefusal() has passed, both ids and the amount
    // are there.
    return {ownerId.value_or(QString()),
            accountId.value_or(QString()),
            ShareholderEntryState::parseAmount(amount).value_or(0.0),
            currencyId,
            date,
            description,
            debitedToLabel,
            creditedToLabel};
}

void OtherIncomeFormState::reset(const QDateTime& now)
{
    // The number and the currency are left alone; the tab reads the next number separately.
    date = now;
    ownerId.reset();
    accountId.reset();
    amount.clear();
    description.clear();
}

ReportModel otherIncomeReport(const std::vector<OtherIncomeRow>& rows, const OtherIncomeFilter& filter,
                              const QString& filterCurrencyCode, const std::function<QString(const QString&)>& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("otherIncome"));
    model.pdfFileName = QStringLiteral("Other_Income.pdf");
    const auto day = [](const std::optional<QDate>& date) {
        // An open end of the range is printed as "...", and the line is left out when both ends
        // are open.
        return date ? date->toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("...");
    };
    if (filter.from || filter.to)
        model.meta.append({tr(QStringLiteral("dateRange")), day(filter.from) + QStringLiteral(" – ") + day(filter.to)});
    if (filter.currencyId)
        model.meta.append({tr(QStringLiteral("currency")), filterCurrencyCode});
    const auto column = [&](const char* key, int flex, bool end) {
        ReportColumn c = ReportColumn::flexible(tr(QString::fromLatin1(key)), flex, end ? ReportSortKind::Number : ReportSortKind::Text);
        // The same flag marks the column as numeric and makes it sort by value, so that 9.00 comes
        // before 10.00.
        c.numeric = end;
        model.columns.append(c);
    };
    column("srNo", 1, false);
    column("date", 3, false);
    column("relatedOwner", 4, false);
    column("amount", 3, true);
    column("currency", 2, false);
    column("debitAccount", 4, false);
    column("description", 5, false);
    double total = 0.0;
    bool oneCurrency = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        const OtherIncomeRow& row = rows[i];
        total += row.amount;
        // Compared with the first row, so one row in another currency clears the flag for good.
        oneCurrency = oneCurrency && row.currencyId == rows.front().currencyId;
        model.addRow({ReportCell::ofText(QString::number(i + 1)), ReportCell::ofText(row.date.toString(QStringLiteral("dd/MM/yyyy"))),
                      ReportCell::ofText(row.owner), ReportCell::ofText(QString::number(row.amount, 'f', 2)),
                      ReportCell::ofText(row.currencyCode), ReportCell::ofText(row.debitAccount),
                      ReportCell::ofText(row.description)});
    }
    // One cell for each of the seven columns; index 2 is the owner and index 3 the amount. Rows of
    // 100 and 50 in one currency give "150.00", while in two currencies the line stays blank, as
    // their sum would mean nothing.
    QList<ReportCell> totals(7, ReportCell::ofText(QString()));
    if (!rows.empty() && oneCurrency) {
        totals[2] = ReportCell::ofText(tr(QStringLiteral("total")));
        totals[3] = ReportCell::ofText(QString::number(total, 'f', 2));
    }
    model.setTotals(totals);
    return model;
}
