/*
 * Sets up the report builder for the journal list and gives its page format; no PDF is made until
 * the caller runs build() on the result.
 */
#include "print/journal_transactions_pdf.h"

ReportPdfBuilder2 journalTransactionsPdfBuilder(const JournalTransactionsPdfInput& input, ReportLabelTranslator translator,
                                                ReportPdfTheme theme)
{
    ReportPdfBuilder2 builder;
    builder.theme = std::move(theme);
    builder.title = input.title;
    if (!input.rangeLabel.isEmpty())
        builder.meta.append(ReportMetaLine{QString(), input.rangeLabel});
    const int flex[] = {2, 2, 4, 2, 2};
    // Stops at the five flex shares even if more headers come. Description gets 4 of 12 shares, a
    // third of the width; the flag is true for debit and credit, indexes 3 and 4.
    for (int i = 0; i < input.headers.size() && i < 5; ++i)
        builder.columns.append(ReportPdfColumn{flex[i], input.headers[i], i >= 3});
    builder.rows = input.rows;
    builder.footer = input.totals;
    builder.languageCode = input.languageCode;
    builder.translator = std::move(translator);
    builder.style.boldFirstColumn = false;
    builder.style.totalsWithoutRows = true; // an empty period still reads 0.00
    builder.style.headerPadding = pdf::Sides::symmetric(6, 5);
    builder.style.bodyPadding = pdf::Sides::symmetric(6, 5);
    builder.style.totalsPadding = pdf::Sides::symmetric(6, 5);
    return builder;
}

PageFormat journalTransactionsPageFormat()
{
    PageFormat format;
    format.width = 595.28;
    format.height = 841.89;
    // 2 cm in points: 2 / 2.54 * 72 = 56.69.
    format.marginTop = format.marginBottom = format.marginLeft = format.marginRight = 56.69;
    return format;
}
