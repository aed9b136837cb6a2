/*
 * Turns filtered SQL reads of one tenant's estimates into pages, export rows and formatted text,
 * and keeps the state behind the list, its detail panel and its editor. The state's filter()
 * describes what to read, loadEstimatesPage() runs it with a database handle only, and setResult()
 * takes the page back. The estimate being viewed is a copy that the panel, the cancel and the
 * conversion all work from, and clearView() lets go of it with its lines. Writes go out through
 * cancelEstimate() and convertEstimateToInvoice(); a failure comes back as a notice and leaves the
 * view open.
 */
#include "features/sales/estimates_state.h"

#include "base/csv_writer.h"
#include "base/domain_input_error.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/estimate_day_totals.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/stock/imei_service.h"
#include "domain/trade/estimate_service.h"
#include "domain/trade/invoice_numbers.h"
#include "domain/trade/trade_rules.h"

#include <QGuiApplication>

#include <cmath>

namespace {
namespace estimates_state {

// estimateOf() reads these by position, so a column added, dropped or moved here has to change the
// indexes there as well.
const QString kColumns = QStringLiteral("id, tenant_id, estimate_no, estimate_type, customer_id, customer_name, subtotal, "
                                        "discount_amount, total, status, estimate_date, valid_until, notes, "
                                        "converted_invoice_id, converted_invoice_no, currency_id, exchange_rate_at_estimate, "
                                        "created_at");

// Keeps NULL apart from an empty text: NULL becomes no value, an empty string stays a value.
std::optional<QString> optionalText(const SqlValue& value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toText());
}

std::optional<QDateTime> optionalMoment(const SqlValue& value)
{
    return value.isNull() ? std::nullopt : std::optional<QDateTime>(QDateTime::fromSecsSinceEpoch(value.toInt()));
}

// Expects a row selected with kColumns, from id at 0 to created_at at 17. Moments are stored as
// whole seconds since the epoch. Nullable columns go through the optional helpers, so a missing
// currency or rate stays recognisable as missing.
Estimate estimateOf(const std::vector<SqlValue>& r)
{
    Estimate e;
    e.id = r[0].toText();
    e.tenantId = r[1].toText();
    e.estimateNo = r[2].toText();
    e.estimateType = r[3].toText();
    e.customerId = optionalText(r[4]);
    e.customerName = optionalText(r[5]);
    e.subtotal = r[6].toReal();
    e.discountAmount = r[7].toReal();
    e.total = r[8].toReal();
    e.status = r[9].toText();
    e.estimateDate = QDateTime::fromSecsSinceEpoch(r[10].toInt());
    e.validUntil = optionalMoment(r[11]);
    e.notes = optionalText(r[12]);
    e.convertedInvoiceId = optionalText(r[13]);
    e.convertedInvoiceNo = optionalText(r[14]);
    e.currencyId = optionalText(r[15]);
    e.exchangeRateAtEstimate = r[16].isNull() ? std::nullopt : std::optional<double>(r[16].toReal());
    e.createdAt = QDateTime::fromSecsSinceEpoch(r[17].toInt());
    return e;
}

// Builds the condition shared by the page, its searched count and the export, so the three agree
// on which rows belong. The tenant always comes first, and each condition adds its arguments in
// the order of its placeholders. Both range ends are inclusive.
ListWhere whereOf(const EstimatesFilter& filter)
{
    ListWhere w(QStringLiteral("tenant_id = ?"), {filter.tenantId});
    if (filter.status)
        w.add(QStringLiteral("status = ?"), {*filter.status});
    if (filter.fromSecs)
        w.add(QStringLiteral("estimate_date >= ?"), {*filter.fromSecs});
    if (filter.toSecs)
        w.add(QStringLiteral("estimate_date <= ?"), {*filter.toSecs});
    // A plain substring: the typed text is a value, never a pattern.
    if (!filter.search.isEmpty())
        w.add(QStringLiteral("(instr(lower(estimate_no), ?) > 0 OR instr(lower(coalesce(customer_name, '')), ?) > 0)"),
              {filter.search, filter.search});
    return w;
}

// The pointer leads into the vector passed in and is good only while that vector lives unchanged.
// Null stands both for no id and for an id that is not in the list.
const Currency* currencyById(const std::vector<Currency>& currencies, const std::optional<QString>& id)
{
    if (!id)
        return nullptr;
    for (const Currency& c : currencies)
        if (c.id == *id)
            return &c;
    return nullptr;
}

// Base currency per unit of the estimate's own currency, as stored with the estimate; without one
// the amount counts as already being in the base currency.
double storedRate(const Estimate& e)
{
    return e.exchangeRateAtEstimate.value_or(1.0);
}

QString keyText(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

} // namespace estimates_state
} // namespace

