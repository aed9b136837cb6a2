/*
 * Makes the printable voucher of a depot stock movement in two steps. depotInVoucher or
 * depotOutVoucher first reduces the stock row and the names found for it to a DepotVoucher that
 * holds label keys with English fallbacks. buildDepotVoucherPdf then looks the labels up in the
 * print language and lays the voucher out as a full page or as a roll, depending on the page
 * format. The layouts do not ask which kind of movement they print: the rows and the presence of
 * totalAmount tell them what to show.
 */
#include "print/depot_voucher_pdf.h"

#include "base/depot_money.h"
#include "base/money.h"
#include "base/solar_hijri.h"
#include "domain/reports/report_format.h"
#include "platform/business_files/safe_file_name.h"
#include "print/journal_voucher_pdf.h"
#include "print/pdf_fonts.h"
#include "print/thermal_print.h"

namespace {

const QColor kDepotVoucherGrey(0xBD, 0xBD, 0xBD);
const QColor kDepotVoucherLabelFill(0xEE, 0xEE, 0xEE);
const QColor kDepotVoucherMuted(0x61, 0x61, 0x61);

QString depotVoucherFile(const QString& stem)
{
    const QString safe = sanitizedFileName(stem);
    return (safe.isEmpty() ? QStringLiteral("depot") : safe) + QStringLiteral(".pdf");
}

// The band is 16 high whatever the thickness, so a thinner rule does not shift what follows: 1
// leaves 7.5 above and below, 0.8 leaves 7.6. A thickness over 16 would make the spaces negative.
pdf::Node depotVoucherRule(double thickness = 1)
{
    using namespace pdf;
    const double band = 16;
    return column({space((band - thickness) / 2), box(nullptr, {.fill = kDepotVoucherGrey, .height = thickness}),
                   space((band - thickness) / 2)});
}

} // namespace

double depotStockInTotal(double qty, double cost)
{
    return roundMoney(qty * cost);
}

DepotVoucher depotInVoucher(const DepotStockIn& stockIn, const QString& accountName, const QString& itemName,
                            const QString& currencyCode)
{
    // One rounded total feeds both the Total row and the amount in words, so the figure and the
    // words start from the same number: 3 at 1.333 is 3.999 and is kept as 4.00.
    const double total = depotStockInTotal(stockIn.qty, stockIn.cost);
    DepotVoucher voucher;
    voucher.titleKey = QStringLiteral("depotIn");
    voucher.titleEnglish = QStringLiteral("Item Stock In");
    voucher.number = stockIn.billNo;
    voucher.date = stockIn.entryDate;
    // The list order is the print order in both layouts. Labels stay as key and English text
    // because the print language is not known until the PDF is built.
    voucher.rows = {{QStringLiteral("item"), QStringLiteral("Item"), itemName},
                    {QStringLiteral("account"), QStringLiteral("Account"), accountName},
                    {QStringLiteral("currency"), QStringLiteral("Currency"), currencyCode},
                    {QStringLiteral("unit"), QStringLiteral("Unit"), stockIn.unit},
                    {QStringLiteral("quantity"), QStringLiteral("Quantity"), depotQty(stockIn.qty)},
                    {QStringLiteral("cost"), QStringLiteral("Cost"), voucherMoney(stockIn.cost)},
                    {QStringLiteral("total"), QStringLiteral("Total"), voucherMoney(total)}};
    voucher.narration = stockIn.details.value_or(QString());
    voucher.totalAmount = total;
    voucher.currencyCode = currencyCode;
    voucher.fileName = depotVoucherFile(QStringLiteral("depot-in-") + stockIn.billNo);
    voucher.previewTitle = itemName + QStringLiteral(" · ") + stockIn.billNo;
    voucher.shareText = itemName + u' ' + stockIn.billNo;
    return voucher;
}

