/*
 * Creates, rewrites and deletes a tenant's service invoices together with the accounting they
 * stand for. Input is first checked and priced into a Checked value outside the transaction;
 * header, items, journal entry, ledger rows, balances and outbox record are then written inside
 * one. An edit reverses the stored posting and writes the invoice anew under the same id and
 * number, while a delete reverses it and sets a flag. Posting and reversal both take their figures
 * from a stored row through postingOf, which keeps them mirror images. The sync push is asked for
 * only once the transaction has returned.
 */
#include "domain/trade/service_invoice_service.h"

#include "base/domain_exceptions.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/document_number_indexes.h"
#include "database/sync_push.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/document_numbers.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/period_lock.h"
#include "domain/trade/invoice_numbers.h"
#include "domain/trade/sale_service.h"
#include "domain/trade/trade_rules.h"

#include <QList>

namespace {
namespace service_invoice_service {

// Names the table for the outbox records and for the live query alike, so it has to match the
// table the SQL below spells out.
const QString kTable = QStringLiteral("service_invoices");
// Reference type of a posting's journal and ledger rows. _reverse appends the reason to it, giving
// service_invoice_edit or service_invoice_delete, which tells a reversal from the posting it
// undoes.
const QString kReference = QStringLiteral("service_invoice");
const QString kNumberPrefix = QStringLiteral("SRV-");
constexpr int kNumberDigits = 6;

// The run of digits a stored number ends with, as SQLite reads it: an index made at the file's
// open holds it, so the highest is found without reading every number. A run too long for an
// integer counts as 0, as trailingSequence has it.
const QString& sequenceExpression = serviceInvoiceSequenceExpression();
// Must stay below sequenceExpression: objects at namespace scope in one file are initialised in
// the order they are defined. The ORDER BY repeats the same expression because SQLite uses an
// index on an expression only where the query writes that expression as the index does.
const QString highestSequence = QStringLiteral("SELECT ") + sequenceExpression
    + QStringLiteral(" FROM \"service_invoices\" WHERE \"tenant_id\" = ? ORDER BY ") + sequenceExpression
    + QStringLiteral(" DESC LIMIT 1");
// The sequence narrows the search and the full text decides, so a number of another form that ends
// in the same digits does not block the new one.
const QString numberTaken = QStringLiteral("SELECT 1 FROM \"service_invoices\" WHERE \"tenant_id\" = ? AND ")
    + sequenceExpression + QStringLiteral(" = ? AND \"invoice_number\" = ? LIMIT 1");

// An empty id counts as no id, so callers may hand over either an absent value or an empty string.
bool given(const std::optional<QString>& id)
{
    return id && !id->isEmpty();
}

// The next free number of the tenant: one above the highest sequence stored (deleted invoices
// and numbers of other forms count by their digits), and past any number already taken.
QString takeNextNumber(AppDatabase& db, const QString& tenantId)
{
    // Its index is made at the file's open (createDocumentNumberIndexes).
    const SqlResult highest = db.customSelect(highestSequence, {tenantId});
    // A tenant with no invoices yields no row and starts at 1; a highest sequence of 41 gives 42.
    qint64 sequence = (highest.empty() ? 0 : highest.rows.front().front().toInt()) + 1;
    QString number = paddedDocumentNumber(kNumberPrefix, sequence, kNumberDigits);
    // The sequence is raised before the number is formatted, so the two values bound to the query
    // belong to each other on each turn.
    while (!db.customSelect(numberTaken, {tenantId, sequence, number}).empty())
        number = paddedDocumentNumber(kNumberPrefix, ++sequence, kNumberDigits);
    return number;
}

// The account a received amount went to, with the chart account its money line posts to.
struct MoneyAccount {
    // Empty when no account was picked or the tenant has none under that id. The journal line
    // still posts to code, but postLedgers then writes no ledger row for the money.
    std::optional<Account> party;
    QString code;
    QString name;
};

// Starts from the default chart account, 1100 for bank or 1000 for cash, and replaces it only when
// the picked account is found and links to a chart account that exists. A broken or absent link
// keeps the default code yet still returns the party, so its ledger row and balance are written.
MoneyAccount moneyAccountOf(AppDatabase& db, const QString& tenantId, bool bank, const std::optional<QString>& partyId)
{
    MoneyAccount money{std::nullopt, bank ? QStringLiteral("1100") : QStringLiteral("1000"),
                       bank ? QStringLiteral("Bank") : QStringLiteral("Cash")};
    if (!given(partyId))
        return money;
    money.party = db.accounts().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {*partyId, tenantId}});
    if (money.party && given(money.party->coaAccountId)) {
        if (const auto chart = db.coaAccounts().findByKey(*money.party->coaAccountId)) {
            money.code = chart->accountCode;
            money.name = chart->nameEn;
        }
    }
    return money;
}