// Answers with everything one refresh needs: the key figures over the tenant's whole register, one
// page of filtered rows, and a fresh copy of the viewed estimate. The key figures ignore status,
// range and search, so they hold still while the user filters.
EstimatesPage loadEstimatesPage(AppDatabase& db, const EstimatesFilter& filter, int page)
{
    using namespace estimates_state;
    EstimatesPage result;
    const EstimateFiguresBetween all = estimateFiguresBetween(db, filter.tenantId, std::nullopt, std::nullopt, std::nullopt);
    result.allCount = all.estimates;
    // The values are of the estimates still open: a cancelled one offers nothing, a converted
    // one is an invoice now and counts there.
    const auto openBase = [&](std::optional<qint64> from, std::optional<qint64> to) {
        // Subtracts instead of summing the open statuses: with 1000 in all, 200 cancelled and 300
        // converted, 500 remains. A status other than these two therefore counts as open. The
        // count in allCount is not reduced this way and includes closed estimates.
        double base = estimateFiguresBetween(db, filter.tenantId, std::nullopt, from, to).baseTotal;
        for (const QString& closed : {QString(EstimateStatus::cancelled), QString(EstimateStatus::converted)})
            base -= estimateFiguresBetween(db, filter.tenantId, closed, from, to).baseTotal;
        return base;
    };
    result.allBase = openBase(std::nullopt, std::nullopt);
    result.todayBase = openBase(filter.todayFrom, filter.todayTo);

    // Without a search the count comes from the kept figures, else from the rows.
    qint64 total = 0;
    // The kept figures are asked with the same status and range that go into this condition; they
    // take no search text, which is why a search has to count rows. Both ways must count the same
    // rows, or the page window would not fit the query below.
    const ListWhere w = whereOf(filter);
    if (filter.search.isEmpty())
        total = estimateFiguresBetween(db, filter.tenantId, filter.status, filter.fromSecs, filter.toSecs).estimates;
    else
        total = db.customSelect(QStringLiteral("SELECT count(*) FROM estimates WHERE %1").arg(w.sql), w.args).scalar().toInt();
    result.slice = listPageWindow<Estimate>(int(total), page);
    if (total > 0) {
        SqlArgs args = w.args;
        // Limit and offset are the last two placeholders, so they go in after all arguments of the
        // condition, limit first.
        args.push_back(result.slice.pageSize);
        args.push_back(result.slice.start);
        // The rowid settles the order of estimates with the same moment; without it such rows
        // could swap between two reads and show up on two pages or on none.
        const SqlResult rows = db.customSelect(
            QStringLiteral("SELECT %1 FROM estimates WHERE %2 ORDER BY estimate_date DESC, rowid DESC LIMIT ? OFFSET ?")
                .arg(kColumns, w.sql),
            args);
        for (const auto& r : rows.rows)
            result.slice.rows.append(estimateOf(r));
    }
    // Hands the id back with the answer so that setResult() can tell "looked for and not found"
    // from "not looked for".
    result.chosenAsked = filter.chosenId;
    if (filter.chosenId) {
        // Looked up by id outside the filter and the page, so a viewed estimate is still found
        // when the list no longer shows it.
        const SqlResult chosen = db.customSelect(
            QStringLiteral("SELECT %1 FROM estimates WHERE id = ? AND tenant_id = ?").arg(kColumns), {*filter.chosenId, filter.tenantId});
        if (!chosen.rows.empty())
            result.chosen = estimateOf(chosen.rows.front());
    }
    return result;
}

