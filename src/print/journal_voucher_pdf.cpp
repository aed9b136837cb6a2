/*
 * Prints one journal voucher to PDF bytes in one of two layouts, chosen by the page width: a sheet
 * with letterhead, bordered table and paired fields, or a roll with each label stacked over its
 * value. buildJournalVoucherPdf first works out the texts, amounts and colours that both layouts
 * share, so the two state the same facts. Each layout then builds its own list of blocks, adds it
 * as one column to the document and returns the saved bytes. The short functions before it hold
 * the rules for roll width, minus sign and exchange row.
 */
#include "print/journal_voucher_pdf.h"

#include "base/solar_hijri.h"
#include "domain/reports/report_format.h"
#include "print/pdf_fonts.h"
#include "print/thermal_print.h"

#include <cmath>

namespace {

const QColor kDebitColor(0xD3, 0x2F, 0x2F);
// Also colours an exchange benefit, so a change here shows in two places.
const QColor kCreditColor(0x38, 0x8E, 0x3C);
// For balances below zero and for an exchange loss.
const QColor kNegativeColor(0xF4, 0x43, 0x36);
const QColor kGrey(0x75, 0x75, 0x75);

// An 80 mm roll falls under this limit and A4, at 210 mm, above it. The invoice print draws its
// line at 90 mm, so a 95 mm page is a roll here and a sheet there.
constexpr double kRollLimitPt = 100.0 * kPointsPerMm;

} // namespace

NamedPageFormats journalVoucherPageFormats(const QString& thermalName)
{
    PageFormat roll;
    roll.width = 80.0 * kPointsPerMm;
    roll.height = 297.0 * kPointsPerMm;
    roll.marginTop = roll.marginBottom = roll.marginLeft = roll.marginRight = 5.0 * kPointsPerMm;
    // The roll goes first in the list, ahead of the default formats, under the name the caller
    // supplies.
    NamedPageFormats formats{{thermalName, roll}};
    for (const auto& named : defaultPageFormats())
        formats.push_back(named);
    return formats;
}

bool journalVoucherIsRoll(const PageFormat& format)
{
    // The small tolerance keeps a page of exactly 100 mm on the roll side when its width in points
    // was rounded slightly upwards.
    return format.width <= kRollLimitPt + 1e-6;
}

QString journalVoucherShortId(const QString& entryId)
{
    return shortRefCode(entryId);
}

// Formats the magnitude and adds the minus itself, because its side depends on the direction: in
// front for left-to-right languages, behind for right-to-left ones.
QString journalVoucherSignedNum(double amount, bool rtl)
{
    const QString magnitude = fmtMoney(std::fabs(amount));
    // Written as "not below zero" so that zero, negative zero and NaN also come out without a
    // sign.
    if (!(amount < 0.0))
        return magnitude;
    return rtl ? magnitude + u'-' : u'-' + magnitude;
}

bool journalVoucherShowsExchange(double difference)
{
    // Sign plays no part: -0.02 shows the row just as 0.02 does, while 0.003, which would round to
    // 0.00 at two decimals, hides it.
    return std::fabs(difference) > 0.004;
}

QString journalVoucherAmountInWords(double amount, const QString& currencyCode, bool rtl)
{
    return voucherAmountInWords(amount, currencyCode, rtl);
}

