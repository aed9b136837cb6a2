/*
 * Computes the general ledger, expense and exchange gain/loss tabs from a ReportParams. The
 * filters and the currency travel as strings in its choices map: ledgerTabParams writes them, and
 * ledgerChoicesOf and ledgerCurrencyOf read them back inside the compute functions. The general
 * ledger is split in two, with computeGeneralLedgerTab giving sums and a row count and
 * readGeneralLedgerTabPage giving the rows of one page.
 */
#include "features/reports/financial_ledger_queries.h"

#include "database/app_database.h"
#include "domain/reports/ledger_report_tables.h"

namespace {

const QString kCurrencySymbol = QStringLiteral("currencySymbol");
const QString kCurrencyCode = QStringLiteral("currencyCode");
const QString kCurrencyFactor = QStringLiteral("currencyFactor");

StatementPeriod periodOf(const ReportParams& params)
{
    return {params.from, params.to};
}

LedgerMoneyText moneyOf(const StatementCurrency& currency)
{
    // The currency is captured by value, so the returned function stays valid after the caller's
    // own copy is gone.
    return [currency](double amount) { return currency.money(amount); };
}

ReportTile moneyTile(const ReportParams& params, const char* key, double amount, const StatementCurrency& currency,
                     ReportTile::Tone tone = ReportTile::Tone::Neutral)
{
    // The cell's number is scaled by the factor, while money() is given the unscaled amount: 100
    // at a factor of 1.5 holds the number 150. Do not scale the amount before calling this.
    return {params.text(QString::fromLatin1(key)), ReportCell::ofNumber(amount * currency.factor, currency.money(amount)), tone};
}

ReportTile countTile(const ReportParams& params, size_t count)
{
    return {params.text(QStringLiteral("count")), ReportCell::ofNumber(double(count), QString::number(count))};
}

} // namespace

// Replaces the period and all the choices of the base. The clearing has to come before the
// writing, and the currency goes in last so that it is not cleared with the rest.
ReportParams ledgerTabParams(ReportParams base, const StatementPeriod& period, const LedgerChoices& choices,
                             const StatementCurrency& currency)
{
    base.from = period.from;
    base.to = period.to;
    base.choices.clear();
    const auto put = [&base](const char* id, const std::optional<QString>& value) {
        // An unset filter leaves no key, which is how the reader tells it from a set one.
        if (value)
            base.choices.insert(QString::fromLatin1(id), *value);
    };
    put(kLedgerAccountChoice, choices.accountId);
    put(kLedgerGroupChoice, choices.group);
    put(kLedgerSideChoice, choices.journalType);
    put(kExpenseTypeChoice, choices.expenseTypeId);
    // Descending order is marked by the key being there; ascending order writes nothing.
    if (!choices.ascending)
        base.choices.insert(QString::fromLatin1(kLedgerDescendingChoice), QStringLiteral("1"));
    return withLedgerCurrency(std::move(base), currency);
}

ReportParams withLedgerCurrency(ReportParams params, const StatementCurrency& currency)
{
    params.choices.insert(kCurrencySymbol, currency.symbol);
    params.choices.insert(kCurrencyCode, currency.code);
    // Seventeen significant digits bring a double back unchanged when it is parsed again; fewer
    // could shift the factor.
    params.choices.insert(kCurrencyFactor, QString::number(currency.factor, 'g', 17));
    return params;
}

LedgerChoices ledgerChoicesOf(const ReportParams& params)
{
    LedgerChoices choices;
    choices.accountId = params.choice(QString::fromLatin1(kLedgerAccountChoice));
    choices.group = params.choice(QString::fromLatin1(kLedgerGroupChoice));
    choices.journalType = params.choice(QString::fromLatin1(kLedgerSideChoice));
    choices.expenseTypeId = params.choice(QString::fromLatin1(kExpenseTypeChoice));
    // Tests for the key's presence and not its value, so params without it read as ascending.
    choices.ascending = !params.choice(QString::fromLatin1(kLedgerDescendingChoice));
    return choices;
}

StatementCurrency ledgerCurrencyOf(const ReportParams& params)
{
    StatementCurrency currency;
    currency.symbol = params.choices.value(kCurrencySymbol);
    currency.code = params.choices.value(kCurrencyCode);
    bool number = false;
    const double factor = params.choices.value(kCurrencyFactor).toDouble(&number);
    // A factor that is missing or does not parse becomes 1.0, which leaves amounts unscaled; a
    // missing symbol or code reads as an empty string.
    currency.factor = number ? factor : 1.0;
    return currency;
}