// Same condition and order as the page but without a limit, so the export runs through all pages
// in the sequence seen on screen.
std::vector<Estimate> loadEstimatesForExport(AppDatabase& db, const EstimatesFilter& filter)
{
    using namespace estimates_state;
    const ListWhere w = whereOf(filter);
    std::vector<Estimate> rows;
    for (const auto& r :
         db.customSelect(QStringLiteral("SELECT %1 FROM estimates WHERE %2 ORDER BY estimate_date DESC, rowid DESC").arg(kColumns, w.sql),
                         w.args)
             .rows)
        rows.push_back(estimateOf(r));
    return rows;
}

// An empty result means either an estimate without lines or one that is not the tenant's. The item
// query itself filters by estimate id alone, so the count before it is what keeps tenants apart.
std::vector<EstimateItem> loadEstimateItems(AppDatabase& db, const QString& tenantId, const QString& estimateId)
{
    // Only the lines of an estimate of the signed-in tenant.
    const auto owner = db.estimates().count(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {estimateId, tenantId}});
    if (owner == 0)
        return {};
    return db.estimateItems().select(
        Query{.where = QStringLiteral("\"estimate_id\" = ?"), .args = {estimateId}, .orderBy = QStringLiteral("rowid")});
}

// Bank accounts the conversion can be paid into; deleted ones are left out.
std::vector<Account> loadEstimateBanks(AppDatabase& db, const QString& tenantId)
{
    return db.accounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"type\" = 'bank' AND \"is_deleted\" = 0"),
                                      .args = {tenantId},
                                      .orderBy = QStringLiteral("rowid")});
}

// Unlike the bank list this does not filter on is_deleted, so an estimate still finds its
// customer's account after that was marked deleted.
std::optional<Account> loadEstimateParty(AppDatabase& db, const QString& tenantId, const std::optional<QString>& customerId)
{
    if (!customerId)
        return std::nullopt;
    return db.accounts().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {*customerId, tenantId}});
}

QString estimateMoneyText(const QString& symbol, double amount)
{
    // A right-to-left symbol (؋) would turn a left-to-right screen's text around it and take its
    // figure along: marks on both sides keep the symbol before its figure there; a right-to-left
    // screen reads it as written.
    if (symbol.isRightToLeft() && QGuiApplication::layoutDirection() == Qt::LeftToRight) {
        // U+200E is the left-to-right mark, which has no width and no visible shape.
        const QChar mark(0x200E);
        return mark + symbol + mark + u' ' + QString::number(amount, 'f', 2);
    }
    return symbol + u' ' + QString::number(amount, 'f', 2);
}

// Without a display currency the amount stays as it is, in the estimate's own currency. Otherwise
// it goes through the base currency: 100 at a stored rate of 4 is 400 in base, and shown in a
// currency with rate 2 it becomes 200. The way in uses the rate kept with the estimate, the way
// out the display currency's present rate.
EstimateMoney displayMoney(const Estimate& estimate, const std::optional<QString>& displayCurrencyId,
                           const std::vector<Currency>& currencies, const QString& baseSymbol, double amount)
{
    using namespace estimates_state;
    if (!displayCurrencyId) {
        const Currency* own = currencyById(currencies, estimate.currencyId);
        return {own && !own->symbol.isEmpty() ? own->symbol : baseSymbol, amount};
    }
    const double base = amount * storedRate(estimate);
    const Currency* shown = currencyById(currencies, displayCurrencyId);
    // A display currency missing from the list is treated like the base currency, so the figure
    // and the symbol beside it still belong together.
    if (!shown || shown->isBase)
        return {shown && !shown->symbol.isEmpty() ? shown->symbol : baseSymbol, base};
    // A rate of zero counts as 1, since dividing by it would give infinity.
    const double rate = shown->exchangeRate == 0.0 ? 1.0 : shown->exchangeRate;
    return {shown->symbol.isEmpty() ? baseSymbol : shown->symbol, base / rate};
}