// A stock-out voucher carries no price: totalAmount stays unset and currencyCode empty, which
// makes both layouts leave out the amount in words.
DepotVoucher depotOutVoucher(const DepotStockOut& stockOut, const QString& expenseTypeName, const QString& itemName)
{
    // The first eight characters of the id serve as the voucher number; a shorter id is taken
    // whole. The paper shows them in upper case while the file name starts from them as they are,
    // so 3fa9c27e prints as 3FA9C27E under depot-out-3fa9c27e.
    const QString shortId = stockOut.id.left(8);
    DepotVoucher voucher;
    voucher.titleKey = QStringLiteral("depotOut");
    voucher.titleEnglish = QStringLiteral("Item Stock Out");
    voucher.number = shortId.toUpper();
    voucher.date = stockOut.entryDate;
    voucher.rows = {{QStringLiteral("item"), QStringLiteral("Item"), itemName},
                    {QStringLiteral("quantity"), QStringLiteral("Out Quantity"), depotQty(stockOut.qty)},
                    {QStringLiteral("expenseType"), QStringLiteral("Expense Type"), expenseTypeName}};
    voucher.narration = stockOut.details.value_or(QString());
    voucher.fileName = depotVoucherFile(QStringLiteral("depot-out-") + shortId);
    voucher.previewTitle = itemName;
    voucher.shareText = itemName;
    return voucher;
}

QString depotPrintText(const QHash<QString, QString>& texts, const QString& key, const QString& english)
{
    const auto found = texts.constFind(key);
    return found == texts.constEnd() ? english : *found;
}

QByteArray buildDepotVoucherPdf(const DepotVoucher& voucher, const PrintLetterhead& letterhead,
                                const QHash<QString, QString>& texts, const QString& languageCode, const PageFormat& format)
{
    return buildDepotVoucherPdf(voucher, letterhead, texts, languageCode, format, PdfFonts::theme());
}