// The posting a stored invoice stands for, read from its row alone, so the reversal mirrors
// what was posted whatever changed since.
struct InvoicePosting {
    // In the invoice currency, as credit is; base holds the figures that are posted, in the base
    // currency.
    double settled = 0.0;
    double credit = 0.0;
    double rate = 1.0;
    ServicePostingFigures base;
    // Filled only when settled is above zero. Otherwise its code is empty and no journal line may
    // be built from it.
    MoneyAccount money;
};

InvoicePosting postingOf(AppDatabase& db, const QString& tenantId, const ServiceInvoice& invoice)
{
    InvoicePosting posting;
    // The split into settled and credit is not stored: it is worked out again from the total and
    // the paid amount, by the same function check used.
    const TenderFigures tender = tenderFigures(invoice.total, invoice.amountPaid);
    posting.settled = roundMoney(tender.settled);
    posting.credit = tender.credit;
    // A row without a rate is posted at 1, its amounts taken as base amounts.
    posting.rate = invoice.exchangeRateAtInvoice.value_or(1.0);
    // Revenue is the total less the tax. A total of 110 with tax 10, of which 60 is settled, at
    // rate 2 gives revenue 200, tax 20, money 120 and receivable 100.
    posting.base
        = servicePostingFigures(posting.settled, posting.credit, invoice.total - invoice.taxAmount, invoice.taxAmount, posting.rate);
    if (posting.settled > 0.0) {
        // The row may carry both account ids, so the payment method picks which one counts. It can
        // be relied on here because paymentMethodFor keeps the picked method whenever something
        // was paid.
        const bool bank = invoice.paymentMethod == InvoicePaymentMethod::bank;
        posting.money = moneyAccountOf(db, tenantId, bank, bank ? invoice.bankAccountId : invoice.cashAccountId);
    }
    return posting;
}

JournalLineRecord line(const QString& code, const QString& name, const QString& nature, const QString& type, double debit,
                       double credit)
{
    // The record takes credit before debit, while this helper and its callers pass debit first.
    // Swapping the two here would turn each entry round without any type error.
    return JournalLineRecord{code, credit, debit, name, nature, type};
}

JournalLineRecord moneyLine(const MoneyAccount& money, double debit, double credit)
{
    // The nature is the side on which the account normally grows, not the side of this line: it
    // stays debit when a reversal credits the account.
    return line(money.code, money.name, QString(LedgerDirection::debit), QString(ChartAccountType::asset), debit, credit);
}

JournalLineRecord receivableLine(double debit, double credit)
{
    return line(QStringLiteral("1200"), QStringLiteral("Accounts Receivable"), QString(LedgerDirection::debit),
                QString(ChartAccountType::asset), debit, credit);
}

JournalLineRecord revenueLine(double debit, double credit)
{
    // Revenue grows by credit, so _post fills the credit argument and _reverse the debit one.
    return line(QStringLiteral("4100"), QStringLiteral("Service Revenue"), QString(LedgerDirection::credit),
                QString(ChartAccountType::income), debit, credit);
}

JournalLineRecord taxLine(double debit, double credit)
{
    return line(QStringLiteral("2300"), QStringLiteral("Tax Payable"), QString(LedgerDirection::credit),
                QString(ChartAccountType::liability), debit, credit);
}

