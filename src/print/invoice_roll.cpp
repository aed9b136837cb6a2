/*
 * Builds the thermal-roll version of an invoice as one long column of nodes. The small helpers
 * make the pieces a roll repeats (thin rules, centred texts, fixed-width cells, label and value
 * rows), and invoiceRoll appends them in the order they appear on paper: head, item table, sums,
 * payments, terms, contact lines, footer. Translated texts, the currency symbol, the status and
 * the amount due arrive ready in Prepared; the switches, terms, contact texts and scale arrive in
 * RollInputs. Sizes are written unscaled, and the finished column is scaled once at the end.
 */
#include "base/solar_hijri.h"
#include "domain/accounting/ledger_line_details.h"
#include "print/invoice_layout.h"
#include "print/thermal_print.h"

namespace {

// For the secondary lines under an item's name: its IMEIs and its unit breakdown.
const QColor kGrey(0x61, 0x61, 0x61);

} // namespace

pdf::Node rollRule(double band)
{
    // The line's own 0.5 pt comes out of the band, so the block takes exactly the height asked
    // for: a band of 6 leaves 2.75 above and 2.75 below. A band under 0.5 would make the margins
    // negative.
    const double margin = (band - 0.5) / 2;
    return pdf::column({pdf::space(margin), pdf::box({}, {.fill = QColor(0, 0, 0), .height = 0.5}), pdf::space(margin)});
}

pdf::Node rollCentred(const QString& text, double size, bool bold)
{
    return pdf::text(text, {.size = size, .bold = bold, .align = pdf::Align::Center});
}

pdf::Node rollFixedCell(const QString& text, double width, bool bold)
{
    // Fixed widths are what line the number columns up: the header row and the item rows must pass
    // the same ones, since each row is laid out on its own.
    return pdf::box(pdf::text(text, {.size = 8, .bold = bold, .align = pdf::Align::Right}), {.width = width});
}

pdf::Node rollLabelValue(const QString& label, const QString& value, bool bold)
{
    // The label keeps its width; a long value wraps in what is left.
    return pdf::row({pdf::text(label, {.size = 8}), pdf::space(0, 4),
                     pdf::expanded(pdf::text(value, {.size = 8, .bold = bold, .align = pdf::Align::End}))},
                    {.cross = pdf::Cross::Center});
}

