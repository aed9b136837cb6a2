// Opens a new business, signs in, reaches the sales hub from the sidebar and its services tab,
// registers a few services through the catalogue, then saves pictures of the register tab (with
// the base-currency chip) and of the list tab wide and narrow, in one language.
// Usage: services_screenshots <folder> <en|ps|fa>
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/accounting/currency_catalogue.h"
#include "domain/trade/service_catalog_service.h"
#include "features/services/services_hub_screen.h"
#include "features/services/services_screen.h"
#include "support/signed_in_program.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QToolButton>

namespace {

QString folder;
QString language;
MainWindow* window = nullptr;

void shot(const QString& name)
{
    saveScreenshot(window, folder, language, QStringLiteral("services"), name);
}

// The tab of a hub whose label is the key's text.
bool openTab(TabHubShell* hub, const QString& key)
{
    const QList<QToolButton*> buttons = hub->tabButtons();
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->text().contains(kv::t(key))) {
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
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/services-shots");
    language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    const char* failedStep = "";
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(language, failedStep);
    if (!opened)
        return screenshotsStopped("services", failedStep);
    window = opened->window;

    const std::shared_ptr<AppDatabase> db = dbProvider().get();
    const QString tenant
        = db->customSelect(QStringLiteral("SELECT tenant_id FROM coa_accounts WHERE account_code = '1000' LIMIT 1")).scalar().toText();
    const bool dari = language != u"en";
    // A second currency, so the form can show a rate's worth in the base currency.
    if (db->currencies().count() < 2) {
        CurrencySaveRequest euro;
        euro.code = QStringLiteral("EUR");
        euro.nameEn = QStringLiteral("Euro");
        euro.symbol = QStringLiteral("€");
        euro.rate = 85.0;
        saveCurrency(*db, tenant, euro);
    }
    ServiceCatalogService catalog(*db, tenant);
    const QStringList names = dari ? QStringList{QStringLiteral("ترمیم موتر"), QStringLiteral("انتقال"), QStringLiteral("ساعت کار"),
                                                 QStringLiteral("شستشو"), QStringLiteral("نصب")}
                                   : QStringList{QStringLiteral("Car repair"), QStringLiteral("Delivery"), QStringLiteral("Hour of labour"),
                                                 QStringLiteral("Wash"), QStringLiteral("Fitting")};
    for (int i = 0; i < 18; ++i)
        catalog.save(std::nullopt, names[i % names.size()] + QStringLiteral(" %1").arg(i + 1), std::nullopt, std::nullopt, 150.0 + i * 37.5);

    auto* entry = findVisible<QToolButton>(window, QStringLiteral("nav:/sales"));
    if (!entry)
        return screenshotsStopped("services", "the sidebar's sales entry");
    entry->click();
    settle(600);
    auto* salesHub = findVisible<TabHubShell>(window, QString());
    if (!salesHub || !openTab(salesHub, QStringLiteral("services")))
        return screenshotsStopped("services", "the sales hub's services tab");
    settle(600);
    auto* services = findVisible<ServicesHubScreen>(window, QString());
    if (!services)
        return screenshotsStopped("services", "the services hub");
    window->resize(1366, 768);
    settle(600);
    auto* form = findVisible<ServicesRegisterTab>(window, QString());
    if (!form)
        return screenshotsStopped("services", "the register tab");
    form->nameField()->setText(dari ? QStringLiteral("ترمیم") : QStringLiteral("Repair"));
    form->state().setNameText(form->nameField()->text());
    form->rateField()->setFocus();
    QTest::keyClicks(form->rateField(), QStringLiteral("2"));
    CurrencyChipPicker* picker = form->currencyPicker();
    waitFor([picker] { return picker->count() > 1; });
    for (int i = 0; i < picker->count(); ++i) {
        if (!picker->itemText(i).contains(QStringLiteral("(base)")) && !picker->itemText(i).isEmpty()) {
            picker->setCurrentIndex(i);
            emit picker->activated(i);
            break;
        }
    }
    settle(400);
    shot(QStringLiteral("wide-register"));

    if (!openTab(services->hub(), QStringLiteral("allServices")))
        return screenshotsStopped("services", "the all services tab");
    auto* list = findVisible<AllServicesTab>(window, QString());
    if (!list || !waitFor([list] { return list->state().delivered() && list->state().result().allCount == 18; }))
        return screenshotsStopped("services", "the services list");
    for (const auto& [width, tag] : {std::pair{1366, "wide"}, std::pair{900, "narrow"}}) {
        window->resize(width, 768);
        settle(600);
        shot(QString::fromLatin1(tag) + QStringLiteral("-list"));
    }
    window->resize(1366, 768);
    settle(400);
    list->startEdit(list->state().result().slice.rows.front());
    settle(400);
    shot(QStringLiteral("wide-edit"));
    return 0;
}