// The customer's and the paying account's ledger rows of a posting, in one direction.
void postLedgers(AppDatabase& db, const QString& tenantId, const ServiceInvoice& invoice, const InvoicePosting& posting,
                 const QString& direction, const QString& referenceType, const QString& description, const QDateTime& date)
{
    // Hands over the base figure the journal line carries along with the rate, so that journal and
    // ledger share one rounding instead of each multiplying again.
    const auto ledgerRow = [&](const QString& entityType, const QString& entityId, double amount, double baseAmount) {
        postCurrencyLedgerEntry(db, CurrencyLedgerPosting{.amount = amount,
                                                          .currencyId = invoice.currencyId,
                                                          .description = description,
                                                          .direction = direction,
                                                          .entityId = entityId,
                                                          .entityType = entityType,
                                                          .referenceType = referenceType,
                                                          .tenantId = tenantId,
                                                          .referenceId = invoice.id,
                                                          .entryDate = date,
                                                          .rate = posting.rate,
                                                          .baseAmount = baseAmount});
    };
    // A receivable row needs a customer to belong to; check has already refused a shortfall of a
    // cent or more without one.
    if (posting.credit > 0.0 && given(invoice.customerId)) {
        ledgerRow(QString(PartyType::customer), *invoice.customerId, posting.credit, posting.base.receivable);
        // The customer's balance follows its ledger, as every other posting keeps it; left as it
        // was, the accounts list would show a receivable the ledger does not.
        updateAccountAggregateBalance(db, tenantId, QString(PartyType::customer), *invoice.customerId,
                                      direction == LedgerDirection::debit, posting.base.receivable);
    }
    // Without a known account there is no ledger to write to, and the journal line on the default
    // chart account stands alone.
    if (posting.settled > 0.0 && posting.money.party) {
        const Account& party = *posting.money.party;
        ledgerRow(party.type, party.id, posting.settled, posting.base.money);
        // The comparison is true for a posting and false for a reversal. The amount itself is
        // positive both times, so the direction alone makes the second undo the first.
        updateAccountAggregateBalance(db, tenantId, party.type, party.id, direction == LedgerDirection::debit,
                                      posting.base.money);
    }
}

} // namespace service_invoice_service
} // namespace

ServiceInvoiceException::ServiceInvoiceException(QString key)
    : DomainInputError(std::move(key))
{
}

// What check found out, carried into write so that prices, tender and rate are not worked out
// again inside the transaction.
struct ServiceInvoiceService::Checked {
    // Borrowed from the caller, not copied: the input must outlive this value. createInvoice and
    // updateInvoice keep to that by using it within their own call.
    const ServiceInvoiceInput* input = nullptr;
    ServiceInvoiceFigures figures;
    TenderFigures tender;
    double rate = 1.0;
};

// Only a reference to the database is kept, so the database must outlive the service.
ServiceInvoiceService::ServiceInvoiceService(AppDatabase& db, QString tenantId, std::optional<QString> userId, TradeClock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_userId(std::move(userId))
    , m_clock(std::move(clock))
{
}

// Refuses in a fixed order: no lines, a bad line, a closed period, a shortfall without a customer,
// a currency that cannot be resolved. It writes nothing itself, which lets callers run it before
// they open a transaction.
ServiceInvoiceService::Checked ServiceInvoiceService::check(const ServiceInvoiceInput& input) const
{
    using namespace service_invoice_service;
    if (input.lines.empty())
        throw ServiceInvoiceException(QStringLiteral("serviceInvoiceNeedsALine"));
    QList<ServiceLineFigures> lines;
    for (const ServiceLine& line : input.lines) {
        // Each line is judged before any sum is made, so serviceInvoiceFigures sees only lines
        // with finite figures in range.
        const ServiceLineFigures figures{line.quantity, line.unitPrice, line.discountRate, line.taxPercent};
        if (const auto refusal = serviceLineRefusal(figures))
            throw ServiceInvoiceException(*refusal);
        lines.append(figures);
    }
    // This covers the date the invoice is to carry. The date a stored invoice already has is
    // tested by updateInvoice and deleteInvoice.
    assertPeriodOpen(m_db, m_tenantId, input.invoiceDate);
    Checked checked;
    checked.input = &input;
    checked.figures = serviceInvoiceFigures(lines);
    // The received text is parsed only now because parse needs the total, which must already be
    // rounded to the cent.
    const InvoiceTender tender = InvoiceTender::parse(input.received, checked.figures.total);
    checked.tender = tenderFigures(checked.figures.total, tender.received());
    // What is left below a cent is settled (the tender's rule), so only a real shortfall needs a customer.
    if (checked.tender.credit >= 0.01 && !given(input.customerId))
        throw ServiceInvoiceException(QStringLiteral("walkInNeedsAmountReceived"));
    try {
        // Converting 1.0 is a way to ask for the rate alone. The rate is then stored on the
        // invoice, so a later reversal does not depend on the rate of that day.
        checked.rate = toBaseAmount(m_db, 1.0, input.currencyId, m_tenantId).rate;
    } catch (const CurrencyResolutionException&) {
        // The engine's own text is English and names ids: the user reads the catalogue's.
        throw DomainInputError(given(input.currencyId) ? QStringLiteral("currencyNotFoundError")
                                                       : QStringLiteral("noCurrenciesConfigured"));
    }
    return checked;
}

QString ServiceInvoiceService::createInvoice(const ServiceInvoiceInput& input)
{
    const Checked checked = check(input);
    QString id;
    // With neither id nor number given, write makes both. The number is taken inside the
    // transaction, so reading the highest one and inserting the invoice belong together.
    m_db.transaction([&] { id = write(checked, std::nullopt, std::nullopt); });
    // Comes after the transaction, when the outbox record is in place. An exception from write
    // skips it.
    requestSyncPush();
    return id;
}

// Finds deleted invoices too, and leaves it to the caller what that means: updateInvoice refuses
// them, deleteInvoice returns quietly.
ServiceInvoice ServiceInvoiceService::storedForChange(const QString& id) const
{
    // A change reaches only the tenant's own invoices; byId stays open for the print.
    const auto stored
        = m_db.serviceInvoices().selectOne(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {id, m_tenantId}});
    if (!stored)
        throw ServiceInvoiceException(QStringLiteral("serviceInvoiceNotFound"));
    return *stored;
}

