/*
 * Builds the transaction history of one tenant: it reads the newest journal entries of a date
 * window, then gathers what a row shows about them in a few chunked queries instead of one query
 * per entry. Lines, documents, parties, users, currencies and audit records land in hashes keyed
 * by id, and a last loop joins them into rows in the order the entries were read. The steps depend
 * on each other: documents must be loaded before parties, line currencies and creators, because
 * the document decides which of those ids are needed. Most shown values come from a chain of
 * fallbacks that moves on when a source is NULL or unknown.
 */
#include "domain/reports/transaction_history.h"

#include "database/app_database.h"
#include "domain/accounting/fiscal_year_service.h"
#include "domain/reports/report_format.h"

#include <QSet>

#include <cmath>
#include <functional>

namespace {

// Bound ids per statement: well under the engine's limit of bound values.
constexpr qsizetype kTxIdChunk = 400;

// Ties a group of journal reference types to the SQL that reads their documents. The texts are
// spliced into the statement unescaped, so they must stay fixed literals and never carry user
// input.
struct TxDocumentTable {
    QStringList referenceTypes;
    QString table;
    // The select list, aliased to the names below; "NULL" where the table has no such column.
    QString number;
    QString partyId;
    QString partyName;
    QString method;
    QString status;
    QString currency;
    QString user;
    // The FROM clause must alias the document table as d, since the loader names d.id and
    // d.tenant_id itself. It may add joins, as the expense row does.
    QString from;
};

// The list is static because the loader keeps pointers to its elements and uses them as hash keys;
// a copy of the list would give addresses that match nothing.
const std::vector<TxDocumentTable>& txDocumentTables()
{
    // Values go by position in the order of the struct's fields, so a new field needs a value in
    // the same place in all rows. An expense has no party account and shows the name of its
    // expense type instead; the LEFT JOIN keeps expenses without a type.
    static const std::vector<TxDocumentTable> tables{
        {{"sales_invoice", "sale_edit", "sale_cancel"},
         "sales_invoices", "d.invoice_number", "d.customer_id", "NULL", "d.payment_method", "d.payment_status", "d.currency_id",
         "d.sold_by_user_id", "sales_invoices d"},
        {{"purchase_invoice", "purchase_edit", "purchase_delete"},
         "purchase_invoices", "d.invoice_number", "d.supplier_id", "NULL", "d.payment_method", "d.payment_status", "d.currency_id",
         "d.edited_by_user_id", "purchase_invoices d"},
        {{"sales_return", "sales_return_cancel"},
         "sales_returns", "d.return_no", "d.customer_id", "d.customer_name", "d.payment_method", "d.status", "d.currency_id", "NULL",
         "sales_returns d"},
        {{"purchase_return", "purchase_return_cancel"},
         "purchase_returns", "d.return_no", "d.supplier_id", "d.supplier_name", "d.payment_method", "d.status", "d.currency_id", "NULL",
         "purchase_returns d"},
        {{"expense"},
         "expenses", "d.reference_no", "NULL", "t.name_en", "d.payment_method", "NULL", "d.currency_id", "NULL",
         "expenses d LEFT JOIN expense_types t ON t.id = d.expense_type_id"},
        {{"stock_adjustment", "stock_adjustment_cancel"},
         "stock_adjustments", "d.adjustment_no", "NULL", "NULL", "NULL", "d.status", "NULL", "d.created_by_user_id",
         "stock_adjustments d"},
        {{"transit", "transit_void"},
         "transits", "d.transit_number", "d.supplier_id", "NULL", "NULL", "d.status", "NULL", "d.edited_by_user_id", "transits d"},
        {{"production"},
         "production_entries", "d.production_number", "NULL", "NULL", "NULL", "NULL", "d.currency_id", "NULL", "production_entries d"},
    };
    return tables;
}

using TxText = std::optional<QString>;

// Keeps NULL apart from empty text. The fallbacks below move on only for NULL, so an empty string
// in a column counts as a value and is shown as it is.
TxText txText(const SqlValue& value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toText());
}

