// Draws the report centre and a 40-row report table in English and Dari into the folder given
// as the first argument (default /tmp/shots-reports-hub), for a look by eye.
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "features/reports/reports_hub_screen.h"
#include "session/permission_state.h"
#include "support/screenshot_language.h"
#include "ui/widgets/report_page.h"
#include "ui/widgets/report_table.h"

#include <QApplication>
#include <QDir>
#include <QVBoxLayout>

#include <cstdio>

namespace {

void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

void save(QWidget& widget, const QString& folder, const QString& name)
{
    widget.show();
    settle();
    const QString file = QDir(folder).filePath(name);
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

std::shared_ptr<ReportModel> fortyRows()
{
    auto model = std::make_shared<ReportModel>();
    model->columns = {{kv::t(QStringLiteral("date")), 2},
                      {QStringLiteral("#"), 2},
                      {kv::t(QStringLiteral("customer")), 4},
                      {kv::t(QStringLiteral("status")), 2},
                      {kv::t(QStringLiteral("amount")), 2, true}};
    const QStringList names = {QStringLiteral("Ahmad Traders"), QStringLiteral("Karimi & Sons"),
                               kv::t(QStringLiteral("walkInCustomer")), QStringLiteral("Herat Textiles")};
    for (int i = 0; i < 40; ++i)
        model->addRow({ReportCell::ofDate(QDateTime(QDate(2025, 1, 1).addDays(i * 3), QTime(10, 0))),
                       ReportCell::ofText(QStringLiteral("INV-%1").arg(i + 1, 4, 10, QLatin1Char('0'))),
                       ReportCell::ofText(names[i % names.size()]),
                       ReportCell::ofText(kv::t(i % 3 ? QStringLiteral("paid") : QStringLiteral("due"))),
                       ReportCell::ofMoney(1250.5 * (i + 1))});
    model->setTotals(model->sumRow(kv::t(QStringLiteral("totalAmount"))));
    return model;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-reports-hub");
    QDir().mkpath(folder);
    PermissionState rights;
    rights.setPermissions(allPermissions());
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(code);
        {
            ReportsHubScreen hub(&rights, [](const QString&) {});
            hub.resize(1200, 900);
            save(hub, folder, QStringLiteral("hub_wide_%1.png").arg(code));
            hub.resize(520, 900);
            save(hub, folder, QStringLiteral("hub_narrow_%1.png").arg(code));
        }
        {
            auto* content = new QWidget;
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            auto* table = new ReportTable(kv::t(QStringLiteral("noData")));
            table->setModel(fortyRows());
            column->addWidget(new ReportFill(table));
            ReportPage page(content);
            page.resize(1100, 760);
            save(page, folder, QStringLiteral("table_wide_%1.png").arg(code));
            table->_onHeaderTap(kv::t(QStringLiteral("amount")));
            table->_onHeaderTap(kv::t(QStringLiteral("amount")));
            table->_goToPage(1);
            save(page, folder, QStringLiteral("table_sorted_page2_%1.png").arg(code));
            page.resize(640, 900);
            save(page, folder, QStringLiteral("table_compact_%1.png").arg(code));
        }
    }
    return 0;
}
