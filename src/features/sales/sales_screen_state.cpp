/*
 * Keeps the choices and results behind the sales list and turns them into queries, money texts and
 * CSV rows. The choices held here and in RegisterListState are gathered by filter() into one query
 * description, and what was read comes back through setResult() and setCounts(). The currencies
 * given to setCurrencies() decide the symbols and rates of both the statistics and the single
 * amounts. One selected invoice and a set of ticked ids are kept apart, and select mode decides
 * which of the two a tap changes.
 */
#include "features/sales/sales_screen_state.h"

#include "base/localization/translate.h"
#include "domain/reports/report_format.h"
#include "domain/trade/invoice_numbers.h"

#include <algorithm>

namespace {
namespace sales_screen_state {

// Plain digits without thousands grouping, so 1234.5 gives "1234.50"; the CSV number cells rely on
// this form too.
QString twoDecimals(double amount)
{
    return QString::number(amount, 'f', 2);
}

// The conversion to local time must come before the date is taken: 22:30 UTC falls on the next day
// at UTC+3.
QString dayText(const QDateTime& moment)
{
    return moment.toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace sales_screen_state
} // namespace

QString SalesMoney::formatted() const
{
    using namespace sales_screen_state;
    return symbol + u' ' + twoDecimals(amount);
}

SalesScreenState::SalesScreenState(bool form, HiddenColumns::Load load, HiddenColumns::Save save)
    : RegisterListState(Options{kStateClass, [] { return kColumns; }, QStringLiteral(" - "), true, true, false}, std::move(load),
                        std::move(save))
{
    // "" stands for every status but cancelled; the status is never absent.
    chooseStatus(QString());
    setForm(form);
}

bool SalesScreenState::openEdit(const SalesInvoice& invoice, const std::function<bool()>& allowEdit)
{
    if (!openForm(invoice.invoiceDate, allowEdit))
        return false;
    // Set only once the form has opened, so a refused edit leaves the previous value of m_editing
    // untouched.
    m_editing = invoice;
    return true;
}

void SalesScreenState::saved()
{
    closeForm();
    // The selection was taken at the tap and would go on showing the values from before the save.
    m_selected.reset();
}

void SalesScreenState::chooseFiscalYear(std::optional<FiscalYear> year)
{
    // Entering a year ends select mode and drops the ticks, as these ids belong to the list shown
    // before. Clearing the year keeps both. The test has to stand before the move below, which
    // gives the value away.
    if (year) {
        m_selectMode = false;
        m_tickedIds.clear();
    }
    RegisterListState::chooseFiscalYear(std::move(year));
}

SalesYearWindow SalesScreenState::yearWindow(const FiscalYearView& view)
{
    // The same test as FiscalYearView::showsDate, as bounds a query can use.
    const std::optional<FiscalYear>& year = view.selectedYear ? view.selectedYear : view.activeYear;
    // With no fiscal years at all there is nothing to limit by, so every invoice counts.
    if (!view.selectedYear && !view.hasAnyYears)
        return SalesYearWindow::all();
    // Years exist but none is selected or active: the list stays empty rather than showing
    // everything.
    if (!year)
        return SalesYearWindow::none();
    return SalesYearWindow::between(fiscalInstant(year->startDate), FiscalYearX{*year}.lastInstant());
}

SalesListFilter SalesScreenState::filter(const QString& tenantId) const
{
    // The year window and the chosen date range are passed side by side, neither replacing the
    // other. The page is not part of the filter.
    SalesListFilter f;
    f.tenantId = tenantId;
    f.year = yearWindow(fiscalYearView());
    f.status = status();
    f.search = search();
    f.customer = customerFilter();
    f.rangeFrom = rangeFrom();
    f.rangeTo = rangeTo();
    f.sortAsc = sortAsc();
    return f;
}

void SalesScreenState::setResult(SalesListPage page)
{
    m_result = std::move(page);
    // The page number is taken from the result, so the state follows the page that was really
    // read. It is read from m_result because the argument has already been moved from.
    setPage(m_result.slice.page);
    m_loaded = true;
}

void SalesScreenState::setCounts(const SalesListCounts& counts)
{
    m_counts = counts;
    m_countsLoaded = true;
}

void SalesScreenState::setCurrencies(std::vector<Currency> currencies)
{
    m_currencies = std::move(currencies);
}

namespace {
namespace sales_screen_state {

// The pointer refers into the given vector and is valid only until that vector changes. No id and
// an unknown id both give null.
const Currency* findCurrency(const std::vector<Currency>& currencies, const std::optional<QString>& id)
{
    if (!id)
        return nullptr;
    const auto found = std::find_if(currencies.begin(), currencies.end(), [&id](const Currency& c) { return c.id == *id; });
    return found == currencies.end() ? nullptr : &*found;
}

} // namespace sales_screen_state
} // namespace

QString SalesScreenState::statsSymbol() const
{
    using namespace sales_screen_state;
    const Currency* chosen = findCurrency(m_currencies, m_displayCurrencyId);
    return chosen && !chosen->isBase ? chosen->symbol : baseSymbol();
}

// How many units of base currency make one unit of the shown currency. It is 1 for the base
// currency, for no or an unknown choice, and for a stored rate of 0, so dividing by it never
// divides by zero.
double SalesScreenState::statsDivisor() const
{
    using namespace sales_screen_state;
    const Currency* chosen = findCurrency(m_currencies, m_displayCurrencyId);
    if (!chosen || chosen->isBase)
        return 1.0;
    return chosen->exchangeRate == 0.0 ? 1.0 : chosen->exchangeRate;
}

// The amount is printed as given; statsDivisor() is not applied here.
QString SalesScreenState::statsText(double amount) const
{
    // A tile's figure is read at a glance: thousands grouped, as the reports' figures are.
    return statsSymbol() + u' ' + fmtMoney(amount);
}

SalesMoney SalesScreenState::displayMoney(const SalesInvoice& invoice, const std::optional<QString>& displayCurrencyId,
                                          const QHash<QString, Currency>& currencies, const QString& baseSymbol, double amount)
{
    if (!displayCurrencyId) {
        // Each invoice in its own currency, as stored.
        const auto own = invoice.currencyId ? currencies.constFind(*invoice.currencyId) : currencies.constEnd();
        const bool hasSymbol = own != currencies.constEnd() && !own->symbol.isEmpty();
        return {hasSymbol ? own->symbol : baseSymbol, amount};
    }
    // An invoice without a stored rate is taken as already being in base currency.
    const double base = amount * invoice.exchangeRateAtInvoice.value_or(1.0);
    const auto shown = currencies.constFind(*displayCurrencyId);
    if (shown == currencies.constEnd())
        return {baseSymbol, base};
    const QString symbol = shown->symbol.isEmpty() ? baseSymbol : shown->symbol;
    if (shown->isBase)
        return {symbol, base};
    // The currency's rate of today, not the invoice's; a rate of 0 counts as 1.
    const double rate = shown->exchangeRate == 0.0 ? 1.0 : shown->exchangeRate;
    return {symbol, base / rate};
}

SalesMoney SalesScreenState::displayMoney(const SalesInvoice& invoice, double amount) const
{
    QHash<QString, Currency> map;
    for (const Currency& currency : m_currencies)
        map.insert(currency.id, currency);
    return displayMoney(invoice, m_displayCurrencyId, map, baseSymbol(), amount);
}

// In select mode a tap only ticks or unticks and leaves the selected invoice alone. Otherwise a
// second tap on the selected invoice clears the selection.
void SalesScreenState::tap(const SalesInvoice& invoice)
{
    if (m_selectMode) {
        toggleRow(invoice.id);
        return;
    }
    if (isSelected(invoice))
        m_selected.reset();
    else
        m_selected = invoice;
}

void SalesScreenState::toggleSelectMode()
{
    if (readOnly())
        return;
    m_selectMode = !m_selectMode;
    // Ticks do not outlive select mode, so entering it again starts with none.
    if (!m_selectMode)
        m_tickedIds.clear();
}

void SalesScreenState::toggleRow(const QString& id)
{
    // remove() tells whether the id was ticked; only when it was not is it inserted.
    if (!m_tickedIds.remove(id))
        m_tickedIds.insert(id);
}

QList<PickableAccount> SalesScreenState::customerEntries(const std::vector<Account>& customers)
{
    QList<PickableAccount> entries;
    // The walk-in entry comes first and carries kWalkInFilter in place of an account id.
    entries.append(PickableAccount{kWalkInFilter, kv::t(QStringLiteral("walkIn")), std::nullopt, QStringLiteral("customer")});
    for (const Account& account : customers)
        entries.append(PickableAccount{account.id, account.name, account.phone, account.type});
    return entries;
}

QString SalesScreenState::printCustomerName(const SalesInvoice& invoice, const QHash<QString, QString>& names)
{
    if (!invoice.customerId)
        return kv::t(QStringLiteral("walkIn"));
    const auto found = names.constFind(*invoice.customerId);
    return found == names.constEnd() ? QStringLiteral("—") : *found;
}

CsvWriter SalesScreenState::exportCsv(const std::vector<SalesInvoice>& rows, const QHash<QString, QString>& accountNames) const
{
    using namespace sales_screen_state;
    CsvWriter writer;
    // No rows means no header either, so the writer comes back empty.
    if (rows.empty())
        return writer;
    // The export follows the visible columns and their order, with a running number in front that
    // starts at 1.
    const QStringList columns = visibleColumns();
    writer.addRow(QStringList{QStringLiteral("#")} + columns);
    int position = 0;
    for (const SalesInvoice& invoice : rows) {
        QList<CsvWriter::Cell> cells{CsvWriter::Cell::ofNumber(QString::number(++position))};
        // Each column name needs a branch here, since one without a match adds no cell and shifts
        // the rest of the row against the header. Amounts are written as stored on the invoice,
        // without conversion to the display currency.
        for (const QString& column : columns) {
            if (column == u"Invoice#")
                cells.append(CsvWriter::Cell::text(printableInvoiceNumber(invoice.invoiceNumber)));
            else if (column == u"Date")
                cells.append(CsvWriter::Cell::text(dayText(invoice.invoiceDate)));
            else if (column == u"Customer")
                cells.append(CsvWriter::Cell::text(invoice.customerId ? accountNames.value(*invoice.customerId)
                                                                      : QStringLiteral("Walk-in")));
            else if (column == u"Amount")
                cells.append(CsvWriter::Cell::ofNumber(twoDecimals(invoice.total)));
            else if (column == u"Paid")
                cells.append(CsvWriter::Cell::ofNumber(twoDecimals(invoice.amountPaid)));
            else if (column == u"Status")
                cells.append(CsvWriter::Cell::text(invoice.paymentStatus));
        }
        writer.addRecord(cells);
    }
    return writer;
}

// Year first and zero-padded, so the names sort by day as plain text. No file extension is added.
QString SalesScreenState::exportStamp(const QDate& day)
{
    return QStringLiteral("Sales_") + day.toString(QStringLiteral("yyyy-MM-dd"));
}