void ServiceInvoiceService::updateInvoice(const QString& id, const ServiceInvoiceInput& input)
{
    const ServiceInvoice stored = storedForChange(id);
    if (stored.isDeleted)
        throw ServiceInvoiceException(QStringLiteral("serviceInvoiceDeleted"));
    // An edit touches two dates, and both must lie in an open period: the one the invoice leaves,
    // tested here, and the one it gets, tested by check.
    assertPeriodOpen(m_db, m_tenantId, stored.invoiceDate);
    const Checked checked = check(input);
    m_db.transaction([&] {
        // Read again inside: a delete that came first (another client) is not rewritten.
        const ServiceInvoice current = storedForChange(id);
        if (current.isDeleted)
            throw ServiceInvoiceException(QStringLiteral("serviceInvoiceDeleted"));
        // Takes the row read inside the transaction, not the earlier copy, so an edit saved in
        // between is undone at its own amounts. Changing an invoice from 100 to 80 leaves three
        // journal entries: the 100, its reversal and the 80.
        _reverse(current, QStringLiteral("edit"));
        write(checked, current.id, current.invoiceNumber);
    });
    requestSyncPush();
}

void ServiceInvoiceService::deleteInvoice(const QString& id)
{
    const ServiceInvoice stored = storedForChange(id);
    // Deleting twice is no error, and the posting is not reversed a second time.
    if (stored.isDeleted)
        return;
    assertPeriodOpen(m_db, m_tenantId, stored.invoiceDate);
    // Set as the last step of the lambda. The early return inside leaves only the lambda, so this
    // flag is what tells the code below that there is something to push.
    bool deleted = false;
    m_db.transaction([&] {
        // Read again inside, so that of two clients deleting the same invoice only the first
        // reverses it.
        const ServiceInvoice current = storedForChange(id);
        if (current.isDeleted)
            return;
        _reverse(current, QStringLiteral("delete"));
        // Only the flag and the time change. The items and amounts stay in place, and byId and
        // itemsOf still find them.
        ServiceInvoicesCompanion change;
        change.isDeleted = true;
        change.updatedAt = tradeNow(m_clock);
        m_db.serviceInvoices().update(change, QStringLiteral("\"id\" = ?"), {id});
        // Queued as an update because the row lives on with its flag set. It has to follow the
        // update above, since _queue reads the row back.
        _queue(id, QStringLiteral("update"));
        deleted = true;
    });
    if (deleted)
        requestSyncPush();
}

