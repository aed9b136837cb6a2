// Draws the party account form (new and edit), the account page's edit dialog, the account
// groups with their form, in English and Dari into the folder given as the first argument
// (default /tmp/shots-parties), for a look by eye.
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/parties/account_group_service.h"
#include "domain/parties/party_account_service.h"
#include "features/parties/account_detail_screen.h"
#include "features/parties/account_edit_dialog.h"
#include "features/parties/account_groups_screen.h"
#include "features/parties/account_password_prompt.h"
#include "features/parties/accounts_ledger_screen.h"
#include "features/parties/accounts_list_print.h"
#include "features/parties/group_form_dialog.h"
#include "features/parties/new_account_dialog.h"
#include "print/pdf_fonts.h"
#include "print/pdf_read_back.h"
#include "session/permission_state.h"
#include "session/translation_cache.h"
#include "support/screenshot_language.h"
#include "ui/widgets/notification_host.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The services, the seeded currencies and the signed-in session share this id, so the screens look
// under the business that seed filled.
const QString tenant = QStringLiteral("t1");

// Runs the event queue in rounds, because an event handled in one round may post work for the
// next. Deferred deletes are sent by hand: processEvents alone does not deliver them here, and a
// widget dropped with deleteLater could still be in the picture.
void settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Shows the widget first so that its layout and posted loads are done before it is grabbed. The
// picture takes the size the caller set with resize. A failed write is only printed and the run
// goes on, so the printed lines, not the exit code, tell which pictures exist.
void save(QWidget& widget, const QString& folder, const QString& name)
{
    widget.show();
    settle();
    const QString file = QDir(folder).filePath(name);
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

// Names are read as UTF-8 because the native ones are in Arabic script; the code is plain ASCII,
// for which Latin-1 is enough.
Language language(const char* code, const char* nameEn, const char* nameNative, bool rtl)
{
    Language l;
    l.code = QString::fromLatin1(code);
    l.nameEn = QString::fromUtf8(nameEn);
    l.nameNative = QString::fromUtf8(nameNative);
    l.isRtl = rtl;
    l.isActive = true;
    return l;
}

// Fills the empty database and returns the id of the customer that the edit form, the edit dialog
// and the account page open. Currencies come first because the opening balances name their ids,
// and groups come before accounts because the customer needs the id of its group.
QString seed(AppDatabase& db)
{
    auto base = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                            QStringLiteral("Afghani"));
    base.isBase = true;
    db.currencies().insert(base);
    auto usd = CurrenciesCompanion::insert(QStringLiteral("usd"), tenant, QStringLiteral("USD"), QStringLiteral("$"),
                                           QStringLiteral("US Dollar"));
    // Priced in the base currency: at 70, the 1000 dollars of the customer's opening balance stand
    // for 70,000 afghani.
    usd.exchangeRate = 70.0;
    db.currencies().insert(usd);
    AccountGroupService groups(db, tenant);
    const QString retail = groups.create(QStringLiteral("customer"),
                                         {{"en", "Retail customers"}, {"ps", "پرچون پېرودونکي"}, {"fa", "مشتریان پرچون"}});
    // Named in English alone, so the Dari pass also draws a group that has no name in its own
    // language.
    groups.create(QStringLiteral("customer"), {{"en", "Wholesale"}});
    groups.create(QStringLiteral("vendor"), {{"en", "Local suppliers"}, {"fa", "تأمین‌کنندگان محلی"}});
    PartyAccountInput in;
    in.type = QStringLiteral("customer");
    in.name = QStringLiteral("Karim Traders");
    in.phone = QStringLiteral("0700123456");
    in.address = QStringLiteral("Shar-e Naw, Kabul");
    in.groupId = retail;
    // The flag in the middle is true for debit: this customer opens with 1000 dollars debit and
    // 2500 afghani credit, so the pages have two currencies with opposite sides to draw. Amounts
    // are text, as a form field would give them.
    in.openingBalances = {PartyCurrencyRow{QStringLiteral("usd"), true, QStringLiteral("1000")},
                          PartyCurrencyRow{QStringLiteral("afn"), false, QStringLiteral("2500")}};
    in.creditLimits = {PartyCurrencyRow{QStringLiteral("usd"), true, QStringLiteral("5000")}};
    PartyAccountService service(db, tenant);
    const QString karim = service.createAccount(in, QDateTime::currentDateTime()).accountId;
    // One row for each further account type, with both sides among the balances, so the list has
    // varied rows. An empty phone or amount means the account has none.
    const struct {
        const char* type;
        const char* name;
        const char* phone;
        const char* amount;
        bool isDebit;
    } more[] = {{"bank", "Azizi Bank", "", "120000", true},
                {"cash", "Front till", "", "8450.5", true},
                {"vendor", "Herat Supplies", "0799 555 111", "3200", false},
                {"customer", "Nasrin Ahmadi", "0788 222 333", "250", false},
                {"loan", "Family loan", "", "50000", false},
                {"shareholder", "Partner A", "", "", true}};
    for (const auto& m : more) {
        PartyAccountInput row;
        row.type = QString::fromLatin1(m.type);
        row.name = QString::fromUtf8(m.name);
        row.phone = QString::fromLatin1(m.phone);
        // Tests the first character, so an empty amount adds no balance row. Partner A therefore
        // opens without a balance and its debit flag is not read.
        if (*m.amount)
            row.openingBalances = {PartyCurrencyRow{QStringLiteral("afn"), m.isDebit, QString::fromLatin1(m.amount)}};
        // The flags are set by account id, so the account has to be created first. In this data
        // Herat Supplies ends up locked and Azizi Bank pinned, which gives the list one row of
        // each kind.
        const QString id = service.createAccount(row, QDateTime::currentDateTime()).accountId;
        if (row.type == QStringLiteral("vendor"))
            service.setFlag(id, QStringLiteral("is_locked"), true);
        if (row.type == QStringLiteral("bank"))
            service.setFlag(id, QStringLiteral("is_pinned"), true);
    }
    return karim;
}

} // namespace

