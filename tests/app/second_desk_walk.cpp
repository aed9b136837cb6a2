// Two desks of one shop, as two programs on one computer: "host" makes a business with a product
// in stock, a customer and an expense type, signs in and serves it on the local network; "desk"
// connects to it from its business list (the connect screen), signs in, and records a till
// sale, a credit sale, a return and an expense on the business it is served. Each saves a
// picture of its window at every step into the folder; the host pictures its sales and expenses
// once the desk is done, and the desk its database tab.
// Usage: second_desk_walk <host|desk> <folder> <en|ps|fa>
// Run the host first; the two meet through files in the folder.
#include "domain/accounting/expense_service.h"
#include "domain/accounting/expense_type_service.h"
#include "domain/parties/party_account_service.h"
#include "domain/parties/quick_create.h"
#include "domain/settings/lan_settings.h"
#include "domain/users/password_hashing.h"
#include "domain/stock/product_writes.h"
#include "domain/trade/sale_return_service.h"
#include "domain/trade/sale_service.h"
#include "domain/trade/till_sale_service.h"
#include "domain/trade/trade_rules.h"
#include "database/interface_database.h"
#include "features/business_list/connect_database_screen.h"
#include "features/business_list/host_password_dialog.h"
#include "platform/business_files/active_account.h"
#include "support/signed_in_program.h"

#include <QFile>
#include <QPainter>

namespace {

// Both programs must be given the same folder: it takes the pictures and also the mark files by
// which host and desk wait for each other. main fills it before either role runs.
QString folder;
QString language;
// Borrowed from the running program, which keeps ownership. It has to be set before the first call
// of picture(), which uses it without a null check.
MainWindow* window = nullptr;

// Waits 1.5 seconds before the grab so that the screen can finish loading and painting. The name
// joins language, role and step, so the desk's sales step in English gives en-desk-05-sales.png,
// and runs in several languages can share a folder without overwriting each other's pictures.
void picture(const QString& role, const QString& name)
{
    settle(1500);
    const QString file = QDir(folder).filePath(language + u'-' + role + u'-' + name + QStringLiteral(".png"));
    window->grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

// Returns 1 so that a caller can report the step and leave with the exit code in one statement.
// The message goes to stderr, apart from the picture paths on stdout.
int stopped(const char* step)
{
    std::fprintf(stderr, "second desk walk stopped at: %s\n", step);
    return 1;
}

// A mark is an empty file whose existence is the whole message. A mark that is already there
// satisfies the wait at once, so a walk has to begin with a folder that holds none.
QString mark(const char* name)
{
    return QDir(folder).filePath(QString::fromLatin1(name));
}

// Gives the first column of the first row as text, or an empty string when there is no row. The
// host relies on that empty result to decide whether a record still has to be created.
QString firstOf(AppDatabase& db, const char* sql)
{
    const SqlResult found = db.customSelect(QString::fromLatin1(sql));
    return found.empty() ? QString() : found.scalar().toText();
}

void go(const QString& place)
{
    routerProvider().go(place);
    settle(1500);
}

// Fills the business, signs in, then alternates with the desk: it raises host-ready, waits for
// desk-done, takes its pictures of the desk's work and raises host-done. The process has to stay
// alive through the wait, since the desk works on the business served from here.
int runHost()
{
    const char* failed = nullptr;
    auto opened = openSignedInProgram(language, failed, [](AccountManager& maker) {
        maker.loadAccounts();
        const auto business = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("secret1")));
        AppDatabase& db = *business;
        const QString tenant = QStringLiteral("tenant-1");
        QString warehouse = firstOf(db, "SELECT id FROM warehouses ORDER BY rowid LIMIT 1");
        // The stock below needs a warehouse id, so one is made when the business has none yet.
        if (warehouse.isEmpty())
            warehouse = createQuickWarehouse(db, QStringLiteral("Main store"), tenant).id;
        ProductSaveRequest product;
        product.newId = AppDatabase::newId();
        product.tenantId = tenant;
        product.now = QDateTime::currentDateTime();
        product.nameEn = QStringLiteral("Green tea");
        product.purchasePrice = 80;
        product.sellingPrice = 120;
        product.productType = QStringLiteral("finished_goods");
        // 50 pieces cover the desk's two sales of 2 and 3, and satisfy its search for a product
        // with more than 5 in stock.
        addQuantity(product.target, warehouse, 50);
        saveProductForm(db, product);
        PartyAccountInput customer;
        customer.type = QStringLiteral("customer");
        customer.name = QStringLiteral("Ahmad Zia");
        PartyAccountService(db, tenant).createAccount(customer, QDateTime::currentDateTime());
        // Hosting wants a connect password.
        saveLanHosting(db, tenant, true, hashPassword(QStringLiteral("front-desk")));
        // The desk takes the first expense type it finds for its expense, so at least one has to
        // exist before it connects.
        if (firstOf(db, "SELECT id FROM expense_types LIMIT 1").isEmpty())
            ExpenseTypeService(db, tenant).createType(QStringLiteral("Electricity"), QString());
    });
    if (!opened)
        return stopped(failed);
    window = opened->window;
    picture(QStringLiteral("host"), QStringLiteral("01-dashboard"));
    // Opening for writing creates the file, which is all the desk looks for. This comes after the
    // sign-in and the first picture, so the desk does not try to connect earlier.
    QFile ready(mark("host-ready"));
    ready.open(QIODevice::WriteOnly);
    ready.close();
    // Allows the desk four minutes (240,000 ms) for its whole walk. If the desk stops early it
    // writes no mark, and this wait runs out.
    if (!waitFor([] { return QFile::exists(mark("desk-done")); }, 240000))
        return stopped("the desk's sales");
    go(QStringLiteral("/sales"));
    picture(QStringLiteral("host"), QStringLiteral("02-sales-made-on-the-desk"));
    go(QStringLiteral("/expenses"));
    picture(QStringLiteral("host"), QStringLiteral("03-expense-made-on-the-desk"));
    go(QStringLiteral("/dashboard"));
    picture(QStringLiteral("host"), QStringLiteral("04-dashboard-after"));
    QFile done(mark("host-done"));
    done.open(QIODevice::WriteOnly);
    return 0;
}

