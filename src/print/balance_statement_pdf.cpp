/*
 * Prints what one party owes or is owed, with a table row for each currency balance. The balances,
 * currencies and settings are read first, then the page is built from top to bottom: letterhead,
 * party box, table or a sentence in its place, and disclaimer. Amounts are printed without a sign,
 * so the status column alone tells the direction of a debt, and it depends on both the balance's
 * sign and the party's entity type. The file name helper stands apart and only derives a name from
 * the account name.
 */
#include "print/balance_statement_pdf.h"

#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_ledger.h"
#include "print/invoice_layout.h"
#include "print/letterhead.h"
#include "print/pdf_fonts.h"
#include "print/print_settings.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

using invoice_print::Lookup;

const QColor grey(0x61, 0x61, 0x61);
const QColor teal(0x00, 0x79, 0x6B);
const QColor red(0xD3, 0x2F, 0x2F);
const QColor green(0x38, 0x8E, 0x3C);
const QColor ruleGrey(0xBD, 0xBD, 0xBD);
const QColor lineGrey(0xE0, 0xE0, 0xE0);
const QColor disclaimerGrey(0x75, 0x75, 0x75);
const QColor oddRow(0xFA, 0xFA, 0xFA);
constexpr double kMargin = 28;

pdf::Node plain(const QString& text, double size, bool bold = false, std::optional<QColor> color = std::nullopt)
{
    return pdf::text(text, {.size = size, .bold = bold, .color = color});
}

// A line is drawn as a box without content, filled with the colour and 0.5 high.
pdf::Node rule(const QColor& color)
{
    return pdf::box({}, {.fill = color, .height = 0.5});
}

// The symbol then the digits, read in that order in either direction.
QString moneyText(const QString& symbol, const QString& digits, bool rtl)
{
    // For the symbol "؋" and the digits "1,250" the text becomes the sign, an invisible
    // left-to-right mark, then the digits. "$" has no right-to-left character, so nothing is put
    // between. An empty symbol leaves just the digits.
    QString text = symbol;
    // A mark after an Afghani sign keeps the digits from running in its direction.
    if (std::any_of(text.cbegin(), text.cend(),
                    [](QChar c) { return c.direction() == QChar::DirR || c.direction() == QChar::DirAL; }))
        text += QChar(0x200E);
    return leftToRightRun(text + digits, rtl);
}

// The name and the type badge share the first line and the contact details follow below it. The
// latin flag says whether a value must keep its left-to-right order.
pdf::Node partyBox(const BalanceStatementParty& party, const Lookup& tr, bool rtl)
{
    const pdf::Node badge = pdf::box(plain(party.typeLabel, 8, true, QColor(0x00, 0x69, 0x5C)),
                                     {.fill = QColor(0xB2, 0xDF, 0xDB), .radius = 3, .padding = pdf::Sides::symmetric(6, 2)});
    std::vector<pdf::Node> lines{pdf::row({pdf::Item(plain(party.name, 13, true)), pdf::Item(pdf::space(0, 8)), pdf::Item(badge)},
                                          {.cross = pdf::Cross::Center}),
                                 pdf::space(4)};
    // A phone or an e-mail keeps its own order in a right-to-left print; an address may be Dari.
    const auto add = [&](const QString& key, const QString& english, const std::optional<QString>& value, bool latin) {
        // A value that is absent and one that is empty are treated alike: the whole line is left
        // out, label included, so the box shrinks to what is known.
        if (value && !value->isEmpty())
            lines.push_back(plain(tr(key, english) + QStringLiteral(": ") + (latin ? leftToRightRun(*value, rtl) : *value), 9.5));
    };
    add(QStringLiteral("phone"), QStringLiteral("Phone"), party.phone, true);
    add(QStringLiteral("email"), QStringLiteral("Email"), party.email, true);
    add(QStringLiteral("address"), QStringLiteral("Address"), party.address, false);
    return pdf::box(pdf::column(std::move(lines), {.cross = pdf::Cross::Start}),
                    {.fill = QColor(0xF5, 0xF5, 0xF5), .radius = 4, .padding = pdf::Sides::all(10)});
}

} // namespace

QString balanceStatementFileName(const QString& accountName)
{
    // Every character other than an ASCII letter, a digit, an underscore or a hyphen becomes one
    // underscore, spaces included: "Ali & Sons" gives "Ali___Sons_balance.pdf". A name written
    // wholly in Arabic script turns into underscores only.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    return QString(accountName).replace(unsafe, QStringLiteral("_")) + QStringLiteral("_balance.pdf");
}

