/*
 * Builds two kinds of shareholder PDF and returns each as bytes: a voucher for one ledger entry,
 * and a statement of a shareholder's entries with the balances left. Each builder asks first
 * whether the paper is a roll, then turns its data into texts, stacks layout nodes in reading
 * order and hands them to a pdf::Document. The voucher goes onto a single page with addPage, the
 * statement through addFlow. Texts, letterhead and faces come in with ShareholderPrintInputs, so
 * _translationsFor has to run before a build, not during it.
 */
#include "print/shareholder_print.h"

#include "base/depot_money.h"
#include "base/solar_hijri.h"
#include "domain/parties/shareholder_rules.h"
#include "domain/reports/report_format.h"
#include "platform/business_files/safe_file_name.h"
#include "print/journal_voucher_pdf.h"
#include "print/pdf_fonts.h"
#include "print/thermal_print.h"
#include "session/translation_cache.h"

#include <cmath>

namespace {

// Debit and credit colours mark the side an amount stands on, while kShNegative marks the sign of
// a balance; the two reds are separate so that either can change alone.
const QColor kShDebit(0xD3, 0x2F, 0x2F);
const QColor kShCredit(0x38, 0x8E, 0x3C);
const QColor kShNegative(0xF4, 0x43, 0x36);
const QColor kShRuleGrey(0xBD, 0xBD, 0xBD);
const QColor kShHeaderFill(0xEE, 0xEE, 0xEE);
const QColor kShRollLabel(0x61, 0x61, 0x61);
const QColor kShBlack(0, 0, 0);

// Strictly below zero turns red; a balance of exactly zero stays black.
QColor shBalanceColor(double balance)
{
    return balance < 0.0 ? kShNegative : kShBlack;
}

QString shAppName(const ShareholderPrintTexts& texts)
{
    return texts.tr(QStringLiteral("appName"), QStringLiteral("Kestrovan"));
}

// Works on a copy, so the caller's letterhead keeps its empty name. A name of blanks alone counts
// as empty, but a real name is printed with its outer blanks untouched.
PrintLetterhead shLetterheadOf(const ShareholderPrintInputs& inputs)
{
    PrintLetterhead letterhead = inputs.letterhead;
    if (letterhead.businessName.trimmed().isEmpty())
        letterhead.businessName = shAppName(inputs.texts);
    return letterhead;
}

// The box has no child, so its fill and height are the whole line. The default of 0.6 equals the
// table border width used below.
pdf::Node shRule(double height = 0.6)
{
    return pdf::box(nullptr, {.fill = kShRuleGrey, .height = height});
}

// A line over a name, for a signature.
pdf::Node shSignature(const QString& name, double size, double lineWidth)
{
    using namespace pdf;
    // Stretch gives the childless line its width: it spans the column, which is 160 pt inside
    // shSignatureRow and the full content width on a roll.
    return column({box(nullptr, {.fill = kShBlack, .height = lineWidth}), space(3),
                   text(name, {size, false, std::nullopt, Align::Center})},
                  {.cross = Cross::Stretch});
}

// The two signatures at the two ends of one line, 160 pt each.
pdf::Node shSignatureRow(const ShareholderPrintTexts& t)
{
    using namespace pdf;
    // The empty expanded item takes up whatever is left between the two boxes and so pushes them
    // to the ends. The row needs 320 pt for the boxes alone, which is why only the sheet layouts
    // use it.
    return row({Item(box(shSignature(t.tr(QStringLiteral("customerSignature"), QStringLiteral("Customer Signature")), 9, 0.6),
                         {.width = 160})),
                expanded(space(0)),
                Item(box(shSignature(t.tr(QStringLiteral("treasurerSignature"), QStringLiteral("Treasurer's Signature")), 9,
                                     0.6),
                         {.width = 160}))});
}

} // namespace

// A missing key gives an empty string from the hash, so a missing text and an empty one both end
// at the fallback.
QString ShareholderPrintTexts::tr(const QString& key, const QString& fallback) const
{
    const QString text = texts.value(key);
    return text.isEmpty() ? fallback : text;
}