namespace invoice_print {

pdf::Node invoiceRoll(const InvoiceDocInput& input, const Prepared& prepared, const RollInputs& roll)
{
    const Lookup& tr = prepared.tr;
    // The sums below the table carry the currency symbol; the item cells call formatMoneyValue
    // instead, which leaves the symbol out of the narrow columns.
    const auto money
        = [&prepared](double amount) { return receiptMoney(prepared.currencySymbol, prepared.showDecimals, amount); };
    const auto colon = [&tr](const char* key, const char* english) {
        return tr(QString::fromLatin1(key), QString::fromLatin1(english)) + QLatin1Char(':');
    };

    std::vector<pdf::Node> blocks;
    // The gap belongs to the logo, so an invoice without one starts directly with the name or the
    // rule.
    if (prepared.rollLogo) {
        blocks.push_back(pdf::image(*prepared.rollLogo, {.fit = pdf::Fit::Contain, .height = 40}));
        blocks.push_back(pdf::space(4));
    }
    if (roll.showName)
        blocks.push_back(rollCentred(prepared.letterhead.businessName, 12, true));
    blocks.push_back(rollRule(6));
    blocks.push_back(rollCentred(tr(input.titleKey, input.title), 9, true));
    blocks.push_back(pdf::space(2));
    // A draft shows the word for preview in place of its number.
    blocks.push_back(
        rollLabelValue(colon("invoice", "Invoice"),
                       input.isDraft ? tr(QStringLiteral("preview"), QStringLiteral("Preview")) : prepared.numberText));
    blocks.push_back(rollLabelValue(colon("date", "Date"), dualDateText(input.invoiceDate)));
    // The key of this label comes with the input as a QString, so the colon is added by hand here;
    // the colon helper takes literals.
    blocks.push_back(rollLabelValue(tr(input.partyLabelKey, input.partyLabel) + QLatin1Char(':'), input.partyName));
    if (input.showPayments)
        blocks.push_back(rollLabelValue(colon("status", "Status"), prepared.statusText));
    // A missing user name and an empty one are treated alike: no row.
    const QString userName = input.userName.value_or(QString());
    if (!userName.isEmpty())
        blocks.push_back(rollLabelValue(colon("user", "User"), userName));
    blocks.push_back(rollRule(6));

    // The widths 52, 40 and 44 are repeated in the item rows below; change them in both places.
    // The item name takes whatever width remains.
    blocks.push_back(
        pdf::row({pdf::expanded(pdf::text(tr(QStringLiteral("item"), QStringLiteral("Item")), {.size = 8, .bold = true})),
                  rollFixedCell(tr(QStringLiteral("qty"), QStringLiteral("Qty")), 52, true),
                  rollFixedCell(tr(QStringLiteral("price"), QStringLiteral("Price")), 40, true),
                  rollFixedCell(tr(QStringLiteral("total"), QStringLiteral("Total")), 44, true)}));
    blocks.push_back(rollRule(4));

    for (const InvoiceDocLine& line : input.lines) {
        // The name and its grey details form one stacked cell, so long IMEI lists wrap inside the
        // name column and the numbers keep their places.
        std::vector<pdf::Node> item{pdf::text(line.name, {.size = 8})};
        if (!line.imeis.isEmpty())
            item.push_back(pdf::text(tr(QStringLiteral("imei"), QStringLiteral("IMEI")) + QStringLiteral(": ")
                                         + line.imeis.join(QStringLiteral(", ")),
                                     {.size = 6.5, .color = kGrey}));
        if (const auto breakdown = unitBreakdownLine(line, prepared.unitColumns))
            item.push_back(pdf::text(*breakdown, {.size = 6.5, .color = kGrey}));
        // Centring sets the numbers at mid-height beside a cell of several lines.
        blocks.push_back(
            pdf::row({pdf::expanded(pdf::column(std::move(item))), rollFixedCell(qtyWithUnit(line.unit, line.quantity), 52),
                      rollFixedCell(formatMoneyValue(prepared.showDecimals, line.rate), 40),
                      rollFixedCell(formatMoneyValue(prepared.showDecimals, line.total), 44)},
                     {.cross = pdf::Cross::Center}));
        blocks.push_back(pdf::space(3));
    }
    blocks.push_back(rollRule(6));

    // The sums are printed as given, not recomputed from the lines.
    blocks.push_back(rollLabelValue(tr(QStringLiteral("subtotal"), QStringLiteral("Subtotal")), money(input.subtotal)));
    // The minus goes in front of the symbol, so a discount of 5 with the symbol $ and decimals
    // shown reads -$5.00. A zero discount or tax gets no row.
    if (input.discount > 0)
        blocks.push_back(
            rollLabelValue(tr(QStringLiteral("discount"), QStringLiteral("Discount")), QLatin1Char('-') + money(input.discount)));
    if (input.tax > 0)
        blocks.push_back(rollLabelValue(tr(QStringLiteral("tax"), QStringLiteral("Tax")), money(input.tax)));
    blocks.push_back(rollRule(4));
    blocks.push_back(rollLabelValue(tr(QStringLiteral("total"), QStringLiteral("Total")), money(input.total), true));
    blocks.push_back(pdf::text(prepared.amountInWords, {.size = 7}));

    if (input.showPayments) {
        blocks.push_back(rollRule(6));
        blocks.push_back(rollLabelValue(tr(QStringLiteral("paid"), QStringLiteral("Paid")), money(input.amountPaid)));
        const double due = prepared.due;
        // The threshold keeps rounding residue from printing as a debt: a due of 0.004 gets no
        // row, one of 0.02 does.
        if (due > 0.01)
            blocks.push_back(rollLabelValue(tr(QStringLiteral("due"), QStringLiteral("Due")), money(due), true));
        // Paying 120 on a total of 100 prints a change of 20; an exact or partial payment prints
        // no such row.
        if (input.amountPaid - input.total > 0)
            blocks.push_back(
                rollLabelValue(tr(QStringLiteral("change"), QStringLiteral("Change")), money(input.amountPaid - input.total)));
        // The test is whether a balance was given, not its value, so a previous balance of 0 still
        // prints both rows.
        if (input.previousBalance) {
            blocks.push_back(rollLabelValue(tr(QStringLiteral("previousBalance"), QStringLiteral("Previous Balance")),
                                            money(*input.previousBalance)));
            // A due below zero counts as zero, so an overpayment does not lower the balance: 50
            // from before with 30 due gives 80, and with a due of -20 it stays 50.
            blocks.push_back(rollLabelValue(tr(QStringLiteral("totalBalance"), QStringLiteral("Total Balance")),
                                            money(*input.previousBalance + std::max(0.0, due)), true));
        }
    }
    blocks.push_back(pdf::space(8));

    if (!roll.terms.isEmpty()) {
        blocks.push_back(rollRule(4));
        blocks.push_back(pdf::text(colon("termsConditions", "Terms & Conditions"), {.size = 7.5, .bold = true}));
        blocks.push_back(pdf::space(2));
        blocks.push_back(pdf::text(roll.terms, {.size = 7}));
    }
    // One rule opens the contact block whether one or both of its lines are shown.
    if (roll.showPhone || roll.showAddress) {
        blocks.push_back(pdf::space(6));
        blocks.push_back(rollRule(4));
        if (roll.showPhone) {
            // Behind a right-to-left label the groups of the numbers would be set from the right;
            // embedded left to right they keep their order.
            const QString phones = prepared.isRtl ? QChar(0x202A) + roll.phoneText + QChar(0x202C) : roll.phoneText;
            // U+202A opens the left-to-right embedding and U+202C closes it; the pair must stay
            // together, or the embedding would run on to the end of the paragraph.
            blocks.push_back(rollCentred(tr(QStringLiteral("mob"), QStringLiteral("Mob")) + QStringLiteral(": ") + phones, 8));
        }
        if (roll.showAddress)
            blocks.push_back(
                rollCentred(tr(QStringLiteral("address"), QStringLiteral("Address")) + QStringLiteral(": ") + roll.address, 8));
    }
    blocks.push_back(pdf::space(6));
    // The business's own footer replaces the translated thanks and is printed as stored.
    const QString footerText = prepared.settings.value(QStringLiteral("receipt_footer"));
    blocks.push_back(rollCentred(
        footerText.isEmpty() ? tr(QStringLiteral("thankYou"), QStringLiteral("Thank you for your visit!")) : footerText, 9,
        true));

    // Scaling the whole column in one step keeps texts, gaps and the fixed cell widths in
    // proportion.
    return thermalScaled(pdf::column(std::move(blocks)), roll.scale);
}

} // namespace invoice_print