// Builds the model with no rows and announces their number in pagedRowCount. The period and filter
// must be made the same way as in readGeneralLedgerTabPage, or the count and totals would not fit
// the pages.
ReportModel computeGeneralLedgerTab(AppDatabase& db, const ReportParams& params)
{
    const StatementCurrency currency = ledgerCurrencyOf(params);
    const GeneralLedgerSums sums
        = loadGeneralLedgerSums(db, params.tenant, periodOf(params), generalLedgerFilterOf(ledgerChoicesOf(params)));
    ReportModel model = generalLedgerModel({}, moneyOf(currency), currency.factor, params.tr);
    model.pagedRowCount = int(sums.rowCount);
    if (sums.rowCount > 0)
        model.setTotals(generalLedgerTotalsCells(LedgerTotals{sums.totalDebit, sums.totalCredit}, moneyOf(currency),
                                                 currency.factor, params.tr));
    model.tiles = {moneyTile(params, "totalDebit", sums.totalDebit, currency),
                   moneyTile(params, "totalCredit", sums.totalCredit, currency),
                   moneyTile(params, "netMovement", sums.totalDebit - sums.totalCredit, currency)};
    return model;
}

QList<ReportRow> readGeneralLedgerTabPage(AppDatabase& db, const ReportParams& params, const ReportPageRequest& request)
{
    const StatementCurrency currency = ledgerCurrencyOf(params);
    const std::vector<GeneralLedgerRow> rows
        = loadGeneralLedgerRowsAt(db, params.tenant, periodOf(params), generalLedgerFilterOf(ledgerChoicesOf(params)),
                                  request.offset, request.limit, params.tr);
    QList<ReportRow> page;
    page.reserve(qsizetype(rows.size()));
    for (const GeneralLedgerRow& row : rows)
        page.append({generalLedgerCells(row, moneyOf(currency), currency.factor), std::nullopt});
    return page;
}

// Of the choices, the expense type alone narrows the rows here. The tiles are taken from the same
// rows as the table.
ReportModel computeExpenseTab(AppDatabase& db, const ReportParams& params)
{
    const StatementCurrency currency = ledgerCurrencyOf(params);
    const std::vector<ExpenseReportRow> rows
        = loadExpenseRows(db, params.tenant, periodOf(params), ledgerChoicesOf(params).expenseTypeId, params.tr);
    ReportModel model = expenseReportModel(rows, moneyOf(currency), currency.factor, params.tr);
    model.tiles = {moneyTile(params, "totalExpenses", expenseTotal(rows), currency, ReportTile::Tone::Negative),
                   countTile(params, rows.size())};
    return model;
}

ReportModel computeFxGainLossTab(AppDatabase& db, const ReportParams& params)
{
    const StatementCurrency currency = ledgerCurrencyOf(params);
    const std::vector<FxGainLossRow> rows = loadFxGainLossRows(db, params.tenant, periodOf(params));
    const ReportModel plain = fxGainLossModel(rows, moneyOf(currency), currency.factor, params.tr);
    // The description and the amount tell a gain from a loss by their colour.
    ReportModel model = plain;
    // The rows are emptied and added again with coloured cells, read from the untouched copy in
    // plain.
    model.clearRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        // Pairs rows by index, so fxGainLossModel must give one row for each input row, in the
        // same order. An amount of exactly zero is coloured as a gain.
        QList<ReportCell> cells = plain.rows()[qsizetype(i)].cells;
        const ReportCellTone tone = rows[i].amount >= 0.0 ? ReportCellTone::Good : ReportCellTone::Bad;
        cells[3] = cells[3].toned(tone);
        cells[4] = cells[4].toned(tone);
        model.addRow(std::move(cells));
    }
    if (plain.totals())
        model.setTotals(*plain.totals());
    const LedgerTotals totals = fxGainsAndLosses(rows);
    // Gains of 80 and losses of 100 give -20 and a negative tile; a net of zero counts as
    // positive.
    const double net = totals.first - totals.second;
    model.tiles = {moneyTile(params, "exchangeBenefit", totals.first, currency, ReportTile::Tone::Positive),
                   moneyTile(params, "exchangeLoss", totals.second, currency, ReportTile::Tone::Negative),
                   moneyTile(params, "net", net, currency, net >= 0.0 ? ReportTile::Tone::Positive : ReportTile::Tone::Negative),
                   countTile(params, rows.size())};
    return model;
}

// Lists the tenant's expense types whatever the period, labelled by nameEn and not through the
// translator.
ReportLookups financialReportLookups(AppDatabase& db, const ReportParams& params)
{
    QList<ReportFilterOption> types;
    for (const ExpenseType& type : loadTenantExpenseTypes(db, params.tenant))
        types.append({type.nameEn, type.id});
    return {{QString::fromLatin1(kExpenseTypesLookup), types}};
}