// The names, amounts and currency codes of both accounts come from values; debit and credit add
// each account's code and balance.
QByteArray buildJournalVoucherPdf(const JournalVoucherValues& values, const JournalVoucherSide& debit,
                                  const JournalVoucherSide& credit, const PrintLetterhead& letterhead,
                                  const QHash<QString, QString>& texts, const QString& languageCode, const PageFormat& format)
{
    using namespace pdf;
    const bool rtl = isRtlPrintLanguage(languageCode);
    // A key that is missing and one with an empty text both fall back to the English wording, so a
    // label is not left blank by an incomplete translation.
    const auto label = [&](const char* key, const char* english) {
        const QString text = texts.value(QString::fromLatin1(key));
        return text.isEmpty() ? QString::fromUtf8(english) : text;
    };
    const QString title = label("journalVoucher", "Journal Voucher (JV)");
    const QString hijri = voucherHijriStr(values.date.date(), rtl);
    const QString shortId = journalVoucherShortId(values.entryId);
    // A narration of nothing but spaces counts as none and prints a dash.
    const QString narration = values.narration.trimmed().isEmpty() ? QStringLiteral("-") : values.narration.trimmed();
    // Used for the balances as well as the amounts; a balance is named in the currency of its own
    // side's amount, so the two sides may differ.
    const auto amountStr = [&](double amount, const QString& code) {
        return journalVoucherSignedNum(amount, rtl) + QStringLiteral(" ~ (") + voucherCurrencyName(code, rtl) + u')';
    };
    const auto accountText = [](const QString& name, const QString& code) { return name + QStringLiteral(" (") + code + u')'; };
    const QString debitWordsLabel = label("debit", "Debit") + QStringLiteral(" (") + label("amountInWords", "in words") + u')';
    const QString creditWordsLabel = label("accountingCredit", "Credit") + QStringLiteral(" (") + label("amountInWords", "in words") + u')';
    const QString debitWords = journalVoucherAmountInWords(values.debitAmount, values.debitCurrencyCode, rtl);
    const QString creditWords = journalVoucherAmountInWords(values.creditAmount, values.creditCurrencyCode, rtl);
    const bool showsExchange = journalVoucherShowsExchange(values.difference);
    // A difference of zero would land on the loss wording, but showsExchange is false then and the
    // row is left out.
    const QString exchangeLabel
        = values.difference > 0.0 ? label("exchangeBenefit", "Exchange Benefit") : label("exchangeLoss", "Exchange Loss");
    const QString exchangeValue = values.baseSymbol + fmtMoney(std::fabs(values.difference));
    const QColor exchangeColor = values.difference > 0.0 ? kCreditColor : kNegativeColor;
    const auto balanceColor = [](double balance) { return balance < 0.0 ? kNegativeColor : QColor(0, 0, 0); };

    // The direction is set once for the whole document; the table on the sheet also gets rtl
    // explicitly, through rtlCells and rtlColumnWidths.
    pdf::Document document(PdfFonts::theme(), rtl ? Qt::RightToLeft : Qt::LeftToRight);

    if (!journalVoucherIsRoll(format)) {
        // The label keeps its natural width and the value wraps in what is left of the line.
        const auto pair = [](const QString& name, const QString& value, bool labelBold = true, TextStyle valueStyle = {9.5}) {
            return row({Item(text(name, {9.5, labelBold})), expanded(text(value, valueStyle))}, {.spacing = 8});
        };
        // Two pairs at the two ends of one line.
        const auto ends = [](Node start, Node end) {
            // Both halves expand equally, so the second pair starts at the same place on each such
            // line however long the first one is.
            return row({expanded(std::move(start)), expanded(std::move(end))}, {.spacing = 16});
        };
        const auto endPair = [](const QString& name, const QString& value, bool labelBold = true, TextStyle valueStyle = {9.5}) {
            // Whether the pair fits depends on the width of its half, known only at layout. The
            // inner function may run after endPair has returned, so it copies what it uses instead
            // of referring to it.
            return byWidth([=](double width) {
                // A short pair stands at the end; a long one fills its half and wraps. Latin text
                // of this size runs about 0.55 of its size per character.
                TextStyle style = valueStyle;
                // At 9.5 pt a character counts as 5.225 pt, plus the 8 pt gap. In a half 200 pt
                // wide, 36 characters need 196.1 and go to the end; 37 need 201.3 and take the
                // wrapping row.
                if ((name.size() + value.size()) * 9.5 * 0.55 + 8 <= width) {
                    // The width is an estimate, so wrapping is turned off: a text slightly wider
                    // than estimated stays on one line.
                    style.wrap = false;
                    return row({expanded(space(0)), Item(text(name, {9.5, labelBold})), Item(text(value, style))},
                               {.spacing = 8});
                }
                return row({Item(text(name, {9.5, labelBold})), expanded(text(value, style))}, {.spacing = 8});
            });
        };
        // Keeps the two amounts in words short enough to share a line: 40 characters pass whole,
        // 41 become the first 40 and an ellipsis. The roll prints the words in full.
        const auto cut = [](const QString& words) { return words.size() > 40 ? words.left(40) + QStringLiteral("…") : words; };

        const auto cell = [](const QString& value, TextStyle style) { return Cell(text(value, style)); };
        QList<TableRow> rows;
        // Cells are listed in left-to-right order, and rtlCells arranges them for the language.
        // The header and the value row need the same order and the same flag, or amounts would
        // stand under the wrong heading.
        rows.append({rtlCells(QList<Cell>{cell(label("debitAccount", "Debit Account"), {9, true}),
                                          cell(label("debit", "Debit"), {9, true}),
                                          cell(label("creditAccount", "Credit Account"), {9, true}),
                                          cell(label("accountingCredit", "Credit"), {9, true})},
                              rtl),
                     std::nullopt});
        rows.append(
            {rtlCells(QList<Cell>{cell(accountText(values.debitAccountName, debit.code), {9.5}),
                                  cell(amountStr(values.debitAmount, values.debitCurrencyCode), {9.5, false, kDebitColor}),
                                  cell(accountText(values.creditAccountName, credit.code), {9.5}),
                                  cell(amountStr(values.creditAmount, values.creditCurrencyCode), {9.5, false, kCreditColor})},
                      rtl),
             std::nullopt});
        // Shares of 3, 2, 3 and 2 give each account 30% of the width and each amount 20%. The
        // indexes follow the left-to-right order, so the map has to go through rtlColumnWidths
        // with the same flag as the cells.
        ColumnWidths widths{
            {0, ColumnWidth::flex(3)}, {1, ColumnWidth::flex(2)}, {2, ColumnWidth::flex(3)}, {3, ColumnWidth::flex(2)}};
        const Node debitCreditTable = table(rows,
                                            {.widths = rtlColumnWidths(widths, 4, rtl),
                                             .borders = TableBorders::all({0.6, QColor(0, 0, 0)}),
                                             .cellPadding = Sides::all(5),
                                             .headerRows = 1});

        // The order here is the order on paper. The column below also puts 8 pt between
        // neighbours, so space(12) after the letterhead rule makes a gap of 28 in all.
        std::vector<Node> blocks{
            letterheadBody(letterhead, title),
            letterheadRule(),
            space(12),
            ends(pair(label("billType", "Bill Type"), title, true, {9.5, true}), endPair(label("voucherId", "ID"), shortId)),
            pair(label("date", "Date"), fmtDate(values.date)),
            pair(label("solarHijriDate", "Solar Hijri"), hijri),
            debitCreditTable,
            ends(pair(debitWordsLabel, cut(debitWords), false), endPair(creditWordsLabel, cut(creditWords), false)),
            ends(pair(label("debitBalance", "Debit Balance"), amountStr(debit.balance, values.debitCurrencyCode), true,
                      {9.5, false, balanceColor(debit.balance)}),
                 endPair(label("creditBalance", "Credit Balance"), amountStr(credit.balance, values.creditCurrencyCode), true,
                         {9.5, false, balanceColor(credit.balance)})),
            pair(label("narration", "Description"), narration)};
        // Appended after the fixed blocks, so a voucher without an exchange difference simply
        // moves on to the signatures.
        if (showsExchange)
            blocks.push_back(pair(exchangeLabel, exchangeValue, true, {9.5, true, exchangeColor}));
        blocks.push_back(space(30));
        blocks.push_back(box(nullptr, {.fill = QColor(0, 0, 0), .height = 0.6}));
        blocks.push_back(space(24));
        const auto signature = [](const QString& name) {
            // Stretching makes the line as wide as the 160 pt box around it, with the name centred
            // underneath.
            return column({box(nullptr, {.fill = QColor(0, 0, 0), .height = 0.6}), space(4),
                           text(name, {9, false, std::nullopt, Align::Center})},
                          {.cross = Cross::Stretch});
        };
        // The empty expanded node takes the spare width and pushes the two signature boxes to the
        // opposite ends.
        blocks.push_back(
            row({Item(box(signature(label("customerSignature", "Customer Signature")), {.width = 160})), expanded(space(0)),
                 Item(box(signature(label("treasurerSignature", "Treasurer's Signature")), {.width = 160}))}));
        document.addPage(format, box(column(std::move(blocks), {.spacing = 8}), {.padding = Sides::all(24)}));
        // The sheet ends here; what follows runs for rolls alone.
        return document.save();
    }

    // The roll: label over value, stacked.
    const auto entry = [](const QString& name, const QString& value, TextStyle valueStyle = {8.5}) {
        // Stacking gives the value the full width of the roll, which a label beside it would cut
        // down.
        return column({text(name, {7, false, kGrey}), text(value, valueStyle)}, {.spacing = 1});
    };
    const auto rule = [](double before = 4, double after = 4) {
        return column({space(before), box(nullptr, {.fill = QColor(0, 0, 0), .height = 0.5}), space(after)});
    };
    // A roll has no room for the two sides next to each other, so the debit account is printed
    // complete, with amount and balance, before the credit account begins.
    std::vector<Node> blocks{
        letterheadReceiptHeader(letterhead),
        rule(),
        text(title, {10, true, std::nullopt, Align::Center}),
        entry(label("voucherId", "ID"), shortId),
        entry(label("date", "Date"), fmtDate(values.date)),
        entry(label("solarHijriDate", "Solar Hijri"), hijri),
        rule(),
        text(label("debitAccount", "Debit Account"), {8.5, true}),
        entry(label("account", "Account"), accountText(values.debitAccountName, debit.code)),
        entry(label("debit", "Debit"), amountStr(values.debitAmount, values.debitCurrencyCode), {8.5, true, kDebitColor}),
        entry(label("debitBalance", "Debit Balance"), amountStr(debit.balance, values.debitCurrencyCode),
              {8.5, false, balanceColor(debit.balance)}),
        rule(),
        text(label("creditAccount", "Credit Account"), {8.5, true}),
        entry(label("account", "Account"), accountText(values.creditAccountName, credit.code)),
        entry(label("accountingCredit", "Credit"), amountStr(values.creditAmount, values.creditCurrencyCode), {8.5, true, kCreditColor}),
        entry(label("creditBalance", "Credit Balance"), amountStr(credit.balance, values.creditCurrencyCode),
              {8.5, false, balanceColor(credit.balance)}),
        rule(),
        entry(debitWordsLabel, debitWords),
        entry(creditWordsLabel, creditWords),
        entry(label("narration", "Description"), narration)};
    if (showsExchange)
        blocks.push_back(entry(exchangeLabel, exchangeValue, {8.5, true, exchangeColor}));
    // Wider gaps than the usual 4 pt, leaving blank paper above the first signature line to sign
    // on.
    blocks.push_back(rule(20, 18));
    const auto signature = [](const QString& name) {
        return column({box(nullptr, {.fill = QColor(0, 0, 0), .height = 0.5}), space(3),
                       text(name, {7.5, false, std::nullopt, Align::Center})});
    };
    blocks.push_back(signature(label("customerSignature", "Customer Signature")));
    // The same need for the second signature: room to write between the first name and the next
    // line.
    blocks.push_back(space(14));
    blocks.push_back(signature(label("treasurerSignature", "Treasurer's Signature")));
    // One scale, taken from the chosen format, goes to both the page and its content; scaled
    // apart, the column would no longer match the paper.
    const double scale = thermalScaleOf(format);
    document.addPage(thermalPageFormat(scale, 400, 8, 10), thermalScaled(column(std::move(blocks), {.spacing = 4}), scale, 8));
    return document.save();
}
