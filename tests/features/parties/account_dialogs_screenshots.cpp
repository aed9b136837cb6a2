// Draws the account page's dialogs (credit limit, add currency, attachments, transfer, balance
// statement with its PDF, message) in English and Dari into the folder given as the first
// argument (default /tmp/shots-account-dialogs), for a look by eye.
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/parties/account_attachment_service.h"
#include "domain/parties/party_account_service.h"
#include "features/parties/account_detail_screen.h"
#include "features/parties/balance_statement_dialog.h"
#include "print/pdf_fonts.h"
#include "print/pdf_read_back.h"
#include "session/permission_state.h"
#include "session/translation_cache.h"
#include "support/screenshot_language.h"
#include "ui/widgets/notification_host.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

const QString tenant = QStringLiteral("t1");

// Several rounds, because handling one event can post others. Deferred deletes are sent
// explicitly, as processEvents() alone does not carry out deleteLater() here, outside a running
// event loop.
void settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Shows the widget, lets it settle and writes a picture of it. A picture that cannot be written is
// reported on the output and the run goes on, so look at the printed lines and not at the exit
// code.
void save(QWidget& widget, const QString& folder, const QString& name)
{
    widget.show();
    settle();
    // The PDF view draws its pages in the background; give it a moment before the grab.
    QEventLoop wait;
    // The timer is what ends the local event loop. While it runs, events are handled as usual, so
    // pages finished in the background reach the view before the grab.
    QTimer::singleShot(600, &wait, &QEventLoop::quit);
    wait.exec();
    settle();
    const QString file = QDir(folder).filePath(name);
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

// Ids of the two accounts whose pages are opened: the customer for most of the dialogs, the bank
// for the transfer.
struct Seeded {
    QString customer;
    QString bank;
};

// Fills an empty, migrated database. The currencies come first because the customer's opening
// balances refer to them by id.
Seeded seed(AppDatabase& db)
{
    auto base = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                            QStringLiteral("Afghani"));
    base.isBase = true;
    db.currencies().insert(base);
    auto usd = CurrenciesCompanion::insert(QStringLiteral("usd"), tenant, QStringLiteral("USD"), QStringLiteral("$"),
                                           QStringLiteral("US Dollar"));
    usd.exchangeRate = 70.0;
    db.currencies().insert(usd);
    auto eur = CurrenciesCompanion::insert(QStringLiteral("eur"), tenant, QStringLiteral("EUR"), QStringLiteral("€"),
                                           QStringLiteral("Euro"));
    eur.exchangeRate = 76.0;
    db.currencies().insert(eur);
    auto name = PosSettingsCompanion::insert(QStringLiteral("s1"), tenant, QStringLiteral("business_name"));
    // The business name, phone and address are three separate rows of key and value.
    name.settingValue = std::optional<QString>(QStringLiteral("Kabul Traders"));
    db.posSettings().insert(name);
    auto phone = PosSettingsCompanion::insert(QStringLiteral("s2"), tenant, QStringLiteral("phone"));
    phone.settingValue = std::optional<QString>(QStringLiteral("+93 700 000 111"));
    db.posSettings().insert(phone);
    auto address = PosSettingsCompanion::insert(QStringLiteral("s3"), tenant, QStringLiteral("address"));
    address.settingValue = std::optional<QString>(QStringLiteral("Shar-e Naw, Kabul"));
    db.posSettings().insert(address);

    // The condition is true for all rows, so the table is emptied and holds just the three
    // languages below, whatever was there before.
    db.languages().deleteWhere(QStringLiteral("1 = 1"), {});
    const struct {
        const char* code;
        const char* nameEn;
        const char* native;
    } languages[] = {{"en", "English", "English"}, {"ps", "Pashto", "پښتو"}, {"fa", "Dari", "دری"}};
    int order = 0;
    for (const auto& l : languages) {
        auto row = LanguagesCompanion::insert(QString::fromLatin1(l.code), QString::fromLatin1(l.code),
                                              QString::fromUtf8(l.nameEn), QString::fromUtf8(l.native));
        // Read before order is raised two lines down: English has 0 and runs left to right, Pashto
        // 1 and Dari 2 run right to left.
        row.isRtl = order > 0;
        row.isActive = true;
        // Gives the creation times 1000, 1001 and 1002, so the rows have a definite order.
        row.createdAt = QDateTime::fromSecsSinceEpoch(1000 + order++);
        db.languages().insert(row);
    }

    PartyAccountService service(db, tenant);
    PartyAccountInput in;
    in.type = QStringLiteral("customer");
    in.name = QStringLiteral("Karim Traders");
    in.phone = QStringLiteral("+93 (70) 123-4567");
    in.email = QStringLiteral("karim@example.af");
    in.address = QStringLiteral("Mandawi, Kabul");
    // Three currencies with differently written amounts, so the page has several balances to draw.
    // The euro line is replaced further down.
    in.openingBalances = {PartyCurrencyRow{QStringLiteral("usd"), true, QStringLiteral("1250.5")},
                          PartyCurrencyRow{QStringLiteral("afn"), false, QStringLiteral("2500")},
                          PartyCurrencyRow{QStringLiteral("eur"), true, QStringLiteral("0.001")}};
    const QString customer = service.createAccount(in, QDateTime::currentDateTime()).accountId;
    auto zero = CurrencyRunningBalancesCompanion::insert(QStringLiteral("crb-zero"), tenant, QStringLiteral("customer"), customer,
                                                         QStringLiteral("eur"));
    // Swaps the euro balance made by createAccount for a row with no amount set. The delete has to
    // come first: its condition matches the new row as well and would remove it.
    db.currencyRunningBalances().deleteWhere(QStringLiteral("\"entity_id\" = ? AND \"currency_id\" = 'eur'"), {customer});
    db.currencyRunningBalances().insert(zero);
    AccountAttachmentService attachments(db, tenant);
    // The contents are a few placeholder bytes, not real documents; the names are what matters
    // here. One is ordinary, one is long enough to strain the layout and one is in right-to-left
    // script.
    attachments.add(customer, QStringLiteral("National ID card (front).jpg"), QByteArray("jpg"), QDateTime::currentDateTime());
    attachments.add(customer, QStringLiteral("Supply contract 2026 — signed copy with every annex.pdf"), QByteArray("pdf"),
                    QDateTime::currentDateTime());
    attachments.add(customer, QStringLiteral("قرارداد.docx"), QByteArray("docx"), QDateTime::currentDateTime());
    PartyAccountInput bank;
    bank.type = QStringLiteral("bank");
    bank.name = QStringLiteral("Azizi Bank");
    // This id is kept because the bank's page is opened later. The two banks after it just need to
    // exist, so their ids are dropped.
    const QString bankId = service.createAccount(bank, QDateTime::currentDateTime()).accountId;
    for (const char* other : {"Da Afghanistan Bank", "Kabul Bank — savings"}) {
        PartyAccountInput row;
        row.type = QStringLiteral("bank");
        // One of the names has a dash outside ASCII, so the bytes must be read as UTF-8.
        row.name = QString::fromUtf8(other);
        service.createAccount(row, QDateTime::currentDateTime());
    }
    return {customer, bankId};
}

} // namespace