// Must run inside the caller's transaction: it makes many writes and opens none itself. existingId
// decides between update and insert, existingNumber between keeping a number and taking the next,
// so an edit has to pass both.
QString ServiceInvoiceService::write(const Checked& checked, const std::optional<QString>& existingId,
                                     const std::optional<QString>& existingNumber)
{
    using namespace service_invoice_service;
    const ServiceInvoiceInput& input = *checked.input;
    const QString id = existingId.value_or(AppDatabase::newId());
    const QString number = existingNumber ? *existingNumber : takeNextNumber(m_db, m_tenantId);
    // The settled figure of the tender is what gets stored as paid, not the amount as typed.
    // postingOf later feeds it back through tenderFigures.
    const double settled = checked.tender.settled;
    const QString trimmedNotes = input.notes.trimmed();

    // An edit starts from an empty companion and names only the columns set below; a new invoice
    // starts from the values an insert needs.
    ServiceInvoicesCompanion header = existingId ? ServiceInvoicesCompanion() : ServiceInvoicesCompanion::insert(id, m_tenantId, number);
    header.tenantId = m_tenantId;
    // An empty id is stored as none, so the row has a single way to say walk-in.
    header.customerId = given(input.customerId) ? input.customerId : std::nullopt;
    header.invoiceNumber = number;
    header.subtotal = checked.figures.subtotal;
    // Discounts belong to the lines and are already taken off in the subtotal. A figure here would
    // count them twice, as the total is the subtotal plus tax.
    header.discountAmount = 0.0;
    header.discountType = QString(DiscountType::flat);
    header.taxAmount = checked.figures.taxAmount;
    header.total = checked.figures.total;
    header.amountPaid = settled;
    // With a total of 100 and nothing settled the method is stored as credit; with 40 settled the
    // picked cash or bank stays.
    header.paymentMethod = paymentMethodFor(input.paymentMethod, settled, checked.figures.total);
    header.bankAccountId = input.bankAccountId;
    header.cashAccountId = input.cashAccountId;
    header.paymentStatus = checked.tender.status;
    header.notes = trimmedNotes.isEmpty() ? std::nullopt : std::optional<QString>(trimmedNotes);
    header.currencyId = input.currencyId;
    header.exchangeRateAtInvoice = std::optional<double>(checked.rate);
    header.soldByUserId = m_userId;
    header.invoiceDate = input.invoiceDate;
    header.updatedAt = tradeNow(m_clock);
    // A new invoice's row is answered as stored, defaults filled: the posting, the outbox and
    // the audit trail take it from there instead of reading it back.
    SqlResult storedRow;
    if (existingId) {
        m_db.serviceInvoices().update(header, QStringLiteral("\"id\" = ?"), {id});
        // Items are not matched across an edit: the old ones go and each line is written again
        // under a new id.
        m_db.serviceInvoiceItems().deleteWhere(QStringLiteral("\"invoice_id\" = ?"), {id});
    } else {
        storedRow = m_db.serviceInvoices().insertReturningRow(header);
    }

    for (const ServiceLine& line : input.lines) {
        // The same function serviceInvoiceFigures sums with, so the stored items add up to the
        // header's subtotal, tax and total.
        const ServiceLineAmounts amounts = serviceLineAmounts(line.quantity, line.unitPrice, line.discountRate, line.taxPercent);
        auto item = ServiceInvoiceItemsCompanion::insert(AppDatabase::newId(), id, line.serviceId, line.name, line.quantity,
                                                         line.unitPrice, amounts.total);
        item.unitId = line.unitId;
        item.discountRate = line.discountRate;
        item.taxPercent = line.taxPercent;
        item.taxAmount = amounts.taxAmount;
        m_db.serviceInvoiceItems().insert(item);
    }

    if (existingId) {
        // Read back after the update so that the posting rests on the row as stored, which is also
        // what a later reversal will read.
        _post(*m_db.serviceInvoices().findByKey(id));
        _queue(id, QStringLiteral("update"));
        return id;
    }
    const std::vector<ServiceInvoice> stored = m_db.serviceInvoices().mapRows(storedRow);
    if (!stored.empty()) {
        _post(stored.front());
        // Has to follow the loop above, because the payload reads the items back from the
        // database.
        _queueNew(stored.front(), storedRow);
    }
    return id;
}

// Debits money and receivable, credits revenue and tax. A net of 100 with tax 10 and 60 received
// at rate 1 gives debits of 60 and 50 against credits of 100 and 10. The sides agree because
// servicePostingFigures derives the debits from the rounded credits.
void ServiceInvoiceService::_post(const ServiceInvoice& invoice)
{
    using namespace service_invoice_service;
    const InvoicePosting posting = postingOf(m_db, m_tenantId, invoice);
    const QString description = serviceInvoiceJournalDescription(invoice.invoiceNumber);
    CompoundJournalEntry entry{description, invoice.invoiceDate, {}, invoice.id, kReference, m_tenantId};
    if (posting.settled > 0.0)
        entry.lines.push_back(moneyLine(posting.money, posting.base.money, 0.0));
    if (posting.credit > 0.0)
        entry.lines.push_back(receivableLine(posting.base.receivable, 0.0));
    entry.lines.push_back(revenueLine(0.0, posting.base.revenue));
    if (invoice.taxAmount > 0.0)
        entry.lines.push_back(taxLine(0.0, posting.base.tax));
    postCompoundJournalEntry(m_db, entry);
    // One direction serves both ledgers, since the customer's debt and the money account both grow
    // by debit.
    postLedgers(m_db, m_tenantId, invoice, posting, QString(LedgerDirection::debit), kReference, description,
                invoice.invoiceDate);
}