// Day first with leading zeros: 5 March 2024 gives 05/03/2024. A missing moment gives a dash.
QString fmtDateShort(const std::optional<QDateTime>& moment)
{
    if (!moment)
        return QString::fromUtf8("\u2014");
    const QDate d = moment->date();
    return QStringLiteral("%1/%2/%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year());
}

// The page's sums are already in the base currency, so one division is enough and the base
// currency itself divides by 1. The result is in the order today's value, number of estimates,
// value of all.
EstimateFigures estimateFigures(const EstimatesPage& page, const std::optional<QString>& displayCurrencyId,
                                const std::vector<Currency>& currencies, const QString& baseSymbol)
{
    using namespace estimates_state;
    const Currency* shown = currencyById(currencies, displayCurrencyId);
    const bool foreign = shown && !shown->isBase;
    const double rate = foreign && shown->exchangeRate != 0.0 ? shown->exchangeRate : 1.0;
    const QString symbol = foreign ? shown->symbol : baseSymbol;
    const auto money = [&](double base) { return estimateMoneyText(symbol, base / rate); };
    return {money(page.todayBase), QString::number(page.allCount), money(page.allBase)};
}

// Unknown statuses fall through to muted, which estimateStatusText() relies on.
EstimateTone estimateTone(const QString& status)
{
    if (status == EstimateStatus::draft)
        return EstimateTone::draft;
    if (status == EstimateStatus::converted)
        return EstimateTone::converted;
    if (status == EstimateStatus::cancelled)
        return EstimateTone::cancelled;
    return EstimateTone::muted;
}

// The three known statuses double as translation keys; any other is shown as stored, because there
// may be no text for it.
QString estimateStatusText(const QString& status)
{
    return estimateTone(status) == EstimateTone::muted ? status : kv::t(status);
}

// A quantity within 1e-9 of a whole number counts as whole, which absorbs rounding left over from
// arithmetic: 3.0 gives "3", 2.5 with the unit kg gives "2.50 kg". A blank unit adds no trailing
// space.
QString estimateQuantityText(double quantity, const std::optional<QString>& unitName)
{
    const bool whole = std::abs(quantity - std::round(quantity)) < 1e-9;
    QString text = whole ? QString::number(std::llround(quantity)) : QString::number(quantity, 'f', 2);
    const QString unit = unitName.value_or(QString()).trimmed();
    if (!unit.isEmpty())
        text += u' ' + unit;
    return text;
}

// Editing and converting need a draft, and converting also a sale estimate and the right to add
// invoices. While the conversion is open the whole row goes and both flags are cleared with it, so
// a caller may test either flag alone. Cancelling does not depend on the row and stays on offer
// until the status is final.
EstimateActions estimateActions(const Estimate& estimate, bool mayEdit, bool mayDelete, bool mayAddInvoices,
                                bool conversionOpen)
{
    EstimateActions actions;
    const bool draft = estimate.status == EstimateStatus::draft;
    const bool sale = estimate.estimateType == EstimateType::sale;
    actions.edit = draft && mayEdit;
    actions.convert = draft && sale && mayAddInvoices;
    actions.actionRow = draft && !conversionOpen && (actions.edit || actions.convert);
    if (!actions.actionRow)
        actions.edit = actions.convert = false;
    actions.cancel = !isFinalEstimateStatus(estimate.status) && mayDelete;
    return actions;
}

QString estimatesCsvText(const std::vector<Estimate>& rows, const QStringList& hidden)
{
    // Walks columnIds() rather than the hidden list, which fixes the column order and ignores
    // hidden names that are no column.
    QStringList visible;
    for (const QString& column : EstimatesScreenState::columnIds())
        if (!hidden.contains(column))
            visible << column;
    CsvWriter csv;
    csv.addRow(QStringList{QStringLiteral("#")} + visible);
    int number = 0;
    for (const Estimate& e : rows) {
        QList<CsvWriter::Cell> cells{CsvWriter::Cell::ofNumber(QString::number(++number))};
        for (const QString& column : visible) {
            // The names must match columnIds() letter for letter. The last branch stands for
            // Status, so a new column needs its own branch or it would be filled with the status.
            // Amounts are written in each estimate's own currency, without conversion or symbol.
            if (column == QLatin1String("Estimate#"))
                cells << CsvWriter::Cell::text(e.estimateNo);
            else if (column == QLatin1String("Date"))
                cells << CsvWriter::Cell::text(fmtDateShort(e.estimateDate));
            else if (column == QLatin1String("Customer"))
                cells << CsvWriter::Cell::text(e.customerName.value_or(QString()));
            else if (column == QLatin1String("Amount"))
                cells << CsvWriter::Cell::ofNumber(QString::number(e.total, 'f', 2));
            else
                cells << CsvWriter::Cell::text(e.status);
        }
        csv.addRecord(cells);
    }
    return csv.text();
}

// Year first, so that names sort by date: Estimates_2024-03-05.csv. The name holds no time, so
// every export of one day gets the same one.
QString estimatesCsvName(const QDate& today)
{
    return QStringLiteral("Estimates_%1-%2-%3.csv")
        .arg(today.year())
        .arg(today.month(), 2, 10, QLatin1Char('0'))
        .arg(today.day(), 2, 10, QLatin1Char('0'));
}

// Copies what the print needs from the estimate, its lines and its party; the amounts are taken as
// stored and nothing is added up again. A missing or empty customer name prints as the walk-in
// text.
EstimatePdfInput estimatePrintInput(const Estimate& estimate, const std::vector<EstimateItem>& items,
                                    const std::optional<Account>& party, InvoicePrintRef ref)
{
    using namespace estimates_state;
    EstimatePdfInput input;
    input.ref = std::move(ref);
    input.currencyId = estimate.currencyId;
    input.partyName = estimate.customerName && !estimate.customerName->isEmpty() ? *estimate.customerName : keyText("walkIn");
    input.estimateDate = estimate.estimateDate;
    input.estimateNo = estimate.estimateNo;
    input.estimateType = estimate.estimateType;
    input.discount = estimate.discountAmount;
    input.subtotal = estimate.subtotal;
    input.total = estimate.total;
    input.party = party;
    input.validUntil = estimate.validUntil;
    for (const EstimateItem& item : items) {
        EstimatePdfItem line;
        line.productName = item.productName;
        line.quantity = item.quantity;
        line.unitPrice = item.unitPrice;
        line.lineTotal = item.lineTotal;
        line.productId = item.productId;
        // A unit name is passed on only when the line also has a unit id; the factor goes along
        // either way.
        if (item.unitId && item.unitName && !item.unitName->isEmpty())
            line.unitName = item.unitName;
        line.unitFactor = item.unitFactor;
        input.items.append(line);
    }
    return input;
}

// --- The state -------------------------------------------------------------------------------

const QStringList& EstimatesScreenState::columnIds()
{
    static const QStringList ids{QStringLiteral("Estimate#"), QStringLiteral("Date"), QStringLiteral("Customer"),
                                 QStringLiteral("Amount"), QStringLiteral("Status")};
    return ids;
}

// Turns the screen's choices into plain values, with now passed in so that "today" is fixed by the
// caller.
EstimatesFilter EstimatesScreenState::filter(const QString& tenantId, const QDateTime& now) const
{
    EstimatesFilter f;
    f.tenantId = tenantId;
    f.search = search();
    f.status = chip();
    if (rangeFrom())
        f.fromSecs = rangeFrom()->toSecsSinceEpoch();
    // The end of the range is stretched to the last second of its day: an end of 5 March 10:00
    // still includes an estimate from 18:00 that day. The start is used exactly as set.
    if (rangeTo())
        f.toSecs = QDateTime(rangeTo()->date(), QTime(23, 59, 59)).toSecsSinceEpoch();
    const QDate today = now.date();
    f.todayFrom = QDateTime(today, QTime(0, 0)).toSecsSinceEpoch();
    f.todayTo = QDateTime(today, QTime(23, 59, 59)).toSecsSinceEpoch();
    // Has the read look up the viewed estimate too, so that setResult() notices when it is gone.
    if (m_viewed)
        f.chosenId = m_viewed->id;
    return f;
}

void EstimatesScreenState::setResult(EstimatesPage page)
{
    m_result = std::move(page);
    m_loaded = true;
    // The page number comes from the answer, not from the request, so the state follows the window
    // the rows were really read for.
    setPage(m_result.slice.page);
    // A read begun before this estimate was viewed says nothing about it; the panel keeps the
    // row as it was viewed, but an estimate gone elsewhere is let go.
    if (m_viewed && m_result.chosenAsked == m_viewed->id && !m_result.chosen)
        clearView();
}

// A missing or empty symbol leaves the earlier one in place, so amounts do not lose theirs.
void EstimatesScreenState::offerSymbol(const std::optional<QString>& symbol)
{
    if (symbol && !symbol->isEmpty())
        m_symbol = *symbol;
}

// Reads the comma-separated text that toggleColumn() returns. Empty text is left out because
// splitting it would give a list holding one empty name.
void EstimatesScreenState::loadColumnPrefs(const std::optional<QString>& stored)
{
    if (!stored || stored->isEmpty())
        return;
    m_hidden = stored->split(u',');
}

// Returns the new hidden list as text to be stored. With four of the five columns hidden, a call
// for the fifth changes nothing; a name that is no column is not held back, since hiding it takes
// nothing from the table.
QString EstimatesScreenState::toggleColumn(const QString& column)
{
    if (m_hidden.contains(column)) {
        m_hidden.removeAll(column);
    } else {
        // The last visible column stays.
        int visible = 0;
        for (const QString& id : columnIds())
            visible += m_hidden.contains(id) ? 0 : 1;
        if (visible > 1 || !columnIds().contains(column))
            m_hidden.append(column);
    }
    return m_hidden.join(u',');
}

// Leaving the mode drops the marks, so the next round starts with none.
void EstimatesScreenState::toggleSelectMode()
{
    m_selectMode = !m_selectMode;
    if (!m_selectMode)
        m_marked.clear();
}

void EstimatesScreenState::toggleRow(const QString& id)
{
    // remove() tells whether the id was marked; only when it was not does the row get marked.
    if (!m_marked.remove(id))
        m_marked.insert(id);
}

// True means the tap is dealt with; false means the estimate's lines have to be read first and
// then handed to viewEstimate(). Select mode is tested first, so tapping the viewed row there
// marks it instead of closing the panel.
bool EstimatesScreenState::tapHandledWithoutRead(const Estimate& estimate)
{
    if (m_selectMode) {
        toggleRow(estimate.id);
        return true;
    }
    if (m_viewed && m_viewed->id == estimate.id) {
        clearView();
        return true;
    }
    return false;
}

// Another estimate starts with the conversion closed, so a form opened for the previous one is not
// carried over.
void EstimatesScreenState::viewEstimate(const Estimate& estimate, std::vector<EstimateItem> items)
{
    m_viewed = estimate;
    m_items = std::move(items);
    m_conversionOpen = false;
    choose(estimate.id);
}

void EstimatesScreenState::clearView()
{
    m_viewed.reset();
    m_items.clear();
    m_conversionOpen = false;
    clearChosen();
}

void EstimatesScreenState::openEditor(std::optional<Estimate> estimate)
{
    m_editorOpen = true;
    m_editing = std::move(estimate);
}

void EstimatesScreenState::closeEditor()
{
    m_editorOpen = false;
    m_editing.reset();
}

// Lets go of the viewed estimate as well, because the panel holds copies of the row and its lines
// from before the save.
void EstimatesScreenState::editorSaved()
{
    closeEditor();
    clearView();
}

// The viewed estimate's own currency symbol comes first, and the general symbol steps in when the
// currency is unknown or has none.
QString EstimatesScreenState::panelSymbol(const std::vector<Currency>& currencies) const
{
    using namespace estimates_state;
    if (m_viewed)
        if (const Currency* own = currencyById(currencies, m_viewed->currencyId); own && !own->symbol.isEmpty())
            return own->symbol;
    return m_symbol;
}

// An empty notice means either success or nothing to do. The flag turns away a second call while
// one is running and has to be reset on both ways out; after a failure the estimate stays in view
// so the user can try again.
EstimateNotice EstimatesScreenState::cancelViewed(AppDatabase& db, const QString& tenantId)
{
    if (!m_viewed || m_cancelling)
        return {};
    m_cancelling = true;
    try {
        cancelEstimate(db, tenantId, m_viewed->id);
    } catch (const std::exception& error) {
        m_cancelling = false;
        return EstimateNotice::error(kv::t(QStringLiteral("cancelFailedError"), {{QStringLiteral("error"), exceptionText(error)}}));
    }
    m_cancelling = false;
    clearView();
    return {};
}

void EstimatesScreenState::setAmountReceivedText(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    amountReceived = ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

double EstimatesScreenState::changeDue() const
{
    if (!m_viewed)
        return 0.0;
    // With a total of 80, receiving 100 gives 20 back; receiving 50 or leaving the field blank
    // gives 0.
    return std::max(0.0, amountReceived.value_or(m_viewed->total) - m_viewed->total);
}

// Only an estimate in a known foreign currency gets this line. It uses the currency's present
// rate, not the one stored with the estimate: a total of 100 at 3.75 shows the rate 3.7500 and the
// amount 375.00.
std::optional<QString> EstimatesScreenState::conversionRateLine(const std::vector<Currency>& currencies) const
{
    using namespace estimates_state;
    if (!m_viewed)
        return std::nullopt;
    const Currency* own = currencyById(currencies, m_viewed->currencyId);
    if (!own || own->isBase)
        return std::nullopt;
    const Currency* base = nullptr;
    for (const Currency& c : currencies)
        if (c.isBase)
            base = &c;
    const QString baseSymbol = base && !base->symbol.isEmpty() ? base->symbol : m_symbol;
    return kv::t(QStringLiteral("conversionAtRate"),
                 {{QStringLiteral("rate"), QString::number(own->exchangeRate, 'f', 4)},
                  {QStringLiteral("amount"), estimateMoneyText(baseSymbol, m_viewed->total * own->exchangeRate)}});
}

// Runs in a fixed order: cheap checks, the choice of serial numbers, the stock check, then the one
// call that writes. Everything before that call only reads and fills a local request, so stopping
// early leaves the database as it was. An empty notice means there was nothing to do, the user
// backed out or the screen has gone.
EstimateNotice EstimatesScreenState::convertViewed(AppDatabase& db, const QString& tenantId,
                                                   const std::optional<QString>& userId, const QDateTime& now,
                                                   const ConversionHooks& hooks)
{
    using namespace estimates_state;
    if (!m_viewed || m_converting)
        return {};
    // A copy, because the hooks may wait on a dialog and the viewed estimate can be cleared in the
    // meantime.
    const Estimate estimate = *m_viewed;
    if (method == InvoicePaymentMethod::bank && (!bankAccountId || bankAccountId->isEmpty()))
        return EstimateNotice::error(keyText("selectBankAccount"));
    // The sale service refuses this too, but only after the serial numbers were picked.
    const double paid = estimateConversionPaid(method, amountReceived, estimate.total);
    if (estimate.total - paid > 0.0 && !estimate.customerId)
        return EstimateNotice::error(keyText("saleCreditNeedsCustomer"));

    // Set from here until the end, so a second call during a dialog returns at once. Every later
    // way out must reset it, which is what stop() is for; a plain return would block further
    // conversions.
    m_converting = true;
    const auto stop = [this](EstimateNotice notice) {
        m_converting = false;
        return notice;
    };
    const auto failed = [&](const QString& text) {
        return stop(EstimateNotice::error(keyText("convertFailed") + QStringLiteral(": ") + text));
    };
    EstimateConversionRequest request;
    try {
        const std::vector<EstimateItem> items = loadEstimateItems(db, tenantId, estimate.id);
        if (hooks.useImei) {
            ImeiService imeis(db, tenantId);
            for (const EstimateItem& item : items) {
                if (!item.productId || item.productId->isEmpty())
                    continue;
                const auto product = db.products().selectOne(
                    Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {*item.productId, tenantId}});
                if (!product || !product->trackImei)
                    continue;
                const int needed = estimateImeiCount(item.quantity);
                const std::vector<ProductImei> available = imeis.availableFor(*item.productId);
                if (hooks.gone && hooks.gone())
                    return stop({});
                // Without a hook there is no choice, and the conversion ends quietly just as when
                // the user cancels the dialog.
                const auto chosen = hooks.chooseImeis
                    ? hooks.chooseImeis(QList<ProductImei>(available.begin(), available.end()), item.productName)
                    : std::nullopt;
                // The screen is asked about again because it may have closed while the dialog was
                // open.
                if (!chosen || (hooks.gone && hooks.gone()))
                    return stop({});
                // The number picked must match the line exactly, more is refused as well as fewer.
                // The request is dropped, so the next attempt picks again from the first line.
                if (chosen->size() != needed)
                    return stop(EstimateNotice::warning(kv::t(QStringLiteral("imeiCountMismatch"),
                                                              {{QStringLiteral("name"), item.productName},
                                                               {QStringLiteral("qty"), QString::number(needed)},
                                                               {QStringLiteral("count"), QString::number(chosen->size())}})));
                // Keyed by the line's id, not the product's, so two lines of one product each keep
                // their own numbers.
                request.imeis.insert(item.id, *chosen);
            }
        }
        const QStringList shortfalls = estimateStockShortfalls(db, tenantId, items);
        if (!shortfalls.isEmpty())
            return stop(EstimateNotice::error(keyText("insufficientStock") + QString::fromUtf8(" \u2014 ")
                                              + shortfalls.join(QStringLiteral("; "))));
    } catch (const std::exception& error) {
        return failed(exceptionText(error));
    }

    request.estimateId = estimate.id;
    request.paymentMethod = method;
    // A bank account chosen before switching to another payment method is not sent along.
    request.bankAccountId = method == InvoicePaymentMethod::bank ? bankAccountId : std::nullopt;
    request.amountReceived = amountReceived;
    request.notes = notes;
    request.soldByUserId = userId;
    request.invoiceDate = now;
    EstimateConversionResult done;
    try {
        done = convertEstimateToInvoice(db, tenantId, request);
    } catch (const EstimateShortfallException& error) {
        // A shortage found by the service is shown in its own words, without the general failure
        // text in front.
        return stop(EstimateNotice::error(QString::fromStdString(error.what())));
    } catch (const std::exception& error) {
        return failed(exceptionText(error));
    }
    // Only a finished conversion clears the view; after a failure the estimate and the entries of
    // the form remain. The invoice number is in the local result, so it is still there for the
    // notice.
    m_converting = false;
    clearView();
    return EstimateNotice::success(keyText("convertedToInvoice") + u' ' + printableInvoiceNumber(done.invoiceNumber));
}