int main(int argc, char** argv)
{
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    // Lets the program run without a display, while a platform chosen by the caller is kept. It
    // must be set before QApplication is constructed, which is when Qt loads its platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-account-dialogs");
    QDir().mkpath(folder);
    // Holds the database file and is removed with it when main ends. Declared before the
    // connection and the database, so it is destroyed after them.
    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")),
                                                    databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    // The tables must exist before seed() writes to them.
    db->migrate();
    const Seeded seeded = seed(*db);
    PermissionState rights;
    rights.setPermissions(allPermissions());
    NotificationHost host(new QWidget);

    // The language of the current round. The environment and printRef hold it by reference and
    // read it when called, so the single assignment in the loop switches both.
    QString code;
    PartiesEnvironment env(SignedIn(QStringLiteral("u1"), tenant));
    env.database = [db] { return db; };
    env.permissions = &rights;
    env.languageCode = [&code] { return code; };
    // Builds a new reference on each call, so currentTranslations follows the language of the
    // moment. Made once before the loop, it would look up an empty code.
    const auto printRef = [db, &code] {
        InvoicePrintRef ref;
        ref.db = db;
        ref.tenantId = tenant;
        ref.translations = builtinTranslationSet();
        ref.currentTranslations = ref.translations.value(code);
        // The same directions as in the seeded languages: only English runs left to right.
        ref.activeLanguages = {{QStringLiteral("en"), false}, {QStringLiteral("ps"), true}, {QStringLiteral("fa"), true}};
        return ref;
    };

    for (const QString& language : {QStringLiteral("en"), QStringLiteral("fa")}) {
        // Both switches come before the screens are constructed, so that their texts are made in
        // the right language.
        code = language;
        useLanguage(language);
        // Name of the dialog about to be opened. runDialog holds it by reference, so it has to be
        // set before each call below; otherwise a dialog would overwrite the picture of the one
        // before it.
        QString shot;
        AccountDetailScreen::Hooks hooks;
        hooks.printRef = printRef;
        // Prints the link instead of opening it and reports success, so no outside program starts
        // during the run.
        hooks.openUrl = [](const QString& link) {
            std::printf("link %s\n", qPrintable(link));
            return true;
        };
        // Takes the place of running the dialog modally. It puts a negative amount into a field
        // named "amount" if there is one, takes the picture and answers as if the user had
        // cancelled.
        hooks.runDialog = [&](QDialog& dialog) {
            if (auto* amount = dialog.findChild<QLineEdit*>(QStringLiteral("amount")))
                amount->setText(QStringLiteral("-250"));
            // With shot "credit_limit" and language "en" this gives credit_limit_en.png.
            save(dialog, folder, shot + QLatin1Char('_') + language + QStringLiteral(".png"));
            return int(QDialog::Rejected);
        };
        AccountDetailScreen customer(env, QStringLiteral("customer"), seeded.customer, QStringLiteral("accounts.ledger"), hooks);
        customer.resize(1100, 800);
        save(customer, folder, QStringLiteral("account_page_customer_%1.png").arg(language));
        shot = QStringLiteral("credit_limit");
        customer.creditLimitDialog();
        shot = QStringLiteral("add_currency");
        customer.addCurrencyDialog();
        shot = QStringLiteral("attachments");
        customer.attachmentsDialog();
        shot = QStringLiteral("message");
        customer.messageDialog();
        shot = QStringLiteral("balance_statement");
        customer.balanceDialog();

        // A second page, since the transfer is drawn from a bank account and not from the
        // customer.
        AccountDetailScreen bank(env, QStringLiteral("bank"), seeded.bank, QStringLiteral("accounts.ledger"), hooks);
        bank.resize(1100, 800);
        save(bank, folder, QStringLiteral("account_page_bank_%1.png").arg(language));
        shot = QStringLiteral("transfer");
        bank.transferDialog();

        // The statement itself, page by page.
        const AccountDetailState& s = customer.state();
        // Taken from the customer page's state, which is still alive here, so the PDF names the
        // party just as the page does.
        const BalanceStatementParty party{s.entityType(), s.accountId(),  s.info().name,       s.typeLabel(),
                                          s.info().phone, s.info().email, s.info().addressLine};
        const QByteArray pdf = buildBalancePdf(party, a4PageFormat(), language, printRef());
        // The finished bytes are read back and drawn, so the pictures show what is really in the
        // PDF and not the preview of the dialog.
        const PdfReadBack back(pdf);
        for (int page = 0; page < back.pageCount(); ++page) {
            // Pages count from 0 in the reader and from 1 in the file names: page 0 becomes _p1.
            const QString file
                = QDir(folder).filePath(QStringLiteral("balance_statement_pdf_%1_p%2.png").arg(language).arg(page + 1));
            std::printf("%s %s\n", back.render(page, 2).save(file) ? "wrote" : "could not write", qPrintable(file));
        }
        QFile out(QDir(folder).filePath(QStringLiteral("balance_statement_%1.pdf").arg(language)));
        // The PDF itself is kept beside its pictures; if the file cannot be opened, it is left out
        // and the run goes on.
        if (out.open(QIODevice::WriteOnly))
            out.write(pdf);
    }
    return 0;
}