QByteArray buildBalancePdf(const BalanceStatementParty& party, const PageFormat& format, const QString& languageCode,
                           const InvoicePrintRef& ref, const BalanceStatementPdfOptions& options)
{
    AppDatabase& db = ref.database();
    const std::vector<CurrencyRunningBalance> balances = loadRunningBalances(db, party.accountId, party.entityType, ref.tenantId);
    QHash<QString, Currency> currencies;
    // Keyed by id because a running balance names its currency by id, while the table prints the
    // code and the symbol.
    for (const Currency& currency : db.currencies().select(Query{}))
        currencies.insert(currency.id, currency);
    const PrintSettings settings = loadPrintSettings(db);
    // Decimals are dropped only when the setting is exactly "false"; any other text shows them.
    const bool showDecimals = settings.value(QStringLiteral("invoice_show_decimals")) != QStringLiteral("false");
    const Lookup tr = invoice_print::lookupFor(ref, languageCode);
    const bool rtl = invoice_print::printIsRtl(ref, languageCode);
    // Tells which sign means the party owes us: a positive balance where this is true, a negative
    // one where it is false.
    const bool debitNormal = !isCreditNormalLedgerEntity(party.entityType);

    // Read once, and a caller that sets the clock gets a fixed time in the print.
    const QDateTime now = options.clock ? options.clock() : QDateTime::currentDateTime();
    std::vector<pdf::Node> content{
        letterheadTitleRow(settings, tr(QStringLiteral("businessName"), QStringLiteral("Business Name")),
                           tr(QStringLiteral("balanceStatement"), QStringLiteral("Balance Statement")),
                           generatedOnLine(tr(QStringLiteral("generatedOn"), QStringLiteral("Generated on")), now, rtl)),
        pdf::space(10),
        rule(ruleGrey),
        pdf::space(10),
        partyBox(party, tr, rtl),
        pdf::space(16),
    };
    // This is about having no balances at all. A currency whose balance is zero still gets its
    // row, marked as settled.
    if (balances.empty()) {
        content.push_back(plain(tr(QStringLiteral("noBalanceRecorded"), QStringLiteral("No currency balances recorded.")), 10.5));
    } else {
        const QColor white(0xFF, 0xFF, 0xFF);
        const auto head
            = [&](const QString& key, const QString& english) { return pdf::Cell(plain(tr(key, english), 9.5, true, white)); };
        QList<pdf::TableRow> rows{{rtlCells(QList<pdf::Cell>{head(QStringLiteral("currency"), QStringLiteral("Currency")),
                                                             head(QStringLiteral("balance"), QStringLiteral("Balance")),
                                                             head(QStringLiteral("status"), QStringLiteral("Status"))},
                                            rtl),
                                   teal}};
        // Counts from 0, so the first currency row is white, the second tinted, and so on in turn.
        int position = 0;
        for (const CurrencyRunningBalance& balance : balances) {
            const auto currency = currencies.constFind(balance.currencyId);
            const bool known = currency != currencies.cend();
            // With debitNormal true, 120 gives true == true and reads "Owes us", while -120 gives
            // false == true and reads "We owe". With debitNormal false the two swap. Zero is
            // tested first, since the comparison would otherwise put it on one of the two sides.
            const double b = balance.balance;
            // Only exactly 0 is settled; the sign says who owes whom.
            pdf::Node status = b == 0.0    ? plain(tr(QStringLiteral("settled"), QStringLiteral("Settled")), 9.5, true, grey)
                : (b > 0.0) == debitNormal ? plain(tr(QStringLiteral("theyOwe"), QStringLiteral("Owes us")), 9.5, true, red)
                                           : plain(tr(QStringLiteral("weOwe"), QStringLiteral("We owe")), 9.5, true, green);
            // The amount loses its sign here, so -120 prints as 120 and the status beside it
            // carries the direction. A balance whose currency id is not found keeps its row, with
            // "?" for the code and no symbol.
            rows.append({rtlCells(QList<pdf::Cell>{plain(known ? currency->code : QStringLiteral("?"), 10),
                                                   plain(moneyText(known ? currency->symbol : QString(),
                                                                   formatMoneyValue(showDecimals, std::abs(b)), rtl),
                                                         10, true),
                                                   status},
                                  rtl),
                         position++ % 2 == 0 ? white : oddRow});
        }
        // The widths add up to 7 parts: the currency takes 2 of them, about 29 percent, and the
        // balance and status 2.5 each. The count of 3 passed with them below must match the cells
        // in each row.
        const pdf::ColumnWidths widths{
            {0, pdf::ColumnWidth::flex(2)}, {1, pdf::ColumnWidth::flex(2.5)}, {2, pdf::ColumnWidth::flex(2.5)}};
        content.push_back(pdf::table(std::move(rows),
                                     {.widths = rtlColumnWidths(widths, 3, rtl),
                                      .borders = {.bottom = {0.5, ruleGrey}, .horizontal = {0.5, lineGrey}},
                                      .cellPadding = pdf::Sides::symmetric(8, 7),
                                      .headerRows = 1}));
    }
    // Added after both branches, so the disclaimer also closes a statement without balances.
    content.push_back(pdf::space(24));
    content.push_back(rule(lineGrey));
    content.push_back(pdf::space(6));
    content.push_back(plain(tr(QStringLiteral("statementDisclaimer"),
                               QStringLiteral("This is a system-generated statement and does not require a signature.")),
                            8, false, disclaimerGrey));

    // Works on a copy of the caller's format, whose four margins give way to the print's own.
    PageFormat page = format;
    page.marginTop = page.marginBottom = page.marginLeft = page.marginRight = kMargin;
    pdf::Document document(PdfFonts::theme(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // The whole statement goes in as one column on one added page, unlike the accounts list, which
    // is added as a flow.
    document.addPage(page, pdf::column(std::move(content)));
    return document.save();
}
