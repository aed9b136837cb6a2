// A new business opened from the business list as a user would, then, from the sidebar, the
// fixed assets: a category made from a preset on the categories tab, an asset registered under
// it on the register tab, refused once with a cost of letters, then edited and saved; its
// acquisition, a month's depreciation, a repair expensed from cash and an upgrade capitalised on
// the garage's payable (the garage and the payables ledger stand in the books first, as the
// parties and chart screens leave them), and its sale at a loss posted and deleted
// after the question and its write-off kept as a draft on the disposal tab; each step
// on a wide and a narrow window. Saves the pictures into the folder given first (default
// /tmp/shots-asset-tabs) in the language given second (en, ps, fa) and prints what it saw.
#include "app/asset_garage.h"
#include "database/app_database.h"
#include "database/interface_database.h"
#include "features/assets/asset_categories_tab.h"
#include "features/assets/asset_list_tab.h"
#include "support/signed_in_program.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/searchable_picker_field.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {

// Replaces the field's text: everything is selected first, so the first key typed overwrites it,
// as when 50000 takes the place of abc. A field that is not found is passed over without a word,
// and the caller goes on.
void typeInto(QWidget* window, const QString& name, const QString& text)
{
    auto* field = findVisible<QLineEdit>(window, name);
    if (!field)
        return;
    field->setFocus();
    field->selectAll();
    // Real key events go through the field's validator and its textEdited signal, which setText()
    // would not.
    QTest::keyClicks(field, text);
    settle(200);
}

// Searching for the common button base finds push buttons and tool buttons alike. True means the
// button was found and clicked, not that the form accepted anything; the caller decides whether
// false stops the run or skips a step.
bool press(QWidget* window, const QString& name)
{
    auto* button = findVisible<QAbstractButton>(window, name);
    if (!button)
        return false;
    button->click();
    settle(800);
    return true;
}