// Uses the real screens up to the dashboard, then records the documents through the domain
// services, and returns to the screens to picture the result.
int runDesk()
{
    if (!waitFor([] { return QFile::exists(mark("host-ready")); }, 240000))
        return stopped("the host");
    // Set before Program is constructed, so that it works with the in-memory store from its start.
    setCredentialStore(std::make_unique<InMemoryCredentialStore>());
    keepSyncOffline();
    // Declared before program and therefore destroyed after it: the temporary folder is deleted
    // once the program using it is gone.
    QTemporaryDir documents;
    Program::Options options;
    options.documentsFolder = documents.path();
    Program program(std::move(options));
    program.start();
    window = program.window();
    window->resize(1366, 768);
    window->show();
    if (!findVisible<AccountListScreen>(window, QString()))
        return stopped("the business list");
    settle(500);
    // Changing the language rebuilds the business list, so the connect button is looked up after
    // this and the pause, not before.
    localePod().set(language);
    settle(800);
    auto* connect = findVisible<QPushButton>(window, QStringLiteral("nav_connect"));
    if (!connect)
        return stopped("the connect entry");
    connect->click();
    auto* address = findVisible<QLineEdit>(window, QStringLiteral("address"));
    auto* port = findVisible<QLineEdit>(window, QStringLiteral("port"));
    if (!address || !port)
        return stopped("the connect screen");
    picture(QStringLiteral("desk"), QStringLiteral("01-connect-screen"));
    // Typed keys are added to whatever the field already holds, so a prefilled value has to be
    // cleared first. The same goes for the port.
    address->clear();
    QTest::keyClicks(address, QStringLiteral("127.0.0.1"));
    port->clear();
    QTest::keyClicks(port, QStringLiteral("54921"));
    picture(QStringLiteral("desk"), QStringLiteral("02-connect-filled"));
    // The host asks for its connect password: typed into its dialog once it is up.
    auto* answer = new QTimer(qApp);
    // The password dialog is modal and runs its own event loop, so the code after the connect
    // click cannot be counted on to answer it. The timer looks every 20 ms and does nothing until
    // that dialog is the active one.
    QObject::connect(answer, &QTimer::timeout, [answer] {
        auto* dialog = qobject_cast<HostPasswordDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before the settle below, which lets events run: another tick would find the same
        // dialog and type the password a second time.
        answer->stop();
        answer->deleteLater();
        auto* field = dialog->findChild<QLineEdit*>();
        QTest::keyClicks(field, QStringLiteral("front-desk"));
        settle(300);
        // Grabbing the window leaves out the dialog, a window of its own, so it is painted on top.
        // Its place goes through screen coordinates: a dialog at (500, 300) over a window at (100,
        // 50) is drawn at (400, 250).
        QPixmap shown = window->grab();
        QPainter painter(&shown);
        painter.drawPixmap(window->mapFromGlobal(dialog->mapToGlobal(QPoint(0, 0))), dialog->grab());
        painter.end();
        shown.save(QDir(folder).filePath(language + QStringLiteral("-desk-02a-host-password.png")));
        dialog->accept();
    });
    // Has to be running before the click that brings up the dialog.
    answer->start(20);
    findVisible<QPushButton>(window, QStringLiteral("connect"))->click();
    auto* password = findVisible<QLineEdit>(window, QStringLiteral("passwordField"));
    if (!password)
        return stopped("the sign-in screen of the served business");
    picture(QStringLiteral("desk"), QStringLiteral("03-sign-in-on-the-host"));
    QTest::keyClicks(password, QStringLiteral("secret1"));
    findVisible<QPushButton>(window, QStringLiteral("loginButton"))->click();
    if (!waitFor([] { return routerProvider().location() == QLatin1String("/dashboard"); }))
        return stopped("signing in on the desk");
    picture(QStringLiteral("desk"), QStringLiteral("04-dashboard"));

    // The four documents, recorded on the served business as the screens record them.
    const std::shared_ptr<AppDatabase> db = ActiveAccount::db();
    // Confirms that the active business is the remote one, so the documents below cannot land in a
    // local file.
    if (!db || !ActiveAccount::isRemote())
        return stopped("a business served by the host");
    const QString tenant = QStringLiteral("tenant-1");
    // The two sales take 2 + 3 = 5 pieces, hence more than 5. The join also yields the warehouse
    // that holds the stock, needed by the credit sale and the return.
    const SqlResult stocked = db->customSelect(QStringLiteral(
        "SELECT p.id, p.name_en, s.warehouse_id FROM products p JOIN product_warehouse_stock s ON s.product_id = p.id "
        "WHERE s.quantity > 5 LIMIT 1"));
    if (stocked.empty())
        return stopped("the product in stock");
    const QString product = stocked.rows[0][0].toText();
    const QString warehouse = stocked.rows[0][2].toText();
    // A till line carries no warehouse, while an ordinary invoice line names it. baseQty equals
    // qty because the sale is counted in the product's base unit.
    const auto line = [&](double qty, double price, bool till) {
        SaleLineInput l;
        l.productId = product;
        l.nameEn = stocked.rows[0][1].toText();
        l.qty = qty;
        l.baseQty = qty;
        l.unitPrice = price;
        l.lineTotal = invoiceLineAmounts(qty, price, 0, 0).total;
        if (!till)
            l.warehouseId = warehouse;
        return l;
    };
    // The totals are computed here with the same price of 120 that is passed to the line, so the
    // two must change together. The till sale of 2 is 240, paid in full in cash; the credit sale
    // of 3 is 360 with nothing paid, and so needs a customer.
    const auto sale = [&](double qty, bool credit, bool till) {
        SalesInvoiceRequest request;
        request.lines = {line(qty, 120, till)};
        request.subtotal = request.total = qty * 120;
        request.amountPaid = credit ? 0 : request.total;
        request.paymentMethod = credit ? QStringLiteral("credit") : QStringLiteral("cash");
        if (credit)
            request.customerId = firstOf(*db, "SELECT id FROM accounts WHERE type = 'customer' LIMIT 1");
        if (!till)
            request.warehouseId = warehouse;
        request.invoiceDate = QDateTime::currentDateTime();
        return request;
    };
    // A refusal by a service arrives as an exception. It ends the walk before desk-done is
    // written, so the host does not picture a partial set of documents.
    try {
        TillSaleRequest tillSale;
        tillSale.sale = sale(2, false, true);
        createTillSale(*db, tenant, tillSale);
        const QString creditId = createSalesInvoice(*db, tenant, sale(3, true, false)).id;
        // Needs the id of the credit sale just made: one of its three pieces goes back to the same
        // warehouse at 120, settled by credit note.
        SaleReturnService(*db, tenant)
            .createSaleReturn(creditId, QDateTime::currentDateTime(),
                              {{product, stocked.rows[0][1].toText(), 1, std::nullopt, 1, 120, 0, warehouse, {}}}, {},
                              QStringLiteral("credit_note"));
        ExpenseRequest expense;
        expense.expenseTypeId = firstOf(*db, "SELECT id FROM expense_types LIMIT 1");
        expense.amount = 450;
        expense.paymentMethod = QStringLiteral("cash");
        expense.expenseDate = QDateTime::currentDateTime();
        expense.notes = QStringLiteral("Bill of the month");
        ExpenseService(*db, tenant).recordExpense(expense);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "refused on the desk: %s\n", error.what());
        return stopped("a document on the desk");
    }
    go(QStringLiteral("/sales"));
    picture(QStringLiteral("desk"), QStringLiteral("05-sales"));
    go(QStringLiteral("/settings"));
    if (auto* tab = findVisible<QToolButton>(window, QStringLiteral("settingsTab_database")))
        tab->click();
    else
        return stopped("the settings' database tab");
    picture(QStringLiteral("desk"), QStringLiteral("06-database-tab"));
    // Written after the last document and picture, because the host starts picturing the results
    // as soon as it sees the file.
    QFile done(mark("desk-done"));
    done.open(QIODevice::WriteOnly);
    done.close();
    // Keeps the desk running for up to a minute while the host takes its pictures. The outcome
    // does not change the exit code, as the desk's own work is complete.
    waitFor([] { return QFile::exists(mark("host-done")); }, 60000);
    return 0;
}

} // namespace

// Exit codes: 0 for a finished walk, 1 for a step that stopped it, 2 for a missing or unknown
// role.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString role = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/tmp/second-desk-walk");
    language = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("en");
    QDir().mkpath(folder);
    if (role == u"host")
        return runHost();
    if (role == u"desk")
        return runDesk();
    std::fprintf(stderr, "usage: second_desk_walk <host|desk> <folder> <en|ps|fa>\n");
    return 2;
}