// Filled by position from the select list after d.id, so the field order must match the order of
// columns in the document query.
struct TxDocument {
    TxText number;
    TxText partyId;
    TxText partyName;
    TxText method;
    TxText status;
    TxText currencyId;
    TxText userId;
};

// Also filled by position from the entry query; entryDate is in seconds since the epoch.
struct TxEntry {
    QString id;
    TxText referenceId;
    TxText referenceType;
    TxText description;
    qint64 entryDate = 0;
    TxText createdBy;
    bool verified = false;
};

// Amounts are whole cents, so summing many lines adds no floating-point drift.
struct TxLine {
    QString account;
    qint64 debitCents = 0;
    qint64 creditCents = 0;
};

// Rounds instead of truncating: 19.99 * 100.0 is slightly below 1999 in a double, and a plain cast
// would give 1998. NULL counts as 0.
qint64 txCents(const SqlValue& value)
{
    return value.isNull() ? 0 : qint64(std::llround(value.toReal() * 100.0));
}

// Runs body once per chunk of ids with its "?, ?, ..." marks and the ids as bound values.
void forTxChunks(const QStringList& ids, const std::function<void(const QString& marks, const SqlArgs& args)>& body)
{
    // 900 ids give chunks of 400, 400 and 100. An empty list never calls body, so no statement
    // with an empty IN () is sent.
    for (qsizetype start = 0; start < ids.size(); start += kTxIdChunk) {
        const QStringList chunk = ids.mid(start, kTxIdChunk);
        QStringList marks;
        SqlArgs args;
        for (const QString& id : chunk) {
            marks << QStringLiteral("?");
            args.push_back(id);
        }
        // An ORDER BY in body's statement holds within one chunk only. Callers that need an order
        // rely on the rows of one id all falling in the same chunk.
        body(marks.join(QStringLiteral(", ")), args);
    }
}

// Keeps the first of equal ids. Without this, an id repeated in two chunks would have its rows
// read twice.
QStringList txDistinct(QStringList ids)
{
    ids.removeDuplicates();
    return ids;
}

// A short id whole; a time-ordered one by its random tail, as every list shows a record without
// a number: its head is the same for every entry of a minute.
QString txShortId(const QString& id)
{
    return id.size() <= 8 ? id.toUpper() : shortRefCode(id);
}

} // namespace

// The number before the first dash: "1100-02" gives 1100 and "1000" gives 1000. An empty or
// non-numeric head gives 0, which matches neither the cash nor the bank root.
int transactionAccountRoot(const QString& accountCode)
{
    bool ok = false;
    const int root = accountCode.section(u'-', 0, 0).toInt(&ok);
    return ok ? root : 0;
}

QString transactionModuleFor(const QString& referenceType)
{
    // Built once, on the first call, and only read afterwards.
    static const QHash<QString, QString> modules = [] {
        QHash<QString, QString> made;
        const auto put = [&made](const QString& module, std::initializer_list<const char*> types) {
            for (const char* type : types)
                made.insert(QString::fromLatin1(type), module);
        };
        put(QStringLiteral("sales"),
            {"sales_invoice", "sale_edit", "sale_cancel", "sales_return", "sales_return_cancel", "customer_payment", "customer_refund"});
        put(QStringLiteral("purchases"), {"purchase_invoice", "purchase_edit", "purchase_delete", "purchase_return", "purchase_return_cancel",
                                          "vendor_payment", "vendor_refund", "vendor_refund_payment", "transit", "transit_void"});
        put(QStringLiteral("expenses"), {"expense"});
        put(QStringLiteral("banking"), {"bank_deposit", "bank_withdrawal", "bank_transfer", "transfer"});
        put(QStringLiteral("inventory"), {"stock_adjustment", "stock_adjustment_cancel", "warehouse_transfer", "product_stock"});
        put(QStringLiteral("production"), {"production"});
        return made;
    }();
    // Matched by prefix, so any type that begins this way counts as sales; the map holds none of
    // them and would let them fall through to "journal".
    if (referenceType.startsWith(u"customer_credit"))
        return QStringLiteral("sales");
    // Unlisted types and the empty text of an entry without a type end up as "journal".
    return modules.value(referenceType, QStringLiteral("journal"));
}