// An id starting with 3f2a9c1e gives shareholder-3f2a9c1e.pdf. Two entries whose ids share their
// first 8 characters get the same name, and an id shorter than that is used whole.
QString shareholderVoucherFileName(const QString& entryId)
{
    // An id is ours (a uuid), yet it still names a file: keep it to what a file may hold.
    const QString name = sanitizedFileName(QStringLiteral("shareholder-") + entryId.left(8) + QStringLiteral(".pdf"));
    return name.isEmpty() ? QStringLiteral("shareholder.pdf") : name;
}

QString shareholderStatementFileName(const QString& accountName)
{
    QString name = accountName;
    // Only the plain space is replaced, one dash for each, so two spaces in a row become two
    // dashes. Tabs and other characters reach sanitizedFileName unchanged.
    name.replace(u' ', u'-');
    const QString safe = sanitizedFileName(QStringLiteral("statement-") + name + QStringLiteral(".pdf"));
    return safe.isEmpty() ? QStringLiteral("statement.pdf") : safe;
}

namespace shareholder_print {

ShareholderPrintTexts _translationsFor(const QString& languageCode)
{
    TranslationCache& cache = translationCache();
    const TranslationSet& all = cache.state().get();
    ShareholderPrintTexts texts;
    texts.languageCode = languageCode;
    // Direction and code follow the requested language even when the texts below have to come from
    // the interface language.
    texts.isRtl = isRtlPrintLanguage(languageCode);
    // The texts are copied into the result, so a job that carries it no longer depends on the
    // cache.
    texts.texts = all.contains(languageCode) ? all.value(languageCode) : cache.currentTranslations().get();
    return texts;
}

QString _billTypeFor(const std::optional<QString>& referenceType, const ShareholderPrintTexts& texts)
{
    // A missing reference type becomes an empty string and, like an unknown one, falls through the
    // comparisons to the plain voucher title at the end.
    const QString type = referenceType.value_or(QString());
    if (type == ShareholderReference::investment)
        return texts.tr(QStringLiteral("investment"), QStringLiteral("Investment"));
    if (type == ShareholderReference::withdrawal)
        return texts.tr(QStringLiteral("shareholderWithdrawals"), QStringLiteral("Shareholder Withdrawal"));
    if (type == ShareholderReference::distribution)
        return texts.tr(QStringLiteral("profitDistribution"), QStringLiteral("Profit Distribution"));
    if (type == ShareholderReference::otherIncome)
        return texts.tr(QStringLiteral("otherIncome"), QStringLiteral("Other Income"));
    return texts.tr(QStringLiteral("journalVoucher"), QStringLiteral("Voucher"));
}

// This and the next four functions pass straight on to the journal voucher's helpers, so number
// words, dates and digits follow the same rules in both prints. A change of wording or digits
// belongs in those helpers. The flag picks the language, fixed to false in _threeDigitsEn and to
// true in _threeDigitsFa.
QString _numberToWords(qint64 number, bool isRtl)
{
    return voucherNumberToWords(number, isRtl);
}

QString _threeDigitsEn(int number)
{
    return voucherThreeDigits(number, false);
}

QString _threeDigitsFa(int number)
{
    return voucherThreeDigits(number, true);
}

QString _hijriStr(QDate date, bool isRtl)
{
    return voucherHijriStr(date, isRtl);
}

QString _persianDigits(const QString& text)
{
    return voucherPersianDigits(text);
}

// Works out each text once and then lays it out as a sheet or as a roll, so both papers show the
// same values. The sheet branch saves and returns by itself; what follows it is for the roll
// alone.
QByteArray _buildVoucherPdf(const ShareholderVoucherData& data, const QString& accountName,
                            const ShareholderPrintInputs& inputs, const PageFormat& format)
{
    using namespace pdf;
    const ShareholderPrintTexts& t = inputs.texts;
    const bool rtl = t.isRtl;
    const CurrencyLedgerEntry& entry = data.entry;
    const auto label = [&t](const char* key, const char* english) {
        return t.tr(QString::fromLatin1(key), QString::fromUtf8(english));
    };
    const PrintLetterhead letterhead = shLetterheadOf(inputs);
    // The comparison is exact, and any direction other than "credit" is printed on the debit side.
    const bool isCredit = entry.direction == QStringLiteral("credit");
    const QString billType = _billTypeFor(entry.referenceType, t);
    const QString shortId = entry.id.left(8);
    // The day is taken after the change to local time, because it can differ from the stored one:
    // 21:00 UTC is already 01:30 of the next day at UTC+4:30. The Solar Hijri date is built from
    // this local day.
    const QDate localDay = entry.entryDate.toLocalTime().date();
    const QString hijri = _hijriStr(localDay, rtl);
    const QString gregorian = fmtDate(entry.entryDate);
    // A missing description, an empty one and one of blanks alone all end as a dash, so the
    // narration label never stands without a value.
    const QString narration = entry.description.value_or(QString()).trimmed();
    const QString shownNarration = narration.isEmpty() ? QStringLiteral("-") : narration;
    const QString currencyName = voucherCurrencyName(data.currencyCode, rtl);
    // Amount and balance share this form, a signed number followed by the currency name in
    // brackets. It captures by reference and must not outlive this call.
    const auto amountStr = [&](double amount) {
        return journalVoucherSignedNum(amount, rtl) + QStringLiteral(" ~ (") + currencyName + u')';
    };
    const QString words = voucherAmountInWords(entry.amount, rtl) + u' ' + currencyName;
    const QString wordsLabel = label("amount", "Amount") + QStringLiteral(" (") + label("amountInWords", "in words") + u')';
    const QString amountText = amountStr(entry.amount);
    const QString balanceText = amountStr(data.balance);

    pdf::Document document(inputs.theme, rtl ? Qt::RightToLeft : Qt::LeftToRight);
    if (!journalVoucherIsRoll(format)) {
        // The name keeps its own width and the value takes the rest of the row, so a long
        // narration wraps beside its label and not under it.
        const auto pair = [](const QString& name, const QString& value, TextStyle valueStyle = {9.5}) {
            return row({Item(text(name, {9.5, true})), expanded(text(value, valueStyle))}, {.spacing = 8});
        };
        const auto padded = [](Node node) { return column({space(5), std::move(node), space(5)}); };
        const auto cell = [](const QString& value, TextStyle style) { return Cell(text(value, style)); };
        QList<TableRow> rows;
        // Cells are listed in left-to-right order and rtlCells arranges them for the language. The
        // widths go through rtlColumnWidths with the same flag; if only one of the two were
        // changed, the wide column would no longer hold the account name.
        rows.append({rtlCells(QList<Cell>{cell(label("account", "Account"), {9, true}), cell(label("debit", "Debit"), {9, true}),
                                          cell(label("accountingCredit", "Credit"), {9, true})},
                              rtl),
                     kShHeaderFill});
        // One entry fills one side only: for a credit the amount goes into the third cell and the
        // debit cell shows a dash, and the other way round for a debit.
        rows.append({rtlCells(QList<Cell>{cell(accountName, {9.5}),
                                          cell(isCredit ? QStringLiteral("-") : amountText, {9.5, false, kShDebit}),
                                          cell(isCredit ? amountText : QStringLiteral("-"), {9.5, false, kShCredit})},
                              rtl),
                     std::nullopt});
        // Shares of 4, 3 and 3 out of 10 give the account name 40 percent of the width and each
        // amount 30 percent.
        const ColumnWidths widths{{0, ColumnWidth::flex(4)}, {1, ColumnWidth::flex(3)}, {2, ColumnWidth::flex(3)}};
        const Node accountTable = table(rows, {.widths = rtlColumnWidths(widths, 3, rtl),
                                               .borders = TableBorders::all({0.6, kShRuleGrey}),
                                               .cellPadding = Sides::all(5),
                                               .headerRows = 1});
        // The nodes print from top to bottom in this order. The 24 pt after the last rule is the
        // room for signing by hand above the signature lines.
        std::vector<Node> blocks{
            letterheadBody(letterhead, billType),
            letterheadRule(),
            space(10),
            padded(row({Item(pair(label("billType", "Bill Type"), billType, {9.5, true})), expanded(space(0)),
                        Item(row({Item(text(label("voucherId", "ID"), {9.5, true})), Item(text(shortId, {9.5}))},
                                 {.spacing = 8}))},
                       {.spacing = 16})),
            padded(pair(label("date", "Date"), gregorian)),
            padded(pair(label("solarHijriDate", "Solar Hijri"), hijri)),
            space(10),
            accountTable,
            space(6),
            padded(pair(wordsLabel, words)),
            padded(pair(label("balance", "Balance"), balanceText, {9.5, false, shBalanceColor(data.balance)})),
            padded(pair(label("narration", "Description"), shownNarration)),
            space(30),
            shRule(),
            space(24),
            shSignatureRow(t)};
        // The format goes in unchanged and the 24 pt of white space is the box's padding; the
        // statement gets the same distance from page margins instead.
        document.addPage(format, box(column(std::move(blocks)), {.padding = Sides::all(24)}));
        return document.save();
    }

    // On a roll the name stands above its value in small grey type, which leaves the value the
    // full narrow width.
    const auto block = [](const QString& name, const QString& value, TextStyle valueStyle = {8.5}) {
        return column({text(name, {7, false, kShRollLabel}), text(value, valueStyle), space(3)}, {.spacing = 1});
    };
    const auto rollSignature = [](const QString& name) { return shSignature(name, 7.5, 0.8); };
    // The roll has no account table: the account and the one side that applies become blocks of
    // their own, with label and colour chosen by isCredit. Its signatures are stacked, as two of
    // 160 pt would not fit beside each other.
    std::vector<Node> blocks{letterheadReceiptHeader(letterhead),
                             space(6),
                             shRule(),
                             text(billType, {10, true, std::nullopt, Align::Center}),
                             space(6),
                             block(label("voucherId", "ID"), shortId),
                             block(label("date", "Date"), gregorian),
                             block(label("solarHijriDate", "Solar Hijri"), hijri),
                             space(4),
                             shRule(),
                             block(label("account", "Account"), accountName),
                             block(isCredit ? label("accountingCredit", "Credit") : label("debit", "Debit"), amountText,
                                   {8.5, true, isCredit ? kShCredit : kShDebit}),
                             block(label("balance", "Balance"), balanceText, {8.5, false, shBalanceColor(data.balance)}),
                             space(4),
                             shRule(),
                             block(wordsLabel, words),
                             block(label("narration", "Description"), shownNarration),
                             space(20),
                             shRule(),
                             space(18),
                             rollSignature(label("customerSignature", "Customer Signature")),
                             space(14),
                             rollSignature(label("treasurerSignature", "Treasurer's Signature"))};
    // Page and content must get the same scale and the same 8, or the content would no longer
    // match the page it is placed on.
    const double scale = thermalScaleOf(format);
    document.addPage(thermalPageFormat(scale, 400, 8, 10), thermalScaled(column(std::move(blocks)), scale, 8));
    return document.save();
}

// The roll's scale is fixed at 1.0 here, while the voucher takes its scale from the format. For a
// sheet only the four margins of the copy change and the paper size stays.
PageFormat _statementPage(const PageFormat& format)
{
    if (journalVoucherIsRoll(format))
        return thermalPageFormat(1.0, std::nullopt, 8, 10);
    PageFormat page = format;
    page.marginTop = page.marginBottom = page.marginLeft = page.marginRight = 24;
    return page;
}

// The day for the heading is handed in, so the same data and day give the same heading whenever
// the job runs. Sheet and roll share the table and the balances, and differ in sizes, heading and
// signatures.
QByteArray _buildStatementPdf(const ShareholderStatementData& data, const ShareholderPrintInputs& inputs,
                              const PageFormat& format, QDate today)
{
    using namespace pdf;
    const ShareholderPrintTexts& t = inputs.texts;
    const bool rtl = t.isRtl;
    // The roll keeps the sheet's content in the receipt's sizes: at the sheet's 8.5 pt six
    // columns of 80 mm break every figure over three lines.
    const bool roll = journalVoucherIsRoll(format);
    const double size = roll ? 6.5 : 8.5;
    const double padding = roll ? 2 : 5;
    const auto label = [&t](const char* key, const char* english) {
        return t.tr(QString::fromLatin1(key), QString::fromUtf8(english));
    };
    // An id without a known code prints as "?", so its row still appears. The balance lines below
    // hand that "?" on to voucherCurrencyName as well.
    const auto codeOf = [&data](const QString& currencyId) {
        const auto found = data.currencyCodes.constFind(currencyId);
        return found == data.currencyCodes.cend() ? QStringLiteral("?") : *found;
    };
    // Worked out over the whole list before any row is made, because balances build up from the
    // oldest entry while the rows are written from the newest. Results are looked up by entry id,
    // so the ids must be distinct.
    const QHash<QString, double> after = shareholderBalancesAfter(data.entries);

    const QString title = label("shareholdersList", "Shareholder") + QStringLiteral(" — ") + data.name;
    // Noon is far from both midnights, so a shift of a few hours between time zones cannot move
    // the heading to another day.
    const QString dateLine = label("date", "Date") + QStringLiteral(": ") + fmtDate(QDateTime(today, QTime(12, 0)));
    const QString hijriLine = label("solarHijriDate", "Solar Hijri") + QStringLiteral(": ") + _hijriStr(today, rtl);
    std::vector<Node> content;
    if (roll) {
        content.push_back(letterheadReceiptHeader(shLetterheadOf(inputs)));
        content.push_back(space(6));
        content.push_back(shRule());
        content.push_back(space(4));
        content.push_back(text(title, {9, true, std::nullopt, Align::Center}));
        content.push_back(text(dateLine, {7, false, kShRollLabel, Align::Center}));
        content.push_back(text(hijriLine, {7, false, kShRollLabel, Align::Center}));
    } else {
        // On a sheet the title and both dates are part of the letterhead; on a roll they follow
        // the receipt header as lines of their own.
        content.push_back(buildLetterhead(shLetterheadOf(inputs), title, dateLine + QStringLiteral("  ·  ") + hijriLine));
    }
    if (!data.phone.isEmpty())
        content.push_back(text(label("phone", "Phone") + QStringLiteral(": ") + data.phone,
                               {roll ? 7.0 : 9.0, false, std::nullopt, roll ? Align::Center : Align::Start}));
    content.push_back(space(10));

    // Figures never break inside: a figure too wide for its column is drawn smaller.
    const auto cell = [size](const QString& value, std::optional<QColor> colour = std::nullopt, bool bold = false,
                             bool figure = false) {
        TextStyle style{size, bold, colour};
        style.wrap = !figure;
        return Cell(text(value, style));
    };
    QList<TableRow> rows;
    rows.reserve(qsizetype(data.entries.size()) + 1);
    rows.append({rtlCells(QList<Cell>{cell(label("date", "Date"), {}, true), cell(label("narration", "Description"), {}, true),
                                      cell(label("currency", "Currency"), {}, true), cell(label("debit", "Debit"), {}, true),
                                      cell(label("accountingCredit", "Credit"), {}, true), cell(label("balance", "Balance"), {}, true)},
                          rtl),
                 kShHeaderFill});
    // Runs backwards because the entries are held oldest first.
    for (auto it = data.entries.crbegin(); it != data.entries.crend(); ++it) {
        const CurrencyLedgerEntry& entry = *it;
        // Both words are tested, so an entry with any other direction shows a dash on both sides,
        // unlike on the voucher.
        const bool debit = entry.direction == QStringLiteral("debit");
        const bool credit = entry.direction == QStringLiteral("credit");
        // An entry without a worked-out balance is shown with 0.
        const double balance = after.value(entry.id, 0.0);
        // Date and currency code are passed as figures too, so they stay in one piece; the
        // description is the one cell of an entry row that may wrap.
        rows.append({rtlCells(QList<Cell>{cell(fmtDate(entry.entryDate), {}, false, true),
                                          cell(entry.description.value_or(QStringLiteral("-"))),
                                          cell(codeOf(entry.currencyId), {}, false, true),
                                          cell(debit ? depotMoney(entry.amount) : QStringLiteral("-"), kShDebit, false, true),
                                          cell(credit ? depotMoney(entry.amount) : QStringLiteral("-"), kShCredit, false, true),
                                          cell(depotMoney(balance), shBalanceColor(balance), true, true)},
                              rtl),
                     std::nullopt});
    }
    // The shares add up to 14.1, so the description gets about 32 percent of the width and the
    // currency code about 9.
    const ColumnWidths widths{{0, ColumnWidth::flex(2.2)}, {1, ColumnWidth::flex(4.5)}, {2, ColumnWidth::flex(1.2)},
                              {3, ColumnWidth::flex(2.0)}, {4, ColumnWidth::flex(2.0)}, {5, ColumnWidth::flex(2.2)}};
    // The 6 given to rtlColumnWidths has to match the number of cells in each row; a new column
    // needs a cell in the heading, a cell in the entry rows and a share in the widths.
    content.push_back(table(std::move(rows), {.widths = rtlColumnWidths(widths, 6, rtl),
                                              .borders = TableBorders::all({0.6, kShRuleGrey}),
                                              .cellPadding = Sides::all(padding),
                                              .headerRows = 1}));

    content.push_back(space(10));
    content.push_back(text(label("balance", "Balance"), {10, true}));
    content.push_back(space(4));
    // The test for zero is exact, so a currency with the smallest remainder is still listed. When
    // every balance is zero the heading stands with no lines under it.
    for (const CurrencyRunningBalance& balance : data.balances) {
        if (balance.balance == 0.0)
            continue;
        const QString code = codeOf(balance.currencyId);
        // The figure kept as one left-to-right run, so its minus stays in front beside Dari words.
        const QString amount
            = leftToRightRun(depotMoney(balance.balance), rtl) + QStringLiteral(" ~ (") + voucherCurrencyName(code, rtl) + u')';
        // The empty expanded item drives the code to one end of the line and the amount to the
        // other.
        content.push_back(column({space(1.5),
                                  row({Item(text(code, {roll ? 8.0 : 9.5})), expanded(space(0)),
                                       Item(text(amount, {roll ? 8.0 : 9.5, true, shBalanceColor(balance.balance)}))}),
                                  space(1.5)}));
    }
    content.push_back(space(30));
    if (roll) {
        // Two 160 pt lines do not fit side by side on the roll: one over the other, as on its voucher.
        content.push_back(shSignature(label("customerSignature", "Customer Signature"), 7.5, 0.8));
        content.push_back(space(14));
        content.push_back(shSignature(label("treasurerSignature", "Treasurer's Signature"), 7.5, 0.8));
    } else {
        content.push_back(shSignatureRow(t));
    }

    pdf::Document document(inputs.theme, rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // The content is moved into the document here, so nothing can be added to it afterwards.
    document.addFlow(_statementPage(format), std::move(content));
    return document.save();
}

} // namespace shareholder_print

QByteArray printShareholderEntry(const ShareholderVoucherData& data, const QString& accountName,
                                 const ShareholderPrintInputs& inputs, const PageFormat& format)
{
    return shareholder_print::_buildVoucherPdf(data, accountName, inputs, format);
}

QByteArray printShareholderStatement(const ShareholderStatementData& data, const ShareholderPrintInputs& inputs,
                                     const PageFormat& format, QDate today)
{
    return shareholder_print::_buildStatementPdf(data, inputs, format, today);
}