// The save button sits inside a bar, so the bar's name is what is looked up. The answer is true
// even when the form refuses to save, which the step with a cost of letters relies on.
bool pressSave(QWidget* window, const QString& barName)
{
    auto* bar = findVisible<DepotSaveCancel>(window, barName);
    if (!bar)
        return false;
    bar->saveButton()->click();
    settle(1000);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-asset-tabs");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    const char* failed = nullptr;
    auto opened = openSignedInProgram(language, failed, [&](AccountManager& maker) {
        maker.loadAccounts();
        const auto db = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("secret1")));
        const QString tenant = QStringLiteral("tenant-1");
        // The ledger's id is not kept: the upgrade below finds the account by typing its code,
        // 2000, and the vendor by typing Kabul.
        addGarageAndPayable(*db, tenant);
    });
    if (!opened)
        return screenshotsStopped("asset tabs", failed);
    QWidget* window = opened->window;
    const QString screen = QStringLiteral("asset-tabs");
    auto* entry = findVisible<QToolButton>(window, QStringLiteral("nav:/fixed-assets"));
    if (!entry)
        return screenshotsStopped("asset tabs", "the sidebar's fixed-assets entry");
    entry->click();
    settle(1500);
    auto* hub = findVisible<TabHubShell>(window, QStringLiteral("tabHubShell"));
    if (!hub)
        return screenshotsStopped("asset tabs", "the fixed-assets hub");
    saveScreenshot(window, folder, language, screen, QStringLiteral("1-register-empty"));
    // Tabs are chosen by position: 0 register, 1 categories, 2 acquisition, 3 maintenance, 4
    // depreciation, 5 disposal. A change in the hub's tab order has to be followed in the calls
    // below.
    hub->select(1);
    settle(1500);
    saveScreenshot(window, folder, language, screen, QStringLiteral("2-categories-empty"));
    if (!press(window, QStringLiteral("assetCategoriesAdd")))
        return screenshotsStopped("asset tabs", "the categories' add button");
    saveScreenshot(window, folder, language, screen, QStringLiteral("3-category-form"));
    // The preset fills the form that the add button has just opened, so the category can be saved
    // without typing.
    if (!press(window, QStringLiteral("assetPresetVEH")))
        return screenshotsStopped("asset tabs", "the vehicles preset");
    saveScreenshot(window, folder, language, screen, QStringLiteral("4-category-preset"));
    if (!pressSave(window, QStringLiteral("assetCategorySaveBar")))
        return screenshotsStopped("asset tabs", "the category's save");
    saveScreenshot(window, folder, language, screen, QStringLiteral("5-categories-saved"));

    // The register comes after the categories because the asset's form picks the category just
    // saved.
    hub->select(0);
    settle(1500);
    if (!press(window, QStringLiteral("assetRegisterAdd")))
        return screenshotsStopped("asset tabs", "the register's add button");
    typeInto(window, QStringLiteral("assetNameField"), QStringLiteral("Delivery van"));
    auto* category = findVisible<SearchablePickerField>(window, QStringLiteral("assetCategoryPicker"));
    if (!category)
        return screenshotsStopped("asset tabs", "the category picker");
    // The pattern for the pickers here: type to filter, wait for the list, Down to reach the first
    // match, Return to take it. Without the wait the keys could arrive before the matches do.
    category->setFocus();
    QTest::keyClicks(category, QStringLiteral("veh"));
    settle(300);
    QTest::keyClick(category, Qt::Key_Down);
    QTest::keyClick(category, Qt::Key_Return);
    settle(800);
    // Letters are typed as the cost on purpose, to picture the refusal. The form stays open, so
    // the next typing goes into the same field with the name and category still filled in.
    typeInto(window, QStringLiteral("assetCostField"), QStringLiteral("abc"));
    if (!pressSave(window, QStringLiteral("assetSaveBar")))
        return screenshotsStopped("asset tabs", "the asset's save");
    saveScreenshot(window, folder, language, screen, QStringLiteral("6-asset-refused"));
    typeInto(window, QStringLiteral("assetCostField"), QStringLiteral("50000"));
    saveScreenshot(window, folder, language, screen, QStringLiteral("7-asset-preview"));
    pressSave(window, QStringLiteral("assetSaveBar"));
    saveScreenshot(window, folder, language, screen, QStringLiteral("8-register-saved"));
    // The loop has no break, so the last visible pair is kept. With one asset in the register that
    // is the van's. The edit button can be absent by itself, hence the second test below.
    DepotEditDeleteButtons* buttons = nullptr;
    for (auto* shown : window->findChildren<DepotEditDeleteButtons*>())
        if (shown->isVisible())
            buttons = shown;
    if (!buttons || !buttons->editButton())
        return screenshotsStopped("asset tabs", "the asset's edit button");
    buttons->editButton()->click();
    settle(1000);
    typeInto(window, QStringLiteral("assetSerialField"), QStringLiteral("VAN-2291"));
    pressSave(window, QStringLiteral("assetSaveBar"));
    // This is the running program's own database, so the lines printed show what the forms stored
    // and can be held against the pictures.
    const auto db = dbProvider().get();
    for (const FixedAsset& asset : db->fixedAssets().select(Query{}))
        std::printf("asset %s %s cost %.2f salvage %.2f serial %s status %s\n", qPrintable(asset.code), qPrintable(asset.name),
                    asset.originalCost, asset.salvageValue, qPrintable(asset.serialNo.value_or(QString())), qPrintable(asset.status));
    // The months are cast to long long because printf does not convert its arguments and %lld must
    // be given that type.
    for (const FixedAssetCategory& c : db->fixedAssetCategories().select(Query{}))
        std::printf("category %s %s %s %lld %.2f\n", qPrintable(c.code), qPrintable(c.nameEn), qPrintable(c.depreciationMethod),
                    static_cast<long long>(c.usefulLifeMonths), c.salvagePercent);
    saveScreenshot(window, folder, language, screen, QStringLiteral("9-register-edited"));
    // The acquisition form with its supplier, currency and place.
    hub->select(2);
    settle(1200);
    // From here a missing add button skips the step instead of ending the run, except for the
    // first disposal form, which must open.
    if (press(window, QStringLiteral("assetAcquisitionAdd"))) {
        // Does the typing and choosing for one picker. A picker that is not visible is left alone,
        // so the picture then shows it empty.
        const auto pick = [&](const char* name, const QString& typed) {
            auto* picker = findVisible<SearchablePickerField>(window, QString::fromLatin1(name));
            if (!picker)
                return;
            picker->setFocus();
            QTest::keyClicks(picker, typed);
            settle(300);
            QTest::keyClick(picker, Qt::Key_Down);
            QTest::keyClick(picker, Qt::Key_Return);
            settle(800);
        };
        pick("acquisitionAsset", QStringLiteral("van"));
        pick("acquisitionLedger", QStringLiteral("1000"));
        saveScreenshot(window, folder, language, screen, QStringLiteral("9b-acquisition-form"));
        // The purchase is posted before the depreciation tab is visited, since an asset has to be
        // acquired before it is charged.
        press(window, QStringLiteral("voucherSavePost"));
        saveScreenshot(window, folder, language, screen, QStringLiteral("9c-acquisition-posted"));
    }
    // The month's depreciation loaded and posted.
    hub->select(4);
    settle(1200);
    if (press(window, QStringLiteral("assetDepreciationAdd"))) {
        // The months due are loaded into the form first, and the voucher is then posted from those
        // rows.
        press(window, QStringLiteral("depreciationLoad"));
        settle(1000);
        saveScreenshot(window, folder, language, screen, QStringLiteral("9d-depreciation-loaded"));
        press(window, QStringLiteral("voucherSavePost"));
        saveScreenshot(window, folder, language, screen, QStringLiteral("9e-depreciation-posted"));
        // Lists the vouchers of both kinds, so the acquisition posted earlier stands beside the
        // depreciation.
        for (const AssetVoucher& voucher : dbProvider().get()->assetVouchers().select(Query{}))
            std::printf("voucher %s %s %s %.2f\n", qPrintable(voucher.voucherNo), qPrintable(voucher.voucherType),
                        qPrintable(voucher.status), voucher.totalAmount);
    }
    // Maintenance: a repair expensed from cash and an upgrade capitalised on the garage's payable,
    // both posted, then the upgrade deleted after the question: the garage's ledger and balance go back.
    hub->select(3);
    settle(1200);
    saveScreenshot(window, folder, language, screen, QStringLiteral("9f-maintenance-empty"));
    // Fills one maintenance form, takes its picture and posts it. It gives up with false when the
    // form or its asset picker is missing, while the type, ledger and provider are filled only if
    // found. The picture is taken before the save because posting may close the form.
    const auto record = [&](int typeIndex, const QString& cost, const QString& ledger, const QString& provider, const QString& shot) {
        if (!press(window, QStringLiteral("assetMaintenanceAdd")))
            return false;
        auto* picker = findVisible<SearchablePickerField>(window, QStringLiteral("maintenanceAsset"));
        if (!picker)
            return false;
        picker->setFocus();
        QTest::keyClicks(picker, QStringLiteral("van"));
        settle(300);
        QTest::keyClick(picker, Qt::Key_Down);
        QTest::keyClick(picker, Qt::Key_Return);
        settle(600);
        if (auto* type = findVisible<QComboBox>(window, QStringLiteral("maintenanceType"))) {
            type->setCurrentIndex(typeIndex);
            // QComboBox sends activated only when a user chooses, not when setCurrentIndex() is
            // called, so it is sent by hand for a form that listens to it.
            Q_EMIT type->activated(typeIndex);
        }
        settle(600);
        typeInto(window, QStringLiteral("maintenanceCost"), cost);
        if (auto* paying = findVisible<SearchablePickerField>(window, QStringLiteral("maintenanceLedger"))) {
            paying->setFocus();
            QTest::keyClicks(paying, ledger);
            settle(300);
            QTest::keyClick(paying, Qt::Key_Down);
            QTest::keyClick(paying, Qt::Key_Return);
            settle(600);
        }
        // An empty provider leaves the picker untouched, as for the repair paid from cash.
        if (auto* garage = findVisible<SearchablePickerField>(window, QStringLiteral("maintenanceProvider")); garage && !provider.isEmpty()) {
            garage->setFocus();
            QTest::keyClicks(garage, provider);
            settle(300);
            QTest::keyClick(garage, Qt::Key_Down);
            QTest::keyClick(garage, Qt::Key_Return);
            settle(600);
        }
        saveScreenshot(window, folder, language, screen, shot);
        return press(window, QStringLiteral("voucherSavePost"));
    };
    // The first argument is a position in the type list: 1 is the repair here and 3 the upgrade
    // below. Ledgers are searched by name or by code, cash in this call and 2000 in the next.
    record(1, QStringLiteral("350"), QStringLiteral("cash"), QString(), QStringLiteral("9g-maintenance-repair"));
    settle(800);
    record(3, QStringLiteral("1200"), QStringLiteral("2000"), QStringLiteral("Kabul"), QStringLiteral("9h-maintenance-upgrade"));
    settle(800);
    saveScreenshot(window, folder, language, screen, QStringLiteral("9i-maintenance-posted"));
    // Prints the garage's balance, the number of its ledger rows and the journal lines made by
    // maintenance. It is called before and after the delete, so the two blocks can be compared.
    // The vendor row is used without a test for its presence; it was added before the program
    // opened.
    const auto garageBooks = [&](const char* when) {
        AppDatabase& books = *dbProvider().get();
        std::printf("garage %s: balance %.2f, ledger rows %lld\n", when, books.accounts().findByKey(QStringLiteral("vend-garage"))->balance,
                    static_cast<long long>(books.customSelect(QStringLiteral("SELECT COUNT(*) FROM currency_ledger_entries WHERE entity_id = 'vend-garage'"))
                                               .scalar()
                                               .toInt()));
        // The pattern takes in each reference type that begins with asset_maint, so several kinds
        // of maintenance entry are listed together.
        for (const JournalEntry& entry : books.journalEntries().select(Query{.where = QStringLiteral("reference_type LIKE 'asset_maint%'")}))
            for (const JournalLine& line : books.journalLines().select(Query{.where = QStringLiteral("journal_entry_id = ?"), .args = {entry.id}}))
                std::printf("  journal %s %s debit %.2f credit %.2f\n", qPrintable(entry.description.value_or(QString())),
                            qPrintable(books.coaAccounts().findByKey(line.coaAccountId)->accountCode), line.debit, line.credit);
    };
    garageBooks("after both posted");
    // A modal question holds up the click that opened it until it is answered, so nothing after
    // the click could answer it. This timer keeps ticking in the dialog's own event loop and does
    // it from there. The captures are copies, so the slot does not depend on references to local
    // variables.
    auto* confirmer = new QTimer(qApp);
    QObject::connect(confirmer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // No dialog is up yet, so the timer is left running to look again at the next tick.
        if (!dialog)
            return;
        // Stopped before the picture, so that a further tick cannot handle the same dialog twice.
        confirmer->stop();
        saveScreenshot(dialog, folder, language, screen, QStringLiteral("9j-maintenance-delete-question"));
        dialog->accept();
    });
    // The list shows the newest first: the upgrade on the payable.
    DepotEditDeleteButtons* newest = nullptr;
    // The test on newest keeps the first visible pair, the top row of the list. The delete button
    // may be absent, so it is tested too.
    for (auto* shown : window->findChildren<DepotEditDeleteButtons*>())
        if (!newest && shown->isVisible() && shown->deleteButton())
            newest = shown;
    if (newest) {
        // Started before the click, which returns only once the question has been answered, and
        // set to look every 100 milliseconds.
        confirmer->start(100);
        newest->deleteButton()->click();
        settle(1200);
    }
    saveScreenshot(window, folder, language, screen, QStringLiteral("9k-maintenance-deleted"));
    garageBooks("after the delete");
    // The deleted flag is printed beside the status, so the effect of the delete can be read for
    // each record.
    for (const AssetMaintenance& m : dbProvider().get()->assetMaintenances().select(Query{}))
        std::printf("maintenance %s %s %s cost %.2f capitalise %d deleted %d\n", qPrintable(m.maintenanceNo.value_or(QString())),
                    qPrintable(m.maintenanceType), qPrintable(m.status), m.cost, int(m.capitalize), int(m.isDeleted));
    // A capitalised upgrade adds to an asset's cost: 50000 and 1200 make 51200 while it stands.
    // This line shows the cost once the upgrade is deleted.
    for (const FixedAsset& asset : dbProvider().get()->fixedAssets().select(Query{}))
        std::printf("asset %s cost %.2f\n", qPrintable(asset.code), asset.originalCost);
    window->resize(900, 768);
    settle(1200);
    saveScreenshot(window, folder, language, screen, QStringLiteral("9l-maintenance-narrow"));
    // Back to the wide size, so the disposal pictures start from the same width as the earlier
    // ones.
    window->resize(1366, 768);
    settle(800);
    // Disposal: the van sold at a loss and posted, the sale deleted after the question, then
    // the van's write-off kept as a draft.
    hub->select(5);
    settle(1200);
    saveScreenshot(window, folder, language, screen, QStringLiteral("12a-disposal-empty"));
    // Like pick above, but it takes the number of Down presses and answers whether the picker was
    // found. One press reaches the first match.
    const auto choose = [&](const char* name, const QString& typed, int downs) {
        auto* picker = findVisible<SearchablePickerField>(window, QString::fromLatin1(name));
        if (!picker)
            return false;
        picker->setFocus();
        QTest::keyClicks(picker, typed);
        settle(300);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(picker, Qt::Key_Down);
        QTest::keyClick(picker, Qt::Key_Return);
        settle(800);
        return true;
    };
    // The form is opened first, and the asset is chosen only if that worked. Nothing later on this
    // tab makes sense without both, so this one ends the run.
    if (!press(window, QStringLiteral("assetDisposalAdd")) || !choose("disposalAsset", QStringLiteral("van"), 1))
        return screenshotsStopped("asset tabs", "the disposal form's asset");
    // The van cost 50000, so 45000 is a loss as long as the depreciation charged so far is under
    // 5000.
    typeInto(window, QStringLiteral("disposalAmount"), QStringLiteral("45000"));
    choose("disposalLedger", QStringLiteral("1000"), 1);
    saveScreenshot(window, folder, language, screen, QStringLiteral("12b-disposal-form"));
    // The form stays open while the window narrows and widens again, so both pictures show the
    // same entries before they are posted.
    window->resize(900, 768);
    settle(1200);
    saveScreenshot(window, folder, language, screen, QStringLiteral("12c-disposal-form-narrow"));
    window->resize(1366, 768);
    settle(1000);
    press(window, QStringLiteral("voucherSavePost"));
    settle(800);
    saveScreenshot(window, folder, language, screen, QStringLiteral("12d-disposal-posted"));
    // Prints each disposal voucher and then the status of the assets. It runs after the sale,
    // after its delete and after the draft, so the van's status can be followed through all three.
    const auto printDisposals = [] {
        for (const AssetVoucher& voucher : dbProvider().get()->assetVouchers().select(Query{.where = QStringLiteral("voucher_type = 'disposal'")}))
            std::printf("disposal %s %s gain/loss %.2f deleted %d\n", qPrintable(voucher.voucherNo), qPrintable(voucher.status),
                        voucher.gainLossAmount, int(voucher.isDeleted));
        for (const FixedAsset& asset : dbProvider().get()->fixedAssets().select(Query{}))
            std::printf("asset %s %s\n", qPrintable(asset.code), qPrintable(asset.status));
    };
    printDisposals();
    // The same timer serves the second question. The earlier slot has to go first, or it would run
    // as well and save this dialog under the maintenance picture's name.
    QObject::disconnect(confirmer, nullptr, nullptr, nullptr);
    QObject::connect(confirmer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        confirmer->stop();
        saveScreenshot(dialog, folder, language, screen, QStringLiteral("12e-disposal-delete-question"));
        dialog->accept();
    });
    // Running before the click for the same reason as with the maintenance question.
    confirmer->start(100);
    DepotEditDeleteButtons* sold = nullptr;
    // Here the last visible pair is kept, unlike the maintenance search. The sale is the one
    // disposal recorded so far.
    for (auto* shown : window->findChildren<DepotEditDeleteButtons*>())
        if (shown->isVisible() && shown->deleteButton())
            sold = shown;
    if (sold) {
        sold->deleteButton()->click();
        settle(1200);
    }
    saveScreenshot(window, folder, language, screen, QStringLiteral("12f-disposal-deleted"));
    printDisposals();
    // The van is chosen again only after its sale has been deleted, so the write-off does not
    // follow a standing sale.
    if (press(window, QStringLiteral("assetDisposalAdd")) && choose("disposalAsset", QStringLiteral("van"), 1)) {
        if (auto* type = findVisible<HrSearchSelect>(window, QStringLiteral("disposalType"))) {
            // The keys go to the inner field of the select. Nothing is typed, so the list is not
            // narrowed, and the two Downs choose by position: a new order of disposal types would
            // change what is picked.
            type->field()->setFocus();
            settle(300);
            QTest::keyClick(type->field(), Qt::Key_Down);
            QTest::keyClick(type->field(), Qt::Key_Down);
            QTest::keyClick(type->field(), Qt::Key_Return);
            settle(800);
        }
        saveScreenshot(window, folder, language, screen, QStringLiteral("12g-disposal-write-off"));
        // Saved as a draft, where the sale was posted, so the last printout shows a disposal in
        // each state.
        press(window, QStringLiteral("voucherSaveDraft"));
        settle(800);
        saveScreenshot(window, folder, language, screen, QStringLiteral("12h-disposal-draft"));
        printDisposals();
    }
    hub->select(0);
    settle(800);
    // Narrow: the lists become lines.
    window->resize(900, 768);
    settle(1200);
    // The numbers 10 and 11 name these pictures though they are taken last, after the 12 series.
    // The window stays narrow from here to the end.
    saveScreenshot(window, folder, language, screen, QStringLiteral("10-register-narrow"));
    hub->select(1);
    settle(1200);
    saveScreenshot(window, folder, language, screen, QStringLiteral("11-categories-narrow"));
    return 0;
}
