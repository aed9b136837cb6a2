// Draws a sample report screen (shell, two tabs, tiles, filter dropdowns, the date filter and
// an open dropdown panel) in English and Dari into the folder given as the first argument
// (default /tmp/shots-reports), for a look by eye.
#include "base/localization/translate.h"
#include "session/currency_state.h"
#include "session/fiscal_year_state.h"
#include "support/screenshot_language.h"
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_coming_soon.h"
#include "ui/widgets/report_date_filter.h"
#include "ui/widgets/report_filter_dropdown.h"
#include "ui/widgets/report_page.h"
#include "ui/widgets/report_screen_shell.h"
#include "ui/widgets/report_stat.h"
#include "ui/widgets/report_style.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Runs six rounds because handling one batch of events, such as a resize, can post the next, such
// as a layout pass or a repaint. It does not sleep, so a timer that is not yet due stays pending.
void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

// The widget is shown and settled before the grab so that its layout has its final size. A grab
// draws the widget with its children and leaves out separate top-level windows.
void save(QWidget& widget, const QString& folder, const QString& name)
{
    widget.show();
    settle();
    const QString file = QDir(folder).filePath(name);
    // A failed write is printed and the run goes on with the next picture, so the exit code stays
    // 0 and the printed lines tell which files exist.
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

// Fills the global session state that buildSample reads, so it has to run first. The dates are
// counted from today, so the period in the pictures moves with the day of the run.
void seedSession()
{
    FiscalYear working;
    working.id = QStringLiteral("fy-now");
    working.tenantId = QStringLiteral("t1");
    working.name = QStringLiteral("1404");
    // With 100 days behind and 260 ahead, today always falls inside this year.
    working.startDate = QDateTime::currentDateTimeUtc().addDays(-100);
    working.endDate = QDateTime::currentDateTimeUtc().addDays(260);
    // The copy brings the tenant along; the fields set below are what sets the two years apart.
    FiscalYear closed = working;
    closed.id = QStringLiteral("fy-old");
    closed.name = QStringLiteral("1403");
    closed.startDate = working.startDate.addYears(-1);
    // One second before the working year starts, so the two years meet without sharing a moment.
    closed.endDate = working.startDate.addSecs(-1);
    closed.isClosed = true;
    fiscalYearState().years().set(std::vector<FiscalYear>{working, closed});
    Currency afn;
    afn.id = QStringLiteral("afn");
    afn.code = QStringLiteral("AFN");
    afn.symbol = QStringLiteral("؋");
    afn.isBase = true;
    Currency usd;
    usd.id = QStringLiteral("usd");
    usd.code = QStringLiteral("USD");
    usd.symbol = QStringLiteral("$");
    usd.exchangeRate = 70;
    currencyState().currencies().set(std::vector<Currency>{afn, usd});
}

// Plain pointers into one widget tree. Deleting the shell is all the cleanup main does, so the two
// dropdown pointers must not be used after that.
struct Sample {
    ReportScreenShell* shell = nullptr;
    ReportFilterDropdown* customer = nullptr;
    ReportFilterDropdown* warehouse = nullptr;
};

// Builds the first tab from top to bottom: filter bar, tiles, then the empty body. The labels are
// translated here, while the widgets are made, so the language has to be set before the call.
Sample buildSample()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // This row has no parent yet. The widgets put into it get theirs when the row is added to the
    // column, whose layout belongs to the content widget.
    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    // Dereferenced without a check, which relies on seedSession having stored a year that counts
    // as active.
    const FiscalYear working = *activeFiscalYearProvider().get();
    auto* dates = new ReportDateFilter(working.startDate, working.endDate, {});
    bar->addWidget(dates);
    // Starts with c2 chosen, while the warehouse dropdown starts with no choice, so one picture
    // shows both states of the closed control.
    auto* customer = new ReportFilterDropdown(kv::t(QStringLiteral("customer")), QStringLiteral("c2"),
                                              {{kv::t(QStringLiteral("walkInCustomer")), QStringLiteral("__walkin__")},
                                               {QStringLiteral("Ahmad Traders"), QStringLiteral("c1")},
                                               {QStringLiteral("Karimi & Sons"), QStringLiteral("c2")}},
                                              {});
    auto* warehouse = new ReportFilterDropdown(kv::t(QStringLiteral("warehouse")), std::nullopt,
                                               {{QStringLiteral("Main Store"), QStringLiteral("w1")},
                                                {QStringLiteral("Petty Cash Counter"), QStringLiteral("w2")},
                                                {QStringLiteral("Kandahar Depot"), QStringLiteral("w3")}},
                                               {});
    bar->addWidget(customer);
    // The stretch takes the spare width and pushes the warehouse dropdown and the buttons to the
    // far end, so the two dropdown panels open at different places along the bar.
    bar->addStretch();
    bar->addWidget(warehouse);
    bar->addWidget(new ReportExportButton([] {}));
    bar->addWidget(new ReportPrintButton([] {}));
    column->addLayout(bar);
    const QColor green = QColor::fromRgba(reportGreen);
    const QColor amber = QColor::fromRgba(reportAmber);
    column->addWidget(new ReportStatRow({
        new ReportStat(kv::t(QStringLiteral("totalSales")), QStringLiteral("؋1,254,300.00"), green,
                       reportGlyphIcon(ReportGlyph::Print, green, 12)),
        new ReportStat(kv::t(QStringLiteral("invoices")), QStringLiteral("342"), QColor(0x3B, 0x82, 0xF6),
                       reportGlyphIcon(ReportGlyph::Filter, Qt::black, 12)),
        new ReportStat(kv::t(QStringLiteral("paid")), QStringLiteral("؋1,100,000.00"), green,
                       reportGlyphIcon(ReportGlyph::Check, Qt::black, 12)),
        new ReportStat(kv::t(QStringLiteral("due")), QStringLiteral("؋154,300.00"), amber,
                       reportGlyphIcon(ReportGlyph::Hourglass, Qt::black, 12)),
        new ReportStat(kv::t(QStringLiteral("customers")), QStringLiteral("57"), QColor(0xEC, 0x48, 0x99),
                       reportGlyphIcon(ReportGlyph::Search, Qt::black, 12)),
    }));
    column->addWidget(new ReportFill(new ReportComingSoon(kv::t(QStringLiteral("noData")))));
    // Gives the shell a page for its second tab. The run never switches to it, so it shows only as
    // a tab label.
    auto* second = new ReportPage(new ReportComingSoon(kv::t(QStringLiteral("noData"))));
    auto* shell
        = new ReportScreenShell(kv::t(QStringLiteral("salesReports")), reportGlyphIcon(ReportGlyph::Print, Qt::black, 13),
                                {{kv::t(QStringLiteral("totalSales")), nullptr}, {kv::t(QStringLiteral("customers")), nullptr}},
                                {new ReportPage(content), second}, [](const QString&) {});
    // Must follow the order of the fields in Sample, where the last two have the same type and
    // could be swapped unnoticed.
    return {shell, customer, warehouse};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-reports");
    // Creates missing parent folders too; saving a picture does not create folders by itself.
    QDir().mkpath(folder);
    seedSession();
    // Four pictures for each language, eight in all. The code goes into the file name, so the
    // second language does not overwrite the first.
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(code);
        {
            // Built anew for each language because the texts were fixed when the widgets were
            // made.
            Sample sample = buildSample();
            sample.shell->resize(1200, 760);
            save(*sample.shell, folder, QStringLiteral("report_shell_%1.png").arg(code));
            sample.warehouse->setFocus();
            QTest::keyClick(sample.warehouse, Qt::Key_Down);
            settle();
            // All three warehouse names contain an "a", so the typed letter fits the whole list.
            QTest::keyClicks(sample.warehouse->searchBox(), "a");
            settle();
            save(*sample.shell, folder, QStringLiteral("report_dropdown_open_%1.png").arg(code));
            // Closes this panel before the customer one opens, so the next picture is meant to
            // show a single panel.
            QTest::keyClick(sample.warehouse->searchBox(), Qt::Key_Escape);
            sample.customer->setFocus();
            QTest::keyClick(sample.customer, Qt::Key_Down);
            settle();
            save(*sample.shell, folder, QStringLiteral("report_dropdown_start_%1.png").arg(code));
            QTest::keyClick(sample.customer->searchBox(), Qt::Key_Escape);
            // Narrower and taller than the first size, to draw the same widgets in little width.
            sample.shell->resize(760, 900);
            save(*sample.shell, folder, QStringLiteral("report_compact_%1.png").arg(code));
            delete sample.shell;
        }
    }
    return 0;
}