// An unset bound leaves that side of the window open. The rows come newest first, and at most
// kTransactionHistoryLimit entries are read.
TxData loadTransactionHistory(AppDatabase& db, const QString& tenantId, const std::optional<QDateTime>& from,
                              const std::optional<QDateTime>& to)
{
    // Conditions and bound values are appended in step, because the marks are filled by position.
    QString window = QStringLiteral("tenant_id = ?");
    SqlArgs windowArgs{tenantId};
    if (from) {
        window += QStringLiteral(" AND entry_date >= ?");
        windowArgs.push_back(from->toSecsSinceEpoch());
    }
    if (to) {
        window += QStringLiteral(" AND entry_date <= ?");
        // Only the upper bound goes through endOfDay; the lower one is compared at the exact
        // second the caller gave.
        windowArgs.push_back(endOfDay(*to).toSecsSinceEpoch());
    }

    std::vector<TxEntry> entries;
    // Sorting before the limit means the oldest entries are the ones dropped. rowid settles the
    // order of entries with the same second, so the later written one comes first.
    const SqlResult read = db.customSelect(
        QStringLiteral("SELECT id, reference_id, reference_type, description, entry_date, created_by, is_verified FROM journal_entries "
                       "WHERE %1 ORDER BY entry_date DESC, rowid DESC LIMIT %2")
            .arg(window)
            .arg(kTransactionHistoryLimit),
        windowArgs);
    entries.reserve(read.rows.size());
    QStringList entryIds;
    for (const std::vector<SqlValue>& row : read.rows) {
        entries.push_back({row[0].toText(), txText(row[1]), txText(row[2]), txText(row[3]), row[4].toInt(), txText(row[5]), row[6].toInt() == 1});
        entryIds << entries.back().id;
    }

    // The amounts from the index that holds them, no line read itself (in a big book each line
    // read is a page read of its own); the lines' currency below only where it is needed.
    QHash<QString, std::vector<TxLine>> linesByEntry;
    linesByEntry.reserve(entries.size());
    // An entry without lines gets no key in linesByEntry; later steps test for that. The lines
    // need no order here, as they are only summed.
    forTxChunks(entryIds, [&](const QString& marks, const SqlArgs& ids) {
        const SqlResult lines = db.customSelect(
            QStringLiteral("SELECT journal_entry_id, coa_account_id, debit, credit FROM journal_lines WHERE journal_entry_id IN (%1)")
                .arg(marks),
            ids);
        for (const std::vector<SqlValue>& row : lines.rows)
            linesByEntry[row[0].toText()].push_back({row[1].toText(), txCents(row[2]), txCents(row[3])});
    });

    // The root is parsed once per account rather than once per journal line.
    struct TxChart {
        QString code;
        int root = 0;
    };
    QHash<QString, TxChart> chart;
    TxData data;
    {
        // Accounts without a code sort first in the options, as NULL is ordered like empty text.
        const SqlResult accounts = db.customSelect(
            QStringLiteral("SELECT id, account_code, name_en FROM coa_accounts WHERE tenant_id = ? ORDER BY IFNULL(account_code, '')"),
            {tenantId});
        chart.reserve(qsizetype(accounts.rows.size()));
        for (const std::vector<SqlValue>& row : accounts.rows) {
            const QString code = row[1].isNull() ? QString() : row[1].toText();
            chart.insert(row[0].toText(), {code, transactionAccountRoot(code)});
            const QString name = row[2].isNull() ? QString() : row[2].toText();
            // Trimming drops the joining space when the code or the name is empty: no code and
            // "Cash" gives "Cash", not " Cash".
            data.accountOptions.append({(code + u' ' + name).trimmed(), row[0].toText()});
        }
    }

    // The documents of the kept entries, table by table.
    QHash<QString, const TxDocumentTable*> tableOfType;
    for (const TxDocumentTable& table : txDocumentTables())
        for (const QString& type : table.referenceTypes)
            tableOfType.insert(type, &table);
    // Entries lacking a reference id or type, or whose type belongs to no document table, such as
    // "customer_payment", ask for no document.
    QHash<const TxDocumentTable*, QStringList> wanted;
    for (const TxEntry& entry : entries)
        if (entry.referenceId && entry.referenceType)
            if (const TxDocumentTable* table = tableOfType.value(*entry.referenceType))
                wanted[table] << *entry.referenceId;
    QHash<const TxDocumentTable*, QHash<QString, TxDocument>> documents;
    // Runs over all tables, also those with no wanted ids, so that documents has a key for each.
    // documentOf then never inserts, and the pointers it returns stay valid for the rest of the
    // function.
    for (const TxDocumentTable& table : txDocumentTables()) {
        // Several entries can name one document, for example an invoice and its later edit.
        const QStringList ids = txDistinct(wanted.value(&table));
        QHash<QString, TxDocument>& found = documents[&table];
        // "+" keeps the planner on the id: by the tenant's index it would read every document.
        forTxChunks(ids, [&](const QString& marks, const SqlArgs& chunk) {
            // The tenant goes first because its mark stands before the IN list in the statement.
            SqlArgs args{tenantId};
            args.insert(args.end(), chunk.begin(), chunk.end());
            const SqlResult rows = db.customSelect(QStringLiteral("SELECT d.id, %1, %2, %3, %4, %5, %6, %7 FROM %8 "
                                                                  "WHERE +d.tenant_id = ? AND d.id IN (%9)")
                                                       .arg(table.number, table.partyId, table.partyName, table.method, table.status,
                                                            table.currency, table.user, table.from, marks),
                                                   args);
            for (const std::vector<SqlValue>& row : rows.rows)
                found.insert(row[0].toText(), {txText(row[1]), txText(row[2]), txText(row[3]), txText(row[4]), txText(row[5]),
                                               txText(row[6]), txText(row[7])});
        });
    }
    // Null means that the entry names no document or that none was found for this tenant; callers
    // treat both the same and go on to their fallback.
    const auto documentOf = [&](const TxEntry& entry) -> const TxDocument* {
        if (!entry.referenceId || !entry.referenceType)
            return nullptr;
        const TxDocumentTable* table = tableOfType.value(*entry.referenceType);
        if (!table)
            return nullptr;
        const QHash<QString, TxDocument>& found = documents[table];
        const auto it = found.constFind(*entry.referenceId);
        return it == found.cend() ? nullptr : &*it;
    };
    // The document's party wins. Otherwise, for "customer_" and "vendor_" types, the reference id
    // itself is taken as the party's account id; if no such account is found, the row simply has
    // no known party.
    const auto partyIdOf = [](const TxEntry& entry, const TxDocument* document) -> TxText {
        if (document && document->partyId)
            return document->partyId;
        const QString type = entry.referenceType.value_or(QString());
        if (type.startsWith(u"customer_") || type.startsWith(u"vendor_"))
            return entry.referenceId;
        return std::nullopt;
    };

    struct TxParty {
        TxText name;
        QString type;
    };
    QHash<QString, TxParty> parties;
    {
        QStringList partyIds;
        for (const TxEntry& entry : entries)
            if (const TxText id = partyIdOf(entry, documentOf(entry)))
                partyIds << *id;
        forTxChunks(txDistinct(partyIds), [&](const QString& marks, const SqlArgs& chunk) {
            SqlArgs args{tenantId};
            args.insert(args.end(), chunk.begin(), chunk.end());
            const SqlResult rows =
                db.customSelect(QStringLiteral("SELECT id, name, type FROM accounts WHERE +tenant_id = ? AND id IN (%1)").arg(marks), args);
            for (const std::vector<SqlValue>& row : rows.rows)
                parties.insert(row[0].toText(), {txText(row[1]), row[2].toText()});
        });
    }

    // Users without a name are left out, so that looking them up fails and the next source of a
    // name is tried.
    QHash<QString, QString> users;
    for (const std::vector<SqlValue>& row : db.customSelect(QStringLiteral("SELECT id, name FROM users WHERE tenant_id = ?"), {tenantId}).rows)
        if (!row[1].isNull())
            users.insert(row[0].toText(), row[1].toText());
    QHash<QString, QString> currencyCodes;
    std::optional<QString> baseCode;
    // In rowid order, so with several base currencies the first written one supplies the base
    // code.
    for (const std::vector<SqlValue>& row :
         db.customSelect(QStringLiteral("SELECT id, code, is_base FROM currencies WHERE tenant_id = ? ORDER BY rowid"), {tenantId}).rows) {
        currencyCodes.insert(row[0].toText(), row[1].toText());
        if (!baseCode && row[2].toInt() == 1)
            baseCode = row[1].toText();
    }
    // The first line currency of each entry whose document names no known currency, in the
    // order the lines were written.
    QHash<QString, QString> lineCurrencies;
    {
        QStringList wantedIds;
        for (const TxEntry& entry : entries) {
            const TxDocument* document = documentOf(entry);
            // Skips entries whose document already gives a known currency and entries without
            // lines. A stock adjustment selects NULL as its currency, so it is looked up here
            // whenever it has lines.
            if (!(document && document->currencyId && currencyCodes.contains(*document->currencyId)) && linesByEntry.contains(entry.id))
                wantedIds << entry.id;
        }
        forTxChunks(wantedIds, [&](const QString& marks, const SqlArgs& ids) {
            const SqlResult rows = db.customSelect(QStringLiteral("SELECT journal_entry_id, currency_id FROM journal_lines WHERE "
                                                                  "journal_entry_id IN (%1) AND currency_id IS NOT NULL ORDER BY rowid")
                                                       .arg(marks),
                                                   ids);
            // Rows arrive in the order written and only the first per entry is kept: lines in USD
            // and then EUR give USD.
            for (const std::vector<SqlValue>& row : rows.rows)
                if (!lineCurrencies.contains(row[0].toText()))
                    lineCurrencies.insert(row[0].toText(), row[1].toText());
        });
    }
    // An unset id and an id with no named user give the same empty result, so calls can be chained
    // as fallbacks.
    const auto userNamed = [&users](const TxText& id) -> TxText {
        if (!id)
            return std::nullopt;
        const auto it = users.constFind(*id);
        return it == users.cend() ? std::nullopt : std::optional<QString>(*it);
    };

    // Who created the records, read only for the entries no document or creator names.
    QHash<QString, QString> creators;
    {
        QStringList records;
        for (const TxEntry& entry : entries) {
            const TxDocument* document = documentOf(entry);
            // Mirrors the first two steps of the user fallback in the row loop. If that order or
            // its sources change, this test must follow, or creators will lack records the loop
            // asks for.
            if (userNamed(document ? document->userId : std::nullopt) || userNamed(entry.createdBy))
                continue;
            // Both ids are collected because the creation may be logged under the document or
            // under the entry; the row loop tries the document first.
            if (entry.referenceId)
                records << *entry.referenceId;
            records << entry.id;
        }
        forTxChunks(txDistinct(records), [&](const QString& marks, const SqlArgs& chunk) {
            SqlArgs args{tenantId};
            args.insert(args.end(), chunk.begin(), chunk.end());
            // The ascending order matters, since insert replaces the earlier name. A creation
            // logged without a user name is skipped and leaves an older name in place.
            const SqlResult rows = db.customSelect(QStringLiteral("SELECT record_id, user_name FROM audit_logs WHERE tenant_id = ? AND "
                                                                  "action = 'create' AND record_id IN (%1) ORDER BY occurred_at, rowid")
                                                       .arg(marks),
                                                   args);
            // The newest creation wins.
            for (const std::vector<SqlValue>& row : rows.rows)
                if (!row[1].isNull())
                    creators.insert(row[0].toText(), row[1].toText());
        });
    }
    const auto creatorOf = [&creators](const TxText& record) -> TxText {
        if (!record)
            return std::nullopt;
        const auto it = creators.constFind(*record);
        return it == creators.cend() ? std::nullopt : std::optional<QString>(*it);
    };

    // A lasting empty list lets the loop below bind a reference in both cases, without copying the
    // lines.
    static const std::vector<TxLine> noLines;
    data.rows.reserve(entries.size());
    for (const TxEntry& entry : entries) {
        const TxDocument* document = documentOf(entry);
        TxRow row;
        row.id = entry.id;
        row.date = QDateTime::fromSecsSinceEpoch(entry.entryDate);
        row.referenceType = entry.referenceType.value_or(QString());
        row.module = transactionModuleFor(row.referenceType);
        // Falls back to the short id only when there is no document or its number is NULL.
        row.number = document && document->number ? *document->number : txShortId(entry.id);

        bool cash = false;
        bool bank = false;
        const auto shownCurrency = lineCurrencies.constFind(entry.id);
        const TxText lineCurrency = shownCurrency == lineCurrencies.cend() ? std::nullopt : std::optional<QString>(*shownCurrency);
        const auto lines = linesByEntry.constFind(entry.id);
        for (const TxLine& line : lines == linesByEntry.cend() ? noLines : *lines) {
            row.debitCents += line.debitCents;
            row.creditCents += line.creditCents;
            // The pair holds credit first and debit second, the reverse of the usual order. A line
            // with a debit of 500 cents adds 500 to second and 0 to first.
            std::pair<qint64, qint64>& side = row.accountSides[line.account];
            side.first += line.creditCents;
            side.second += line.debitCents;
            const auto account = chart.constFind(line.account);
            // An account that is not in the tenant's chart counts as root 0: its amounts are still
            // summed, but it marks the entry neither as cash nor as bank.
            const int root = account == chart.cend() ? 0 : account->root;
            cash = cash || root == 1000;
            bank = bank || root == 1100;
        }

        const TxText partyId = partyIdOf(entry, document);
        // The end iterator stands both for no party id and for an id that was not found.
        const auto party = partyId ? parties.constFind(*partyId) : parties.cend();
        const bool known = party != parties.cend();
        // Order of names: the party account's current name, then the name the document carries,
        // then the entry's description.
        if (known && party->name)
            row.party = *party->name;
        else if (document && document->partyName)
            row.party = *document->partyName;
        else {
            row.party = entry.description.value_or(QString());
            // Tells a description apart from a real party name; stays false when there is no
            // description and the party is empty.
            row.partyIsDescription = entry.description.has_value();
        }
        // The ids are set only for an account that was found and has the matching type, so a row
        // never carries both a customer and a vendor id.
        if (known && party->type == u"customer")
            row.customerId = partyId;
        if (known && party->type == u"vendor")
            row.vendorId = partyId;

        // Tries the document's user, the entry's creator, then the audit log for the document and
        // for the entry.
        TxText user = userNamed(document ? document->userId : std::nullopt);
        if (!user)
            user = userNamed(entry.createdBy);
        if (!user)
            user = creatorOf(entry.referenceId);
        if (!user)
            user = creatorOf(entry.id);
        // When no name turns up, the raw created_by text is shown, or nothing if that is NULL.
        row.user = user ? *user : entry.createdBy.value_or(QString());

        // Without a document status the entry's own state is used: "verified" if it is marked so,
        // else "posted".
        if (document && document->status)
            row.status = *document->status;
        else
            row.status = entry.verified ? QStringLiteral("verified") : QStringLiteral("posted");
        // The document's method wins; otherwise it follows from the accounts touched. Bank goes
        // before cash, so an entry moving money from a 1000 account to an 1100 account shows
        // "bank". With neither, the method stays empty.
        if (document && document->method)
            row.method = *document->method;
        else
            row.method = bank ? QStringLiteral("bank") : cash ? QStringLiteral("cash") : QString();

        const auto codeOf = [&currencyCodes](const TxText& id) -> TxText {
            if (!id)
                return std::nullopt;
            const auto it = currencyCodes.constFind(*id);
            return it == currencyCodes.cend() ? std::nullopt : std::optional<QString>(*it);
        };
        // Document currency, then the first line currency, then the base currency. An id that
        // matches none of the tenant's currencies counts as absent and passes on to the next.
        TxText code = codeOf(document ? document->currencyId : std::nullopt);
        if (!code)
            code = codeOf(lineCurrency);
        if (!code)
            code = baseCode;
        row.currencyCode = code.value_or(QString());
        data.rows.push_back(std::move(row));
    }
    return data;
}
