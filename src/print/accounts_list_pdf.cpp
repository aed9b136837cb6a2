/*
 * Turns the filtered and sorted account rows it is given into a PDF list, and neither filters nor
 * sorts them itself. The caption and the table go through the same type-label lookup, so an
 * account type reads the same in both. Text, direction, caption and rows are prepared first, then
 * stacked under the letterhead and handed to the document, whose saved bytes are returned. The
 * direction worked out once at the start governs the cell order, the column widths and the
 * document alike.
 */
#include "print/accounts_list_pdf.h"

#include "print/invoice_layout.h"
#include "print/letterhead.h"
#include "print/pdf_fonts.h"
#include "print/print_settings.h"

namespace {

using invoice_print::Lookup;

const QColor grey(0x61, 0x61, 0x61);
const QColor ruleGrey(0xBD, 0xBD, 0xBD);
const QColor red(0xD3, 0x2F, 0x2F);
constexpr double kMargin = 28;

pdf::Node plain(const QString& text, double size, bool bold = false, std::optional<QColor> color = std::nullopt,
                pdf::Align align = pdf::Align::Start)
{
    return pdf::text(text, {.size = size, .bold = bold, .color = color, .align = align});
}

} // namespace

QString accountsPdfTypeLabel(const std::function<QString(const QString& key, const QString& english)>& tr, const QString& type)
{
    // Built on the first call and kept. Each type maps to a translation key and its English text,
    // and the key can differ from the type: bank is looked up as banksLabel.
    static const QHash<QString, std::pair<QString, QString>> labels{
        {QStringLiteral("cash"), {QStringLiteral("cash"), QStringLiteral("Cash")}},
        {QStringLiteral("bank"), {QStringLiteral("banksLabel"), QStringLiteral("Bank")}},
        {QStringLiteral("customer"), {QStringLiteral("customers"), QStringLiteral("Customer")}},
        {QStringLiteral("vendor"), {QStringLiteral("vendors"), QStringLiteral("Vendor")}},
        {QStringLiteral("loan"), {QStringLiteral("loans"), QStringLiteral("Loan")}},
        {QStringLiteral("shareholder"), {QStringLiteral("shareholders"), QStringLiteral("Shareholder")}},
        {QStringLiteral("other_income"), {QStringLiteral("otherIncome"), QStringLiteral("Other Income")}},
    };
    const auto found = labels.constFind(type);
    // A type without an entry comes back as it was stored and is not translated, so a new account
    // type prints its raw value until it is added above.
    return found == labels.cend() ? type : tr(found->first, found->second);
}