int main(int argc, char** argv)
{
    // QStringLiteral takes only a literal, so the folder is fixed when the program is built.
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    // Qt picks its platform when QApplication is constructed, so this must stay above it. A value
    // set by the caller wins; otherwise the program runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-parties");
    QDir().mkpath(folder);
    // Locals are destroyed in reverse order: the environment and the database go before the
    // connection, and the connection before this folder, which removes the database file with it.
    // Keep that order when moving declarations.
    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")),
                                                    databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    // The schema has to exist before seed inserts its first row.
    db->migrate();
    const QString karim = seed(*db);
    PermissionState rights;
    // All rights are granted, so no button is missing or disabled in a picture for lack of one.
    // The environment keeps a pointer to this object, which must outlive it.
    rights.setPermissions(allPermissions());
    NotificationHost host(new QWidget);

    QString code;
    PartiesEnvironment env(SignedIn(QStringLiteral("u1"), tenant));
    env.database = [db] { return db; };
    env.permissions = &rights;
    // Captured by reference, so the one environment answers with the language of the current pass
    // once the loop has changed the variable.
    env.languageCode = [&code] { return code; };
    env.activeLanguages = [] {
        return std::optional<QList<Language>>({language("en", "English", "English", false),
                                               language("ps", "Pashto", "پښتو", true), language("fa", "Dari", "دری", true)});
    };

    for (const QString& each : {QStringLiteral("en"), QStringLiteral("fa")}) {
        // Set before a widget is built, since the environment reads it. The widgets of a pass live
        // in inner scopes and are gone before the next switch, and the code in each file name
        // keeps the passes from overwriting each other.
        code = each;
        useLanguage(code);
        {
            NewAccountDialog blank(NewAccountDialogState::Options{env, std::nullopt, std::nullopt}, {});
            blank.resize(520, 760);
            save(blank, folder, QStringLiteral("new_account_%1.png").arg(code));
            NewAccountDialog bank(NewAccountDialogState::Options{env, QStringLiteral("bank"), std::nullopt}, {});
            bank.resize(520, 600);
            save(bank, folder, QStringLiteral("new_bank_%1.png").arg(code));
            // The account given here turns the form into an edit. The dereference relies on seed
            // having stored this customer.
            NewAccountDialog edit(NewAccountDialogState::Options{env, std::nullopt, *db->accounts().findByKey(karim)}, {});
            edit.resize(520, 800);
            save(edit, folder, QStringLiteral("edit_account_form_%1.png").arg(code));
        }
        {
            // Opened before the dialog is built on it, and declared first so that it is destroyed
            // after the dialog.
            AccountEditDialogState state(env, karim);
            state.open();
            AccountEditDialog dialog(state, code == u"en" ? QStringLiteral("Customer") : QStringLiteral("مشتری"));
            dialog.resize(420, 820);
            save(dialog, folder, QStringLiteral("account_edit_dialog_%1.png").arg(code));
        }
        {
            AccountsLedgerScreen wide(env);
            wide.resize(1100, 640);
            save(wide, folder, QStringLiteral("accounts_list_wide_%1.png").arg(code));
            // The same list at 600 instead of 1100 pixels, to see how it fits a small window.
            AccountsLedgerScreen narrow(env);
            narrow.resize(600, 760);
            save(narrow, folder, QStringLiteral("accounts_list_narrow_%1.png").arg(code));
            AccountPasswordPrompt prompt(AccountPasswordPromptState::Kind::locked, QStringLiteral("Herat Supplies"),
                                         [](const QString&, std::function<void(bool)>) {});
            prompt.resize(380, 300);
            save(prompt, folder, QStringLiteral("locked_prompt_%1.png").arg(code));
            AccountDetailScreen page(env, QStringLiteral("customer"), karim, QStringLiteral("accounts.ledger"));
            page.resize(900, 1100);
            save(page, folder, QStringLiteral("account_page_%1.png").arg(code));
        }
        {
            // The list's print as the preview shows it: first page at two pixels a point.
            const AccountsListPrint print = accountsListPrint(env, AccountsListQuery{}, [db] {
                InvoicePrintRef ref;
                ref.db = db;
                ref.tenantId = tenant;
                ref.translations = builtinTranslationSet();
                ref.currentTranslations = ref.translations.value(QStringLiteral("en"));
                ref.activeLanguages = {{QStringLiteral("en"), false}, {QStringLiteral("fa"), true}};
                return ref;
            });
            const QString file = QDir(folder).filePath(QStringLiteral("accounts_list_pdf_%1.png").arg(code));
            // Builds the PDF in the language of the pass and reads it back, so the picture shows
            // the real pages. A4 is about 595 by 842 points, which gives about 1190 by 1684
            // pixels. The result is an image, not a widget, so save cannot be used.
            const bool ok = PdfReadBack(print.build(a4PageFormat(), code)).render(0, 2).save(file);
            std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
        }
        {
            AccountGroupsScreen wide(env, [](QWidget*, const std::optional<AccountGroup>&) {});
            wide.resize(1000, 520);
            save(wide, folder, QStringLiteral("account_groups_wide_%1.png").arg(code));
            // The same screen is resized rather than built again, so this picture also shows that
            // the layout follows a change of width while the screen is open.
            wide.resize(600, 520);
            save(wide, folder, QStringLiteral("account_groups_narrow_%1.png").arg(code));
            GroupFormDialog form(env, std::nullopt, std::nullopt);
            form.resize(400, 420);
            save(form, folder, QStringLiteral("group_form_%1.png").arg(code));
        }
    }
    return 0;
}
