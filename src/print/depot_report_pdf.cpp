/*
 * Turns finished report lines into a table PDF: it fills one ReportPdfBuilder2 with the theme,
 * letterhead, columns, rows and a totals footer, then lets that builder lay out the pages. Costs,
 * quantities and values arrive computed; the code here formats them and adds up the totals.
 * Columns, row cells and footer cells are matched by position alone, so a column that is added or
 * moved has to change in all three lists.
 */
#include "print/depot_report_pdf.h"

#include "base/depot_money.h"
#include "base/solar_hijri.h"
#include "domain/reports/report_format.h"
#include "print/depot_voucher_pdf.h"
#include "print/pdf_fonts.h"

QString depotReportQtyValue(double qty, double value)
{
    return depotQty(qty) + QStringLiteral(" (") + voucherMoney(value) + u')';
}

QByteArray buildDepotReportPdf(const QList<DepotReportPrintLine>& lines, const PrintLetterhead& letterhead,
                               const QHash<QString, QString>& texts, const QString& languageCode, const PageFormat& format,
                               const QDateTime& now, ReportPdfTheme theme)
{
    const bool rtl = isRtlPrintLanguage(languageCode);
    const auto tr = [&](const char* key, const char* english) {
        return depotPrintText(texts, QString::fromLatin1(key), QString::fromUtf8(english));
    };
    ReportPdfBuilder2 builder;
    builder.theme = std::move(theme);
    builder.languageCode = languageCode;
    // The labels set here have already been through tr, so the builder gets a translator that
    // hands its text back unchanged.
    builder.translator = [](const QString& text) { return text; };
    builder.letterhead = letterhead;
    builder.title = tr("depotInOut", "Item Stock In Out Report");
    builder.printedAt = now;
    builder.meta = {{tr("date", "Date"), fmtDate(now) + QStringLiteral("  \u00B7  ") + tr("solarHijriDate", "Solar Hijri")
                                             + QStringLiteral(": ") + voucherHijriStr(now.date(), rtl)}};
    builder.columns = {{0, QStringLiteral("#"), true},
                       {3, tr("item", "Item"), false},
                       {1, tr("unit", "Unit"), false},
                       {1, tr("currency", "Currency"), false},
                       {2, tr("cost", "Cost"), true},
                       {3, tr("inQuantity", "In Quantity"), true},
                       {3, tr("outQuantity", "Out Quantity"), true},
                       {3, tr("available", "Available"), true}};
    builder.style.boldFirstColumn = false;
    // The totals add the raw values, not the printed ones, so the rounding of each line does not
    // pile up: two lines worth 1.004 print as 1.00 each and total 2.01.
    double inQty = 0, inVal = 0, outQty = 0, outVal = 0, avaQty = 0, avaVal = 0;
    int position = 0;
    for (const DepotReportPrintLine& line : lines) {
        builder.rows.append({QString::number(++position), line.item, line.unit, line.currency, voucherMoney(line.cost),
                             depotReportQtyValue(line.inQty, line.inVal), depotReportQtyValue(line.outQty, line.outVal),
                             depotReportQtyValue(line.avaQty, line.avaVal)});
        inQty += line.inQty;
        inVal += line.inVal;
        outQty += line.outQty;
        outVal += line.outVal;
        avaQty += line.avaQty;
        avaVal += line.avaVal;
    }
    // The footer carries on the numbering: after three lines it is 4, and an empty report shows 1
    // with zero totals. Unit, currency and cost have no sum, but their empty cells must stay to
    // keep the totals under their own columns.
    builder.footer = QStringList{QString::number(lines.size() + 1), tr("total", "Total"), QString(), QString(), QString(),
                                 depotReportQtyValue(inQty, inVal), depotReportQtyValue(outQty, outVal),
                                 depotReportQtyValue(avaQty, avaVal)};
    return builder.build(format);
}
