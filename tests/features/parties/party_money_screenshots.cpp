// Draws the customer and vendor payment and refund screens and the pills on a customer's page,
// in English and Dari, into the folder given as the first argument (default
// /tmp/shots-party-money), for a look by eye.
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/accounting/currency_ledger.h"
#include "features/parties/account_detail_screen.h"
#include "features/parties/party_payment_screen.h"
#include "features/parties/party_refund_screen.h"
#include "session/permission_state.h"
#include "support/screenshot_language.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The seeded rows and the signed-in user share this tenant, so the screens can find the parties
// and currencies stored below.
const QString tenant = QStringLiteral("t1");

// Runs the queued work so that a grab shows the finished layout. Deferred deletes are sent
// explicitly because processEvents alone may leave them waiting while no event loop is running,
// and replaced widgets would linger in the picture.
void settle()
{
    // Handling one event can post another, such as a rebuild that asks for a new layout, so
    // several rounds are run.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The widget is shown and settled before the grab, since layout work is still pending right after
// show. A file that cannot be written is reported in the printed line and the run goes on to the
// next picture.
void save(QWidget& widget, const QString& folder, const QString& name)
{
    widget.show();
    settle();
    const QString file = QDir(folder).filePath(name);
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

QString addParty(AppDatabase& db, const char* id, const char* type, const char* name, const char* phone = "",
                 const char* email = "")
{
    auto row = AccountsCompanion::insert(QString::fromLatin1(id), tenant, QString::fromLatin1(type), QString::fromUtf8(name));
    // An empty string means not given: the column is then left unset instead of holding empty
    // text. The first character is read directly, so the pointer must not be null.
    if (*phone)
        row.phone = std::optional<QString>(QString::fromLatin1(phone));
    if (*email)
        row.email = std::optional<QString>(QString::fromLatin1(email));
    db.accounts().insert(row);
    return row.id.value();
}

// Gives a party its starting balance in one currency. A debit on a customer is money the customer
// owes, and a credit on a vendor is money owed to that vendor. The party's own id doubles as the
// reference.
void move(AppDatabase& db, const QString& type, const QString& id, const char* currency, double amount, const char* direction)
{
    postCurrencyLedgerEntry(db,
                            {.amount = amount,
                             .currencyId = QString::fromLatin1(currency),
                             .description = QStringLiteral("Opening balance"),
                             .direction = QString::fromLatin1(direction),
                             .entityId = id,
                             .entityType = type,
                             .referenceType = QStringLiteral("opening_balance"),
                             .tenantId = tenant,
                             .referenceId = id});
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform while it is constructed, so this has to come first. A
    // platform already set in the environment is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-party-money");
    QDir().mkpath(folder);
    // The directory and the database in it are removed when main returns, so each run starts from
    // an empty database.
    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")),
                                                    databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    db->migrate();
    auto afn = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                           QStringLiteral("Afghani"));
    afn.isBase = true;
    db->currencies().insert(afn);
    auto usd = CurrenciesCompanion::insert(QStringLiteral("usd"), tenant, QStringLiteral("USD"), QStringLiteral("$"),
                                           QStringLiteral("US Dollar"));
    // Afghani is the base currency, so one dollar counts as 70 afghani.
    usd.exchangeRate = 70.0;
    db->currencies().insert(usd);
    const QString karim = addParty(*db, "karim", "customer", "Karim Traders", "0700123456", "karim@example.af");
    const QString herat = addParty(*db, "herat", "vendor", "Herat Supplies", "0799555111");
    addParty(*db, "azizi", "bank", "Azizi Bank");
    addParty(*db, "kabul", "bank", "Kabul Bank");
    // Karim owes 1000 dollars but holds a credit of 2500 afghani. The payment of 250 dollars and
    // the refund of 500 typed below therefore both fit inside a balance, as does the 1200 paid
    // against the 3200 owed to Herat.
    move(*db, QStringLiteral("customer"), karim, "usd", 1000.0, "debit");
    move(*db, QStringLiteral("customer"), karim, "afn", 2500.0, "credit");
    move(*db, QStringLiteral("vendor"), herat, "afn", 3200.0, "credit");

    // The environment keeps only a pointer to this object, so it must outlive the screens. With
    // the whole catalogue granted, no button is drawn barred for lack of a right.
    PermissionState rights;
    rights.setPermissions(allPermissions());
    PartiesEnvironment env(SignedIn(QStringLiteral("u1"), tenant));
    env.database = [db] { return db; };
    env.permissions = &rights;
    PartyMoneyScreenHooks hooks;
    hooks.navigate = [](const QString&) {};
    CurrencyLedgerCardEnvironment card;
    card.database = env.database;
    card.signedIn = [who = env.signedIn] { return std::optional(who); };
    card.navigate = [](const QString&) {};
    hooks.ledgerCard = card;

    // A screen without an amount field is left as it is, since the lookup result is tested before
    // use.
    const auto typeAmount = [](QWidget& screen, const QString& text) {
        if (auto* amount = screen.findChild<QLineEdit*>(QStringLiteral("amountInput")))
            amount->setText(text);
    };
    // The language is set before the screens are built, and each block destroys its screen before
    // the next one or the next language begins.
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(code);
        {
            CustomerPaymentScreen screen(env, karim, hooks);
            screen.resize(820, 900);
            settle();
            // The currency is picked after settling. With two balances, as Karim has,
            // loadDefaultCurrency clears a pick made before it.
            screen.state().setCurrencyId(QStringLiteral("usd"));
            typeAmount(screen, QStringLiteral("250"));
            save(screen, folder, QStringLiteral("customer_payment_%1.png").arg(code));
        }
        {
            VendorPaymentScreen screen(env, herat, hooks);
            screen.resize(820, 900);
            settle();
            screen.findChild<QPushButton*>(QStringLiteral("bankTile"))->click();
            auto* banks = screen.findChild<QComboBox*>(QStringLiteral("bankAccountPicker"));
            banks->setCurrentIndex(1);
            // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
            // signal is sent by hand to reach whatever listens for it.
            emit banks->activated(1);
            typeAmount(screen, QStringLiteral("1200"));
            save(screen, folder, QStringLiteral("vendor_payment_%1.png").arg(code));
        }
        {
            CustomerRefundScreen screen(env, karim, hooks);
            screen.resize(820, 700);
            typeAmount(screen, QStringLiteral("500"));
            save(screen, folder, QStringLiteral("customer_refund_%1.png").arg(code));
        }
        {
            VendorRefundScreen screen(env, herat, hooks);
            screen.resize(820, 760);
            settle();
            screen.findChild<QPushButton*>(QStringLiteral("paymentModeButton"))->click();
            auto* methods = screen.findChild<QComboBox*>(QStringLiteral("methodPicker"));
            methods->setCurrentIndex(1);
            emit methods->activated(1);
            save(screen, folder, QStringLiteral("vendor_refund_payment_%1.png").arg(code));
            // The same screen is switched back to goods, so this picture also shows that the
            // controls of payment mode are put away again.
            screen.findChild<QPushButton*>(QStringLiteral("refundModeButton"))->click();
            save(screen, folder, QStringLiteral("vendor_refund_goods_%1.png").arg(code));
        }
        {
            // Herat is a vendor, so the customer screen finds no customer under this id and the
            // picture shows its not-found state.
            CustomerPaymentScreen missing(env, herat, hooks);
            missing.resize(600, 300);
            save(missing, folder, QStringLiteral("customer_payment_missing_%1.png").arg(code));
            AccountDetailScreen page(env, QStringLiteral("customer"), karim, QStringLiteral("accounts.ledger"));
            page.resize(900, 500);
            save(page, folder, QStringLiteral("customer_page_pills_%1.png").arg(code));
        }
    }
    return 0;
}
