#include "print/account_statement_pdf.h"

#include "base/localization/account_names.h"
#include "base/solar_hijri.h"
#include "database/app_database.h"
#include "domain/accounting/currency_ledger.h"
#include "print/invoice_layout.h"
#include "print/letterhead.h"
#include "print/pdf_fonts.h"
#include "print/print_settings.h"

#include <algorithm>

namespace {

using invoice_print::Lookup;

const QColor grey(0x61, 0x61, 0x61);
const QColor teal(0x00, 0x79, 0x6B);
const QColor red(0xD3, 0x2F, 0x2F);
const QColor green(0x38, 0x8E, 0x3C);
const QColor ruleGrey(0xBD, 0xBD, 0xBD);
const QColor dateGrey(0x75, 0x75, 0x75);
const QColor headerFill(0xEE, 0xEE, 0xEE);
constexpr double kMargin = 28;
constexpr double kText = 8.5;
const QString dash = QStringLiteral("—");
const QString dot = QStringLiteral("  ·  ");

// Words wrap at spaces only.
pdf::Node plain(const QString& text, std::optional<QColor> color = std::nullopt, double size = kText, bool bold = false,
                pdf::Align align = pdf::Align::Start)
{
    return pdf::text(text, {.size = size, .bold = bold, .color = color, .align = align, .breakWords = false});
}

// An amount or a date: never wrapped, drawn smaller where its column is too narrow.
pdf::Node figure(const QString& text, std::optional<QColor> color = std::nullopt, double size = kText)
{
    return pdf::text(text, {.size = size, .color = color, .wrap = false});
}

QString shortDate(const QDateTime& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// The whole statement's working values, filled as the source's pages arrive.
class StatementPrint {
public:
    StatementPrint(bool detailed, bool showDecimals, const Lookup& tr, QHash<QString, Currency> currencies, bool rtl)
        : m_detailed(detailed)
        , m_showDecimals(showDecimals)
        , m_tr(tr)
        , m_currencies(std::move(currencies))
        , m_rtl(rtl)
    {
        m_trKey = [this](const QString& key) { return m_tr(key, key); };
    }

    QString code(const std::optional<QString>& id) const
    {
        const auto found = id ? m_currencies.constFind(*id) : m_currencies.cend();
        return found == m_currencies.cend() ? QString() : found->code;
    }
    QString symbol(const QString& id) const
    {
        const auto found = m_currencies.constFind(id);
        return found == m_currencies.cend() ? QString() : found->symbol;
    }
    // The symbol then the value, read in that order in either direction.
    QString money(const QString& currencyId, double amount) const
    {
        QString text = symbol(currencyId);
        // A mark after an Afghani sign keeps the minus and the digits from running in its direction.
        if (std::any_of(text.cbegin(), text.cend(),
                        [](QChar c) { return c.direction() == QChar::DirR || c.direction() == QChar::DirAL; }))
            text += QChar(0x200E);
        return leftToRightRun(text + formatMoneyValue(m_showDecimals, amount), m_rtl);
    }

    pdf::TableRow header() const
    {
        const auto cell
            = [&](const QString& key, const QString& english) { return pdf::Cell(plain(m_tr(key, english), {}, kText, true)); };
        return {rtlCells(QList<pdf::Cell>{cell(QStringLiteral("date"), QStringLiteral("Date")),
                                          cell(QStringLiteral("description"), QStringLiteral("Description")),
                                          cell(QStringLiteral("module"), QStringLiteral("Module")),
                                          cell(QStringLiteral("debit"), QStringLiteral("Debit")),
                                          cell(QStringLiteral("accountingCredit"), QStringLiteral("Credit")),
                                          cell(QStringLiteral("balance"), QStringLiteral("Balance"))},
                         m_rtl),
                headerFill};
    }

    void addBroughtForward(const QString& currencyId, double amount)
    {
        addRow({pdf::Cell(), plain(m_tr(QStringLiteral("openingBalance"), QStringLiteral("Opening Balance")), {}, kText, true),
                pdf::Cell(), pdf::Cell(), pdf::Cell(), balanceCell(currencyId, amount)});
    }

    // One page of the source: its rows, its sale numbers and its detail look-ups.
    void addPage(const LedgerStatementPage& page)
    {
        for (const LedgerStatementRow& row : page.rows) {
            if (!m_first)
                m_first = row.date();
            m_last = row.date();
            if (row.entry)
                addEntry(*row.entry, row.runningBalance, page);
            else
                addInvoice(*row.invoice, page.bundle);
        }
    }

    const std::optional<QDateTime>& firstDate() const { return m_first; }
    const std::optional<QDateTime>& lastDate() const { return m_last; }
    bool hasRows() const { return m_rows.size() > 1; }
    QList<pdf::TableRow> takeRows() { return std::move(m_rows); }
    void startTable() { m_rows.append(header()); }

private:
    void addRow(QList<pdf::Cell> cells) { m_rows.append({rtlCells(cells, m_rtl), std::nullopt}); }

    pdf::Cell balanceCell(const QString& currencyId, double amount) const
    {
        return figure(money(currencyId, amount), amount < 0 ? std::optional(red) : std::nullopt);
    }

    // The Gregorian day over its Solar Hijri day, both read left to right at the start edge.
    pdf::Cell dateCell(const QDateTime& date) const
    {
        return pdf::column({figure(shortDate(date)), figure(solarHijriText(date), dateGrey, 7)});
    }

    pdf::Node description(const QString& label, const QColor* colour, const QStringList& details) const
    {
        std::vector<pdf::Node> lines{plain(label, colour ? std::optional(*colour) : std::nullopt, kText, true)};
        for (const QString& line : details) {
            lines.push_back(pdf::space(1.5));
            lines.push_back(plain(line, grey, 7.5));
        }
        return lines.size() == 1 ? lines.front() : pdf::column(std::move(lines));
    }

    void itemLines(const std::vector<LedgerItemLine>& items, const QString& currencyId, QStringList& out) const
    {
        for (const LedgerItemLine& item : items)
            out << item.name + QStringLiteral("  —  ") + qtyWithUnit(item.unit, item.qty) + QStringLiteral(" × ")
                    + money(currencyId, item.price) + QStringLiteral(" = ") + money(currencyId, item.total);
    }

    QStringList entryDetails(const CurrencyLedgerEntry& entry, const LedgerDetailBundle& bundle) const
    {
        QStringList out;
        if (!m_detailed || !entry.referenceId)
            return out;
        const QString& id = *entry.referenceId;
        if (const std::vector<LedgerItemLine>* items = bundle.itemsFor(id))
            itemLines(*items, entry.currencyId, out);
        const auto journal = bundle.journalLines.constFind(id);
        if (journal != bundle.journalLines.cend()) {
            for (const LedgerJournalLine& line : *journal) {
                // The side and the postings' words in the print's language, the typed names as typed.
                QString text = account_names::systemName(line.account, m_trKey) + QStringLiteral(": ")
                    + (line.debit > 0 ? m_tr(QStringLiteral("dr"), QStringLiteral("Dr")) + u' ' + money(entry.currencyId, line.debit)
                                      : m_tr(QStringLiteral("cr"), QStringLiteral("Cr")) + u' ' + money(entry.currencyId, line.credit));
                if (line.description && !line.description->isEmpty())
                    text += QStringLiteral(" — ") + account_names::journalDescription(*line.description, m_trKey);
                out << text;
            }
        }
        const auto expense = bundle.expenseDetails.constFind(id);
        if (expense != bundle.expenseDetails.cend()) {
            QStringList parts{m_tr(QStringLiteral("category"), QStringLiteral("Category")) + QStringLiteral(": ")
                              + expense->category};
            const auto add = [&](const QString& key, const QString& english, const std::optional<QString>& value) {
                if (value && !value->isEmpty())
                    parts << m_tr(key, english) + QStringLiteral(": ") + *value;
            };
            add(QStringLiteral("reference"), QStringLiteral("Reference"), expense->referenceNo);
            add(QStringLiteral("employee"), QStringLiteral("Employee"), expense->employee);
            add(QStringLiteral("notes"), QStringLiteral("Notes"), expense->notes);
            out << parts.join(dot);
        }
        return out;
    }

    void addEntry(const CurrencyLedgerEntry& entry, double runningBalance, const LedgerStatementPage& page)
    {
        QString label;
        const auto number = entry.referenceId ? page.saleNumbers.constFind(*entry.referenceId) : page.saleNumbers.cend();
        if (number != page.saleNumbers.cend()) {
            label = entry.referenceType == QLatin1String("sale_additional_service")
                ? m_tr(QStringLiteral("additionalServices"), QStringLiteral("Additional Services"))
                : m_tr(QStringLiteral("sales"), QStringLiteral("Sale"));
            label += QStringLiteral(" • ") + *number;
        } else {
            label = ledgerDescriptionLabel(m_trKey, entry.description, entry.referenceType);
        }
        label += QStringLiteral(" (") + code(entry.currencyId) + QLatin1Char(')');
        const bool sale = entry.referenceType == QLatin1String("sales_invoice")
            || entry.referenceType == QLatin1String("sale_additional_service");
        const bool linked = sale && entry.referenceId.has_value();

        const QString amount = money(entry.currencyId, entry.amount);
        const bool credit = entry.direction == QLatin1String("credit");
        addRow({dateCell(entry.entryDate), description(label, linked ? &teal : nullptr, entryDetails(entry, page.bundle)),
                plain(ledgerModuleLabelFor(m_trKey, entry.referenceType)), credit ? plain(dash) : figure(amount, red),
                credit ? figure(amount, green) : plain(dash), balanceCell(entry.currencyId, runningBalance)});
    }

    void addInvoice(const LedgerInfoInvoice& invoice, const LedgerDetailBundle& bundle)
    {
        const bool sale = invoice.referenceType == QLatin1String("sales_invoice");
        const QString label = (sale ? m_tr(QStringLiteral("sales"), QStringLiteral("Sale"))
                                    : m_tr(QStringLiteral("purchases"), QStringLiteral("Purchase")))
            + QStringLiteral(" • ") + invoice.invoiceNumber + QStringLiteral(" (")
            + m_tr(QStringLiteral("paid"), QStringLiteral("Paid")) + QStringLiteral(") (") + code(invoice.currencyId)
            + QLatin1Char(')');
        const QString currencyId = invoice.currencyId.value_or(QString());
        QStringList details;
        if (m_detailed) {
            const auto& items = sale ? bundle.saleItems : bundle.purchaseItems;
            const auto found = items.constFind(invoice.invoiceId);
            if (found != items.cend())
                itemLines(*found, currencyId, details);
        }
        addRow({dateCell(invoice.date), description(label, &teal, details),
                plain(ledgerModuleLabelFor(m_trKey, invoice.referenceType)), figure(money(currencyId, invoice.total), grey),
                plain(dash), plain(dash)});
    }

    bool m_detailed;
    bool m_showDecimals;
    const Lookup& m_tr;
    LedgerTranslate m_trKey;
    QHash<QString, Currency> m_currencies;
    bool m_rtl;
    QList<pdf::TableRow> m_rows;
    std::optional<QDateTime> m_first;
    std::optional<QDateTime> m_last;
};

} // namespace

AccountStatementData readAccountStatement(AppDatabase& db, const QString& tenantId, bool detailed,
                                          const AccountStatementRequest& request, int pageSize)
{
    AccountStatementData data;
    data.query = request.statement;
    data.query.tenantId = tenantId;
    data.query.detailed = detailed;
    const LedgerStatementQuery& query = data.query;
    const LedgerAccountRef& party = query.account;

    data.account = db.accounts().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {party.accountId, tenantId}});
    for (Currency& currency : db.currencies().select())
        data.currencies.insert(currency.id, std::move(currency));

    const LedgerStatementSource source(query, pageSize);
    const LedgerStatementAggregates sums = source.aggregates(db);
    data.broughtForward = sums.broughtForward;

    // The party's balances in every currency: at the end of a year looked back at, else today's.
    if (query.closingEnd) {
        for (const auto& pair : sums.closing) {
            if (pair.second != 0.0)
                data.closing.push_back(pair);
        }
    } else {
        for (const CurrencyRunningBalance& row : loadRunningBalances(db, party.accountId, party.accountType, tenantId)) {
            if (row.balance != 0.0)
                data.closing.emplace_back(row.currencyId, row.balance);
        }
    }
    // A page at a time from the first row; each page's balances carry on into the next.
    data.pages.push_back(source.oldestPage(db));
    while (data.pages.back().hasNewer && !data.pages.back().rows.empty()) {
        LedgerStatementPage newer = source.newerPage(db, data.pages.back());
        data.pages.push_back(std::move(newer));
    }
    data.settings = loadPrintSettings(db);
    return data;
}