QByteArray buildAccountsPdf(const PageFormat& format, const QString& languageCode, const AccountsPdfInput& input,
                            const InvoicePrintRef& ref)
{
    AppDatabase& db = ref.database();
    const Lookup tr = invoice_print::lookupFor(ref, languageCode);
    const bool rtl = invoice_print::printIsRtl(ref, languageCode);

    // This only words the order for the caption. Any value other than the two name choices, the
    // default "type" included, reads as type then name, so the caller must pass the choice its
    // rows were really sorted by.
    const QString sortCaption = input.sortChoice == QLatin1String("name_asc")
        ? tr(QStringLiteral("sortNameAsc"), QStringLiteral("Name (A–Z)"))
        : input.sortChoice == QLatin1String("name_desc")
        ? tr(QStringLiteral("sortNameDesc"), QStringLiteral("Name (Z–A)"))
        : tr(QStringLiteral("sortTypeThenName"), QStringLiteral("Type, then name"));
    // "all" is caught here because the label table has no entry for it and would hand the raw word
    // back.
    const QString filterCaption = input.typeChoice == QLatin1String("all")
        ? tr(QStringLiteral("filterAllAccounts"), QStringLiteral("All"))
        : accountsPdfTypeLabel(tr, input.typeChoice);
    const QString dot = QStringLiteral("   ·   ");
    // The total counts the rows handed in, so with a filter on it is the filtered number: 12
    // customers out of 40 accounts print as 12.
    const QString caption = tr(QStringLiteral("filterAllAccounts"), QStringLiteral("Account")) + QStringLiteral(": ")
        + filterCaption + dot + tr(QStringLiteral("sortByHint"), QStringLiteral("Sort")) + QStringLiteral(": ") + sortCaption
        + dot + tr(QStringLiteral("totalAccounts"), QStringLiteral("Total accounts")) + QStringLiteral(": ")
        + QString::number(input.rows.size());

    QList<pdf::TableRow> rows;
    const auto headerCell
        = [&](const QString& key, const QString& english) { return pdf::Cell(plain(tr(key, english), 8.5, true)); };
    // Cells are listed in left-to-right order here and in the body rows. A column added or moved
    // has to change in the header, the body rows, the widths and the column count of 5 together.
    rows.append({rtlCells(QList<pdf::Cell>{headerCell(QStringLiteral("#"), QStringLiteral("#")),
                                           headerCell(QStringLiteral("name"), QStringLiteral("Name")),
                                           headerCell(QStringLiteral("filterAllAccounts"), QStringLiteral("Account")),
                                           headerCell(QStringLiteral("phone"), QStringLiteral("Phone")),
                                           headerCell(QStringLiteral("balance"), QStringLiteral("Balance"))},
                          rtl),
                 QColor(0xEE, 0xEE, 0xEE)});
    // Raised before it is printed, so numbering starts at 1 and follows the order of the rows
    // handed in.
    int position = 0;
    for (const AccountsPdfRow& row : input.rows) {
        std::vector<pdf::Node> lines;
        // Each balance gets its own line in the one cell, so an account with three balances makes
        // a row three lines high. The colour comes from the flag alone; the text is printed as it
        // arrives.
        for (const AccountsPdfBalance& balance : row.balances)
            lines.push_back(plain(balance.text, 9, false, balance.negative ? std::optional(red) : std::nullopt, pdf::Align::End));
        if (lines.empty())
            lines.push_back(plain(QStringLiteral("—"), 9, false, std::nullopt, pdf::Align::End));
        rows.append({rtlCells(QList<pdf::Cell>{plain(QString::number(++position), 9), plain(row.name, 9),
                                               plain(accountsPdfTypeLabel(tr, row.type), 9), plain(row.phone, 9),
                                               pdf::column(std::move(lines))},
                              rtl),
                     std::nullopt});
    }
    // The number column keeps 30 whatever the page width. The rest is shared in 8.6 parts, of
    // which the name takes 3, about 35 percent.
    const pdf::ColumnWidths widths{{0, pdf::ColumnWidth::fixed(30)},
                                   {1, pdf::ColumnWidth::flex(3)},
                                   {2, pdf::ColumnWidth::flex(1.6)},
                                   {3, pdf::ColumnWidth::flex(1.8)},
                                   {4, pdf::ColumnWidth::flex(2.2)}};

    const QDateTime now = input.clock ? input.clock() : QDateTime::currentDateTime();
    const QString generated = generatedOnLine(tr(QStringLiteral("generatedOn"), QStringLiteral("Generated on")), now, rtl);
    std::vector<pdf::Node> content{
        letterheadTitleRow(loadPrintSettings(db), tr(QStringLiteral("businessName"), QStringLiteral("Business Name")),
                           tr(QStringLiteral("accountsListReport"), QStringLiteral("Accounts List")), generated),
        pdf::space(8),
        pdf::box({}, {.fill = ruleGrey, .height = 0.5}),
        pdf::space(4),
        plain(caption, 9, false, grey),
        pdf::space(8),
        // The header row is printed once, where the table starts.
        pdf::table(std::move(rows),
                   {.widths = rtlColumnWidths(widths, 5, rtl),
                    .borders = pdf::TableBorders::all({0.5, ruleGrey}),
                    .cellPadding = pdf::Sides::symmetric(6, 4),
                    .headerRows = 0}),
    };
    // The caller's format is copied, since it is const, and its own margins are replaced on all
    // four sides; only the rest of it, such as the paper size, is kept.
    PageFormat page = format;
    page.marginTop = page.marginBottom = page.marginLeft = page.marginRight = kMargin;
    pdf::Document document(PdfFonts::theme(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // Added as a flow because the number of rows has no upper limit here. The content is moved in
    // and must not be used afterwards.
    document.addFlow(page, std::move(content));
    return document.save();
}