// The texts both layouts share are worked out first. The full page then returns from inside its
// own branch, and the code after that branch is the roll, so a new line on the voucher has to be
// added in both places.
QByteArray buildDepotVoucherPdf(const DepotVoucher& voucher, const PrintLetterhead& letterhead,
                                const QHash<QString, QString>& texts, const QString& languageCode, const PageFormat& format,
                                pdf::Theme theme)
{
    using namespace pdf;
    const bool rtl = isRtlPrintLanguage(languageCode);
    const auto tr = [&](const char* key, const char* english) {
        return depotPrintText(texts, QString::fromLatin1(key), QString::fromUtf8(english));
    };
    const QString title = depotPrintText(texts, voucher.titleKey, voucher.titleEnglish);
    const QString hijri = voucherHijriStr(voucher.date.date(), rtl);
    // Trimming only decides whether there is anything to print: a narration of spaces alone
    // becomes "-", while a real one keeps its own spacing and line breaks.
    const QString narration = voucher.narration.trimmed().isEmpty() ? QStringLiteral("-") : voucher.narration;
    const QString wordsLabel = tr("amount", "Amount") + QStringLiteral(" (") + tr("amountInWords", "in words") + u')';
    // The optional is read only when it is set; without a total the words stay empty and are not
    // used further down.
    const QString words
        = voucher.totalAmount ? voucherAmountInWords(*voucher.totalAmount, voucher.currencyCode, rtl) : QString();

    // The theme is moved into the document here and must not be used after this line.
    pdf::Document document(std::move(theme), rtl ? Qt::RightToLeft : Qt::LeftToRight);

    // The test is the one from the journal voucher, so both kinds of voucher switch between page
    // and roll at the same format.
    if (!journalVoucherIsRoll(format)) {
        const auto pair = [](const QString& name, const QString& value, bool boldValue = false) {
            return row({Item(text(name, {9.5, true, std::nullopt, Align::Start, false})),
                        Item(text(value, {9.5, boldValue, std::nullopt, Align::Start, false}))},
                       {.spacing = 8});
        };
        // The stretching empty item takes up the rest of the row, which keeps the label and its
        // value together at the start side.
        const auto fieldRow = [&](const QString& name, const QString& value) {
            return column({space(5), row({Item(pair(name, value)), expanded(space(0))}), space(5)});
        };
        QList<TableRow> rows;
        for (const DepotVoucherRow& line : voucher.rows)
            rows.append({rtlCells(QList<Cell>{Cell(text(depotPrintText(texts, line.key, line.english), {9, true}),
                                                   kDepotVoucherLabelFill),
                                              Cell(text(line.value, {9.5}))},
                                  rtl),
                         std::nullopt});
        // Label and value share the width two to three, so 500 would split into 200 and 300. The
        // cells above and these widths are passed through their helpers with the same rtl flag;
        // changing one without the other could give the label the value's share.
        const ColumnWidths widths{{0, ColumnWidth::flex(2)}, {1, ColumnWidth::flex(3)}};
        const Node details = table(rows, {.widths = rtlColumnWidths(widths, 2, rtl),
                                          .borders = TableBorders::all({0.6, kDepotVoucherGrey}),
                                          .cellPadding = Sides::symmetric(6, 8)});
        // The black line is a box without content and so has no width of its own; the stretch
        // makes it span the 160 wide box that each signature is placed in.
        const auto signature = [](const QString& name, Align align) {
            return column({box(nullptr, {.fill = QColor(0, 0, 0), .height = 0.6}), space(4), text(name, {9, false, std::nullopt, align})},
                          {.cross = Cross::Stretch});
        };
        std::vector<Node> blocks{letterheadBody(letterhead, title),
                                 letterheadRule(),
                                 space(10),
                                 column({space(5),
                                         row({Item(pair(tr("billType", "Bill Type"), title, true)), expanded(space(0)),
                                              Item(pair(tr("voucherId", "ID"), voucher.number))}),
                                         space(5)}),
                                 fieldRow(tr("date", "Date"), fmtDate(voucher.date)),
                                 fieldRow(tr("solarHijriDate", "Solar Hijri"), hijri),
                                 space(10),
                                 details,
                                 space(6)};
        // The fixed blocks end with the detail table, and the rest is appended one by one so that
        // this line can drop out completely, label included, when there is no total.
        if (voucher.totalAmount)
            blocks.push_back(fieldRow(wordsLabel, words));
        blocks.push_back(fieldRow(tr("narration", "Description"), narration));
        blocks.push_back(space(30));
        blocks.push_back(depotVoucherRule());
        blocks.push_back(space(24));
        blocks.push_back(row({Item(box(signature(tr("customerSignature", "Customer Signature"), Align::Start), {.width = 160})),
                              expanded(space(0)),
                              Item(box(signature(tr("treasurerSignature", "Treasurer's Signature"), Align::End), {.width = 160}))}));
        document.addPage(format, box(column(std::move(blocks)), {.padding = Sides::all(24)}));
        return document.save();
    }

    // The label stands above its value instead of beside it, which leaves a long name or narration
    // the whole width of the narrow roll.
    const auto keyValueLine = [](const QString& name, const QString& value, bool bold = false) {
        return column({text(name, {7, false, kDepotVoucherMuted}), text(value, {8.5, bold}), space(3)});
    };
    std::vector<Node> blocks{letterheadReceiptHeader(letterhead),
                             space(6),
                             depotVoucherRule(),
                             text(title, {10, true, std::nullopt, Align::Center}),
                             space(6),
                             keyValueLine(tr("voucherId", "ID"), voucher.number),
                             keyValueLine(tr("date", "Date"), fmtDate(voucher.date)),
                             keyValueLine(tr("solarHijriDate", "Solar Hijri"), hijri),
                             space(4),
                             depotVoucherRule()};
    // Values of the detail rows are bold here, unlike the number and the dates above them, so the
    // goods stand out on the small print.
    for (const DepotVoucherRow& line : voucher.rows)
        blocks.push_back(keyValueLine(depotPrintText(texts, line.key, line.english), line.value, true));
    blocks.push_back(space(4));
    blocks.push_back(depotVoucherRule());
    if (voucher.totalAmount)
        blocks.push_back(keyValueLine(wordsLabel, words));
    blocks.push_back(keyValueLine(tr("narration", "Description"), narration));
    blocks.push_back(space(20));
    blocks.push_back(depotVoucherRule());
    blocks.push_back(space(18));
    // This thinner rule and the next one are the lines to sign on; the space put before each
    // leaves room for the signature.
    blocks.push_back(depotVoucherRule(0.8));
    blocks.push_back(text(tr("customerSignature", "Customer Signature"), {7.5}));
    blocks.push_back(space(14));
    blocks.push_back(depotVoucherRule(0.8));
    blocks.push_back(text(tr("treasurerSignature", "Treasurer's Signature"), {7.5}));
    // The page and its content must get the same scale, since the blocks are laid out in unscaled
    // sizes; with two different values the content would no longer match the paper width.
    const double scale = thermalScaleOf(format);
    document.addPage(thermalPageFormat(scale, 400, 8, 10), thermalScaled(column(std::move(blocks)), scale, 8));
    return document.save();
}