QByteArray layoutLedgerPdf(const AccountStatementData& data, const PageFormat& format, const StatementLookup& tr, bool rtl,
                           bool showDecimals, const AccountStatementRequest& request, const pdf::Theme& theme, const QDateTime& now)
{
    const LedgerStatementQuery& query = data.query;
    const bool detailed = query.detailed;
    const std::optional<Account>& account = data.account;
    const QHash<QString, Currency>& currencies = data.currencies;

    StatementPrint print(detailed, showDecimals, tr, currencies, rtl);
    print.startTable();
    std::vector<std::pair<QString, double>> broughtForward = data.broughtForward;
    std::stable_sort(broughtForward.begin(), broughtForward.end(),
                     [&](const auto& a, const auto& b) { return print.code(a.first) < print.code(b.first); });
    for (const auto& [currencyId, amount] : broughtForward) {
        if (!query.currencyId || *query.currencyId == currencyId)
            print.addBroughtForward(currencyId, amount);
    }
    for (const LedgerStatementPage& page : data.pages)
        print.addPage(page);

    // Party block.
    // The system's own cash account shows its standard name in the print's language.
    const account_names::Translate byKey = [&tr](const QString& key) { return tr(key, key); };
    std::vector<pdf::Node> partyLines{plain(account ? account_names::partyAccount(account->name, account->isSystem, byKey) : dash, {}, 12, true)};
    if (account) {
        QStringList contacts;
        for (const std::optional<QString>& value : {account->phone, account->email}) {
            if (value && !value->isEmpty())
                contacts << *value;
        }
        if (!contacts.isEmpty())
            partyLines.push_back(plain(contacts.join(dot), grey));
    }
    std::vector<pdf::Node> balanceLines;
    for (const auto& [currencyId, balance] : data.closing)
        balanceLines.push_back(plain(tr(QStringLiteral("balance"), QStringLiteral("Balance")) + QStringLiteral(": ")
                                         + print.money(currencyId, balance),
                                     balance < 0 ? std::optional(red) : std::nullopt, 9.5, true, pdf::Align::End));
    std::vector<pdf::Item> partyRow{pdf::expanded(pdf::column(std::move(partyLines)))};
    if (!balanceLines.empty())
        partyRow.emplace_back(pdf::column(std::move(balanceLines)));

    // Period row: the dates always read left to right, whatever the language.
    const auto periodEnd = [](const std::optional<QDate>& card, const std::optional<QDateTime>& row) {
        if (card)
            return card->toString(QStringLiteral("dd/MM/yyyy"));
        return row ? shortDate(*row) : dash;
    };
    const QString dates
        = periodEnd(request.fromDate, print.firstDate()) + QStringLiteral("  –  ") + periodEnd(request.toDate, print.lastDate());
    QStringList meta;
    if (query.currencyId) {
        const auto found = currencies.constFind(*query.currencyId);
        meta << (found == currencies.cend() ? QString() : found->code);
    }
    meta << (detailed ? tr(QStringLiteral("detailedLedger"), QStringLiteral("Detailed Ledger"))
                      : tr(QStringLiteral("summary"), QStringLiteral("Summary")));
    std::vector<pdf::Item> periodRow{plain(tr(QStringLiteral("period"), QStringLiteral("Period")) + QStringLiteral(":  "), grey),
                                     plain(dates, grey),
                                     plain(QStringLiteral("   ·   ") + meta.join(QStringLiteral("   ·   ")), grey)};

    const QString generated = generatedOnLine(tr(QStringLiteral("generatedOn"), QStringLiteral("Generated on")), now, rtl);
    std::vector<pdf::Node> content{
        letterheadTitleRow(data.settings, tr(QStringLiteral("businessName"), QStringLiteral("Business Name")),
                           tr(QStringLiteral("accountStatement"), QStringLiteral("Account Statement")), generated),
        pdf::space(10),
        pdf::box({}, {.fill = ruleGrey, .height = 0.5}),
        pdf::space(4),
        pdf::row(std::move(partyRow)),
        pdf::space(4),
        pdf::row(std::move(periodRow), {.cross = pdf::Cross::Center}),
        pdf::space(8)};
    if (print.hasRows()) {
        // Every column as wide as its content in the print font allows; the room left goes
        // mostly to the description, the widest.
        const pdf::ColumnWidths widths{{0, pdf::ColumnWidth::fitted()}, {1, pdf::ColumnWidth::fitted()},
                                       {2, pdf::ColumnWidth::fitted()}, {3, pdf::ColumnWidth::fitted()},
                                       {4, pdf::ColumnWidth::fitted()}, {5, pdf::ColumnWidth::fitted()}};
        // The header row opens every page the table continues on.
        content.push_back(pdf::table(print.takeRows(),
                                     {.widths = rtlColumnWidths(widths, 6, rtl),
                                      .borders = pdf::TableBorders::all({0.5, ruleGrey}),
                                      .cellPadding = pdf::Sides::symmetric(5, 4),
                                      .headerRows = 1}));
    } else {
        content.push_back(
            plain(tr(QStringLiteral("noTransactionsInPeriod"), QStringLiteral("No transactions in this period")), grey, 9));
    }

    PageFormat page = format;
    page.marginTop = page.marginBottom = page.marginLeft = page.marginRight = kMargin;
    pdf::Document document(theme, rtl ? Qt::RightToLeft : Qt::LeftToRight);
    document.addFlow(page, std::move(content));
    return document.save();
}

LedgerPdfLayout ledgerPdfLayout(const PageFormat& format, const QString& languageCode, bool showDecimals,
                                const AccountStatementRequest& request, const InvoicePrintRef& ref,
                                const AccountStatementPdfOptions& options)
{
    StatementLookup tr = invoice_print::lookupFor(ref, languageCode);
    const bool rtl = invoice_print::printIsRtl(ref, languageCode);
    pdf::Theme theme = PdfFonts::theme();
    const QDateTime now = options.clock ? options.clock() : QDateTime::currentDateTime();
    return [format, tr = std::move(tr), rtl, showDecimals, request, theme = std::move(theme), now](const AccountStatementData& data) {
        return layoutLedgerPdf(data, format, tr, rtl, showDecimals, request, theme, now);
    };
}

QByteArray buildLedgerPdf(const PageFormat& format, const QString& languageCode, bool detailed, bool showDecimals,
                          const AccountStatementRequest& request, const InvoicePrintRef& ref,
                          const AccountStatementPdfOptions& options)
{
    const LedgerPdfLayout layout = ledgerPdfLayout(format, languageCode, showDecimals, request, ref, options);
    return layout(readAccountStatement(ref.database(), ref.tenantId, detailed, request, options.pageSize));
}
