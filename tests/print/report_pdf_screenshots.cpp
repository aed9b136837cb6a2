// Prints a 60-row report in English and Dari and renders its pages to PNG files in the folder
// given as the first argument (default /tmp/shots-report-pdf), for a look by eye.
#include "print/pdf_fonts.h"
#include "print/report_pdf.h"

#include "pdf_read_back.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-report-pdf");
    QDir().mkpath(folder);
    for (const bool dari : {false, true}) {
        ReportPdfBuilder2 builder;
        builder.theme = ReportPdfTheme::create(testTheme());
        builder.languageCode = dari ? QStringLiteral("fa") : QStringLiteral("en");
        builder.title = dari ? QStringLiteral("گزارش فروشات") : QStringLiteral("Sales Report");
        builder.letterhead.businessName = dari ? QStringLiteral("شرکت تجارتی کابل") : QStringLiteral("Kabul Trading Company");
        builder.meta = {{dari ? QStringLiteral("بازهٔ تاریخ") : QStringLiteral("Date range"), QStringLiteral("01/01/2025 – 31/12/2025")},
                        {dari ? QStringLiteral("مشتری") : QStringLiteral("Customer"), dari ? QStringLiteral("احمد") : QStringLiteral("Ahmad")}};
        builder.columns = {{2, dari ? QStringLiteral("شماره") : QStringLiteral("Invoice"), false},
                           {3, dari ? QStringLiteral("مشتری") : QStringLiteral("Customer"), false},
                           {2, dari ? QStringLiteral("وضعیت") : QStringLiteral("Status"), false},
                           {2, dari ? QStringLiteral("مبلغ") : QStringLiteral("Amount"), true}};
        for (int i = 0; i < 60; ++i)
            builder.rows.append({QStringLiteral("INV-%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                                 dari ? QStringLiteral("محمد کریمی") : QStringLiteral("Mohammad Karimi"),
                                 dari ? QStringLiteral("پرداخت‌شده") : QStringLiteral("Paid"), QStringLiteral("%1.50").arg(1000 + i * 25)});
        builder.footer = QStringList{dari ? QStringLiteral("مجموع") : QStringLiteral("Total"), QString(), QString(), QStringLiteral("104,280.00")};
        PageFormat a4 = a4PageFormat();
        a4.marginTop = a4.marginBottom = a4.marginLeft = a4.marginRight = 36;
        const PdfReadBack pdf(builder.build(a4));
        for (int page = 0; page < pdf.pageCount(); ++page) {
            const QString file = QDir(folder).filePath(QStringLiteral("report_%1_page%2.png").arg(dari ? QStringLiteral("fa") : QStringLiteral("en")).arg(page + 1));
            const bool ok = pdf.render(page, 1.0).save(file);
            std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
        }
    }
    return 0;
}