// Books a counter-entry instead of removing the old one: the same accounts and amounts with the
// sides swapped. The reason, "edit" or "delete", goes into the reference type and the text, as in
// "Service invoice edit - " followed by the number.
void ServiceInvoiceService::_reverse(const ServiceInvoice& stored, const QString& reason)
{
    using namespace service_invoice_service;
    const InvoicePosting posting = postingOf(m_db, m_tenantId, stored);
    const QString referenceType = kReference + QLatin1Char('_') + reason;
    const QString description = QStringLiteral("Service invoice ") + reason + QStringLiteral(" - ") + stored.invoiceNumber;
    // One reading of the clock serves the journal entry and the ledger rows, so both carry the
    // same time.
    const QDateTime now = tradeNow(m_clock);
    CompoundJournalEntry entry{description, now, {}, stored.id, referenceType, m_tenantId};
    entry.lines.push_back(revenueLine(posting.base.revenue, 0.0));
    if (stored.taxAmount > 0.0)
        entry.lines.push_back(taxLine(posting.base.tax, 0.0));
    if (posting.settled > 0.0)
        entry.lines.push_back(moneyLine(posting.money, 0.0, posting.base.money));
    if (posting.credit > 0.0)
        entry.lines.push_back(receivableLine(0.0, posting.base.receivable));
    postCompoundJournalEntry(m_db, entry);
    postLedgers(m_db, m_tenantId, stored, posting, QString(LedgerDirection::credit), referenceType, description, now);
}

// Sends the header and items as they stand at the call, so it belongs after the writes it reports.
// An id without a row queues nothing.
void ServiceInvoiceService::_queue(const QString& id, const QString& operation)
{
    using namespace service_invoice_service;
    const auto header = m_db.serviceInvoices().findByKey(id);
    if (!header)
        return;
    queueSyncRecord(m_db, operation, syncPayload(*header, itemsOf(id)), id, kTable, m_tenantId);
}

// Spares the reads _queue makes for the header by using the row the insert answered. storedRow is
// passed on by address and must live through the call.
void ServiceInvoiceService::_queueNew(const ServiceInvoice& header, const SqlResult& storedRow)
{
    using namespace service_invoice_service;
    // The id was made by this save: the audit trail has no earlier entry of it to look for.
    queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(header, itemsOf(header.id)), header.id, kTable, m_tenantId,
                    AuditKnown{.newRecord = true, .storedRow = &storedRow});
}

std::optional<ServiceInvoice> ServiceInvoiceService::byId(const QString& id) const
{
    return m_db.serviceInvoices().findByKey(id);
}

std::vector<ServiceInvoiceItem> ServiceInvoiceService::itemsOf(const QString& invoiceId) const
{
    return m_db.serviceInvoiceItems().select(Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {invoiceId}});
}

std::shared_ptr<LiveQuery> ServiceInvoiceService::watchInvoices(std::function<void(std::vector<ServiceInvoice>)> onResult) const
{
    using namespace service_invoice_service;
    // A local copy lets the lambda hold the tenant id by value instead of this, so the query does
    // not depend on the service object staying alive.
    const QString tenantId = m_tenantId;
    // Watching the header table is enough for edits of the lines too, as write updates the header
    // in the same transaction.
    return m_db.watch(
        {kTable},
        [tenantId](AppDatabase& db) {
            return db.serviceInvoices().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0"),
                                                     .args = {tenantId},
                                                     .orderBy = QStringLiteral("\"invoice_date\" DESC, \"created_at\" DESC")});
        },
        std::move(onResult));
}

// Reads without reserving anything, so asking twice with no save in between gives the same number.
QString ServiceInvoiceService::nextInvoiceNumber() const
{
    using namespace service_invoice_service;
    return takeNextNumber(m_db, m_tenantId);
}
