// Opens a new business, signs in, reaches "/production" from the sidebar, then the depot and
// each of its tabs; saves pictures of the items list wide and narrow, its second page, the form
// (wide and narrow) and the three tabs still to come, in one language.
// Usage: depot_screenshots <folder> <en|ps|fa>
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/accounting/currency_catalogue.h"
#include "domain/depot/depot_service.h"
#include "features/depot/depot_hub_screen.h"
#include "features/depot/depot_items_tab.h"
#include "support/signed_in_program.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QToolButton>

namespace {

QString shotFolder;
QString shotLanguage;
MainWindow* shotWindow = nullptr;

void depotShot(const QString& name)
{
    saveScreenshot(shotWindow, shotFolder, shotLanguage, QStringLiteral("depot"), name);
}

bool openDepotTab(TabHubShell* hub, const QString& key)
{
    const QList<QToolButton*> buttons = hub->tabButtons();
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->text() == kv::t(key)) {
            buttons[i]->click();
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    shotFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/depot-shots");
    shotLanguage = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(shotFolder);
    const char* failedStep = "";
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(shotLanguage, failedStep);
    if (!opened)
        return screenshotsStopped("depot", failedStep);
    shotWindow = opened->window;

    const std::shared_ptr<AppDatabase> db = dbProvider().get();
    const QString tenant
        = db->customSelect(QStringLiteral("SELECT tenant_id FROM coa_accounts WHERE account_code = '1000' LIMIT 1"))
              .scalar()
              .toText();
    const bool dari = shotLanguage != u"en";
    std::optional<QString> dollar;
    if (db->currencies().count() < 2) {
        CurrencySaveRequest usd;
        usd.code = QStringLiteral("USD");
        usd.nameEn = QStringLiteral("US Dollar");
        usd.symbol = QStringLiteral("$");
        usd.rate = 70.0;
        saveCurrency(*db, tenant, usd);
    }
    dollar = db->customSelect(QStringLiteral("SELECT id FROM currencies WHERE code = 'USD' LIMIT 1")).scalar().toText();
    const QStringList names = dari
        ? QStringList{QStringLiteral("کاغذ رسید"),    QStringLiteral("خریطه"),   QStringLiteral("تونر"),
                      QStringLiteral("مواد پاککاری"), QStringLiteral("قرطاسیه"), QStringLiteral("چای")}
        : QStringList{QStringLiteral("Receipt rolls"),     QStringLiteral("Carrier bags"), QStringLiteral("Toner"),
                      QStringLiteral("Cleaning supplies"), QStringLiteral("Stationery"),   QStringLiteral("Tea")};
    const QStringList units = dari ? QStringList{QStringLiteral("بسته"), QStringLiteral("دانه")}
                                   : QStringList{QStringLiteral("box"), QStringLiteral("piece")};
    DepotService depot(*db, tenant);
    for (int i = 0; i < 17; ++i)
        depot.saveItem({.name = names[i % names.size()] + QStringLiteral(" %1").arg(i + 1),
                        .currencyId = i % 3 == 2 ? dollar : std::nullopt,
                        .unit = units[i % 2]});

    auto* entry = findVisible<QToolButton>(shotWindow, QStringLiteral("nav:/production"));
    if (!entry)
        return screenshotsStopped("depot", "the sidebar's production entry");
    entry->click();
    settle(600);
    auto* depotHub = findVisible<DepotHubScreen>(shotWindow, QString());
    if (!depotHub)
        return screenshotsStopped("depot", "the production hub's depot tab");
    shotWindow->resize(1366, 768);
    auto* items = findVisible<DepotItemsTab>(shotWindow, QString());
    if (!items || !waitFor([items] { return items->state().delivered() && items->state().result().slice.total == 17; }))
        return screenshotsStopped("depot", "the depot items list");
    for (const auto& [width, tag] : {std::pair{1366, "wide"}, std::pair{800, "narrow"}, std::pair{600, "small"}}) {
        shotWindow->resize(width, 768);
        settle(600);
        depotShot(QString::fromLatin1(tag) + QStringLiteral("-items"));
    }
    shotWindow->resize(1366, 768);
    items->setPage(1);
    waitFor([items] { return items->state().result().slice.page == 1; });
    settle(500);
    depotShot(QStringLiteral("wide-items-page2"));
    items->setPage(0);
    settle(300);
    items->openNew();
    items->nameField()->setText(dari ? QStringLiteral("دستکش") : QStringLiteral("Gloves"));
    items->state().setNameText(items->nameField()->text());
    settle(400);
    depotShot(QStringLiteral("wide-add"));
    shotWindow->resize(800, 768);
    settle(500);
    depotShot(QStringLiteral("narrow-add"));
    shotWindow->resize(1366, 768);
    items->closeForm();
    settle(300);
    for (const char* key : {"depotIn", "depotOut", "depotInOut"}) {
        if (!openDepotTab(depotHub->hub(), QString::fromLatin1(key)))
            return screenshotsStopped("depot", key);
        settle(400);
        depotShot(QStringLiteral("wide-") + QString::fromLatin1(key));
    }
    return 0;
}
