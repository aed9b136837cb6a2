// A day of trade typed in by hand as the owner, through the real program at the laptop size:
// a purchase keyed into the purchase editor, a cash sale and a credit sale keyed into the sale
// editor (each opened with its shortcut, saved with its shortcut, its preview closed), a sales
// return typed into the return dialog of the cash sale's panel in the sales list, an expense
// typed into the expense entry form, a purchase return typed into its dialog from the purchase
// returns list, and the sales return cancelled from the sales returns list. Then a till sale
// typed at the point of sale by a clerk whose role reads the sales and stock reports but not the
// purchase invoices: signed in as the clerk, every tab of those reports shows no cost, profit,
// margin or stock value. After the return and after each later step the sales summary, sales by
// product, the profit and loss, the trial balance and the balance sheet are opened by the owner
// from the report centre, the figures their screens hold read and held against the hand sums. Pictures of each step go into the folder given first (default /tmp/shots-day-of-trade),
// in the language given second (en, ps, fa). Ends with 1 when a step did not come or a figure
// differs.
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/interface_database.h"
#include "domain/trade/invoice_numbers.h"
#include "domain/users/staff_account_service.h"
#include "features/reports/inventory_reports_screen.h"
#include "platform/business_files/active_account.h"
#include "session/auth/role_service.h"
#include "session/permission_checks.h"
#include "features/reports/financial_reports_screen.h"
#include "features/purchases/new_purchase_return_dialog.h"
#include "features/purchases/purchase_create_view.h"
#include "features/purchases/purchase_line_grid.h"
#include "features/reports/sales_reports_screen.h"
#include "features/sales/sale_create_screen.h"
#include "features/sales/sale_return_dialog.h"
#include "print/pdf_fonts.h"
#include "print/statement_layout.h"
#include "support/bakery_stock.h"
#include "support/signed_in_program.h"
#include "support/report_cost_words.h"
#include "support/report_tab_shots.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/report_table.h"
#include "ui/widgets/searchable_picker_field.h"
#include "ui/widgets/searchable_account_dropdown.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <cstdio>

namespace {

void typeInto(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    settle(200);
}

// The print preview a save opens runs its own loop: pictured and closed from a timer. The timer
// is given back, for a save that opens none.
QPointer<QTimer> closePreviewsPictured(const QString& folder, const QString& language, const QString& name)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [=] {
        PrintPreviewDialog* preview = shownPrintPreview();
        if (!preview)
            return;
        timer->stop();
        timer->deleteLater();
        settle(800);
        saveScreenshot(preview, folder, language, QStringLiteral("day"), name);
        preview->reject();
    });
    timer->start(100);
    return timer;
}

// A picker's query typed and its first match taken with Enter.
void pick(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClicks(field, text);
    settle(300);
    QTest::keyClick(field, Qt::Key_Return);
    settle(300);
}

// A new sale's editor from its shortcut: a visible one not saved yet. A saved sale stays on
// the new sale's page, so the sales list is opened first (with its own shortcut).
SaleCreateView* newSaleEditor(QWidget* window)
{
    const auto focused = [window] { return QApplication::focusWidget() ? QApplication::focusWidget() : window; };
    QTest::keyClick(focused(), Qt::Key_F3);
    settle(800);
    QTest::keyClick(focused(), Qt::Key_N, Qt::ControlModifier);
    SaleCreateView* fresh = nullptr;
    waitFor([&] {
        for (SaleCreateView* view : window->findChildren<SaleCreateView*>())
            if (view->isVisible() && !view->state().savedId)
                fresh = view;
        return fresh != nullptr;
    });
    settle(800);
    return fresh;
}

// Each line of a trial balance side, printed so a difference can be read off the run.
void printSide(const char* side, const std::vector<TbSection>& sections)
{
    for (const TbSection& section : sections)
        for (const TbLine& line : section.lines)
            std::printf("  %s %s %s %.2f\n", side, qPrintable(line.code), qPrintable(line.name), line.amount);
}

// A line's amount by its account code on either side of the trial balance (debits positive).
double trialLine(const TrialBalanceData& trial, const QString& code)
{
    double amount = 0;
    for (const auto& [sections, sign] : {std::pair{&trial.debitSections, 1.0}, std::pair{&trial.creditSections, -1.0}})
        for (const TbSection& section : *sections)
            for (const TbLine& line : section.lines)
                if (line.code == code)
                    amount += sign * line.amount;
    return amount;
}

// A dialog shown over the window, found by its type (and its name when given): some run
// window-modal over a barrier, so the application's modal widget is not always the dialog.
template <typename T>
T* shownDialog(const QString& name = QString())
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* dialog = qobject_cast<T*>(widget); dialog && dialog->isVisible() && (name.isEmpty() || dialog->objectName() == name))
            return dialog;
    return nullptr;
}

// One figure read from the screen against its hand sum, to the cent.
bool agrees(const char* what, double shown, double hand)
{
    const bool same = std::abs(shown - hand) < 0.005;
    std::printf("%s: screen %.2f, hand sum %.2f%s\n", what, shown, hand, same ? "" : "  <-- differs");
    return same;
}

// One value the open book holds, read as the screens would find it.
QString bookValue(const QString& sql)
{
    const std::shared_ptr<AppDatabase> db = ActiveAccount::db();
    return db ? db->customSelect(sql).scalar().toText() : QString();
}

// The sidebar's switch of user, then that user chosen on the sign-in screen with the password.
bool signInAs(QWidget* window, const QString& userId, const QString& password)
{
    auto* switchUser = findVisible<QToolButton>(window, QStringLiteral("switchUser"));
    if (!switchUser)
        return false;
    switchUser->click();
    if (!waitFor([] { return routerProvider().location() == QLatin1String("/login"); }))
        return false;
    settle(800);
    auto* selector = findVisible<QPushButton>(window, QStringLiteral("userSelector"));
    if (!selector)
        return false;
    QTest::mouseClick(selector, Qt::LeftButton);
    settle(500);
    // The user shown first is the one signed in last; another one is chosen from the list.
    if (auto* other = findVisible<QPushButton>(window, QStringLiteral("otherUser_") + userId)) {
        QTest::mouseClick(other, Qt::LeftButton);
        settle(500);
    }
    auto* field = findVisible<QLineEdit>(window, QStringLiteral("passwordField"));
    auto* login = findVisible<QPushButton>(window, QStringLiteral("loginButton"));
    if (!field || !login)
        return false;
    QTest::keyClicks(field, password);
    login->click();
    if (!waitFor([] { return routerProvider().location() == QLatin1String("/dashboard"); }))
        return false;
    settle(800);
    return true;
}

// The day's hand sums: what was sold less what came back and its cost, the expenses, the
// revenue and the sales returns as they stand in the books, and the assets.
struct DayFigures {
    double netSales = 0;
    double cost = 0;
    double expenses = 0;
    double revenue = 0;
    double salesReturns = 0;
    double cash = 0;
    double receivable = 0;
    double inventory = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-day-of-trade");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    const char* failed = nullptr;
    // Yesterday's stock: 200 wheat flour bought at 45 and 50 sugar at 80, for cash; a customer
    // who buys on credit and the expense type of rent are on the books already, and the clerk
    // Shabnam, made by the owner through the staff service on a role of the till's rights and
    // the sales and stock reports, without the purchase invoices.
    QString ownerId;
    QString clerkId;
    auto opened = openSignedInProgram(language, failed, [&](AccountManager& maker) {
        maker.loadAccounts();
        const auto db = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("secret1")));
        stockTheBakery(*db, QStringLiteral("tenant-1"),
                       {{"flour", "Wheat flour", "finished_goods", 60.0}, {"sugar", "Sugar", "finished_goods", 100.0}});
        db->accounts().insert(AccountsCompanion::insert(QStringLiteral("cust-karim"), QStringLiteral("tenant-1"), QStringLiteral("customer"),
                                                        QStringLiteral("Karim Traders")));
        db->expenseTypes().insert(ExpenseTypesCompanion::insert(QStringLiteral("type-rent"), QStringLiteral("tenant-1"), QStringLiteral("Rent")));
        ownerId = db->users().select(Query{.orderBy = QStringLiteral("rowid"), .limit = 1}).front().id;
        const StaffActor owner = staffActorFor(*db, ownerId);
        PermissionMap till = builtinDefaultPermissions(QStringLiteral("cashier"));
        till.set(kCostRight, {});
        till.set(QStringLiteral("reports.sales"), PermActionSet{PermAction::view});
        till.set(QStringLiteral("reports.inventory"), PermActionSet{PermAction::view});
        const QString role = RoleService(*db, QStringLiteral("tenant-1"), owner, [] { return QDateTime::currentDateTime(); })
                                 .create(QStringLiteral("Till and reports"), {}, till);
        StaffUserInput clerk;
        clerk.name = QStringLiteral("Shabnam");
        clerk.email = QStringLiteral("till@example.com");
        clerk.role = role;
        clerk.password = QStringLiteral("till1234");
        clerkId = StaffAccountService(*db, QStringLiteral("tenant-1"), owner).createUser(clerk);
    });
    if (!opened)
        return screenshotsStopped("day of trade", failed);
    QWidget* window = opened->window;
    saveScreenshot(window, folder, language, QStringLiteral("day"), QStringLiteral("0-dashboard"));

    // The purchase: ten sugar from the mill at 80, 800 paid in cash.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_N,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QPointer<PurchaseCreateView> purchase = findVisible<PurchaseCreateView>(window, QString());
    if (!purchase)
        return screenshotsStopped("day of trade", "the purchase editor from its shortcut");
    settle(800);
    pick(purchase->vendorPicker(), QStringLiteral("Herat"));
    if (purchase->state().partyId != std::optional<QString>(QStringLiteral("vend-mill")))
        return screenshotsStopped("day of trade", "the mill picked by its name");
    QLineEdit* bought = purchase->lineGrid()->textCell(0, PurchaseCreateViewState::Cell::product);
    if (!bought)
        return screenshotsStopped("day of trade", "the purchase's first line");
    pick(bought, QStringLiteral("Sugar"));
    if (!waitFor([&] { return !purchase->state().lines.empty() && purchase->state().lines[0].product.has_value(); }))
        return screenshotsStopped("day of trade", "the sugar picked by its name");
    typeInto(purchase->lineGrid()->textCell(0, PurchaseCreateViewState::Cell::qty), QStringLiteral("10"));
    typeInto(purchase->lineGrid()->textCell(0, PurchaseCreateViewState::Cell::cost), QStringLiteral("80"));
    typeInto(purchase->paidField(), QStringLiteral("800"));
    saveScreenshot(window, folder, language, QStringLiteral("day"), QStringLiteral("1-purchase-typed"));
    QPointer<QTimer> purchasePreview = closePreviewsPictured(folder, language, QStringLiteral("1-purchase-preview"));
    QTest::keyClick(purchase->paidField(), Qt::Key_S, Qt::ControlModifier);
    if (!waitFor([&] { return !purchase || !purchase->isVisible(); }))
        return screenshotsStopped("day of trade", "the purchase saved");
    settle(1200);
    if (purchasePreview)
        purchasePreview->deleteLater();

    // The cash sale: ten wheat flour to a walk-in at the price the editor offers, 105 (the
    // purchase at 45 kept the product's margin of 60 over its cost of none), 1,050 received;
    // they cost 45 each.
    SaleCreateView* sale = newSaleEditor(window);
    if (!sale)
        return screenshotsStopped("day of trade", "the sale editor from its shortcut");
    settle(800);
    QLineEdit* product = sale->productCell(0);
    if (!product)
        return screenshotsStopped("day of trade", "the sale's first line");
    product->setFocus();
    QTest::keyClicks(product, QStringLiteral("Wheat"));
    QTest::keyClick(product, Qt::Key_Return);
    if (!waitFor([&] { return !sale->state().lines.empty() && sale->state().lines[0].product.has_value(); }))
        return screenshotsStopped("day of trade", "the flour picked by its name");
    typeInto(sale->qtyCell(0), QStringLiteral("10"));
    auto* walkIn = findVisible<QPushButton>(sale, QStringLiteral("walkInButton"));
    if (!walkIn)
        return screenshotsStopped("day of trade", "the walk-in button");
    QTest::mouseClick(walkIn, Qt::LeftButton);
    typeInto(sale->receivedField(), QStringLiteral("1050"));
    saveScreenshot(window, folder, language, QStringLiteral("day"), QStringLiteral("1-cash-sale-typed"));
    closePreviewsPictured(folder, language, QStringLiteral("2-cash-sale-preview"));
    QTest::keyClick(sale->receivedField(), Qt::Key_S, Qt::ControlModifier);
    if (!waitFor([&] { return sale->state().savedId.has_value(); }))
        return screenshotsStopped("day of trade", "the cash sale saved");
    const QString cashSale = *sale->state().savedId;
    settle(1200);

    // The credit sale: four sugar to Karim Traders at 150, nothing received; they cost 80 each.
    SaleCreateView* credit = newSaleEditor(window);
    if (!credit || !credit->productCell(0))
        return screenshotsStopped("day of trade", "a second sale editor from its shortcut");
    // The customer first: choosing one prices the lines again in its currency.
    pick(credit->customerPicker(), QStringLiteral("Karim"));
    if (credit->state().partyId != std::optional<QString>(QStringLiteral("cust-karim")))
        return screenshotsStopped("day of trade", "the customer picked by name");
    pick(credit->productCell(0), QStringLiteral("Sugar"));
    if (!waitFor([&] { return !credit->state().lines.empty() && credit->state().lines[0].product.has_value(); }))
        return screenshotsStopped("day of trade", "the sugar sold picked by its name");
    typeInto(credit->qtyCell(0), QStringLiteral("4"));
    typeInto(credit->priceCell(0), QStringLiteral("150"));
    typeInto(credit->receivedField(), QStringLiteral("0"));
    saveScreenshot(window, folder, language, QStringLiteral("day"), QStringLiteral("2-credit-sale-typed"));
    closePreviewsPictured(folder, language, QStringLiteral("2-credit-sale-preview"));
    QTest::keyClick(credit->receivedField(), Qt::Key_S, Qt::ControlModifier);
    if (!waitFor([&] { return credit->state().savedId.has_value(); }))
        return screenshotsStopped("day of trade", "the credit sale saved");
    settle(1200);

    // A sales return: two of the walk-in's ten flour back from the sales list's invoice, 210
    // refunded in cash; they cost 45 each.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_F3);
    settle(1500);
    // A click on the sale's row opens its panel beside the list.
    QWidget* soldRow = findVisible<QWidget>(window, QStringLiteral("salesRow_") + cashSale);
    if (!soldRow)
        return screenshotsStopped("day of trade", "the cash sale in the sales list");
    QTest::mouseClick(soldRow, Qt::LeftButton, Qt::NoModifier, QPoint(soldRow->width() / 4, soldRow->height() / 2));
    settle(1000);
    saveScreenshot(window, folder, language, QStringLiteral("day"), QStringLiteral("2-sale-panel"));
    auto* returnButton = findVisible<QPushButton>(window, QStringLiteral("returnButton"));
    if (!returnButton)
        return screenshotsStopped("day of trade", "the return button of the sale's panel");
    // The return dialog runs its own loop: filled in and sent from a timer.
    bool returnSent = false;
    QTimer returnTimer;
    returnTimer.setInterval(100);
    QObject::connect(&returnTimer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<SaleReturnDialog*>(QApplication::activeModalWidget());
        auto* quantity = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("returnQty_0")) : nullptr;
        if (!quantity || !quantity->isVisible())
            return;
        returnTimer.stop();
        typeInto(quantity, QStringLiteral("2"));
        saveScreenshot(dialog, folder, language, QStringLiteral("day"), QStringLiteral("2-sales-return-typed"));
        if (auto* send = dialog->findChild<QPushButton*>(QStringLiteral("submitReturn"))) {
            returnSent = true;
            send->click();
        }
    });
    returnTimer.start();
    QTest::mouseClick(returnButton, Qt::LeftButton);
    if (!waitFor([&] { return returnSent && !QApplication::activeModalWidget(); }))
        return screenshotsStopped("day of trade", "the sales return recorded");
    settle(1200);

    // The day's figures read off the report screens after a step, against the hand sums; a
    // step whose screen did not come is named in `failed`.
    const auto key = [](const QString& text) { return text; };
    const auto statementTab = [&](const char* entry, const char* tab, const QString& name) -> const StatementTabFigures* {
        auto* financial = openFromReportCentre<FinancialReportsScreen>(window, folder, language, QStringLiteral("day"), QString::fromLatin1(entry));
        if (!financial || !waitFor([&] { return financial->shownBody() == QStringLiteral("report"); }))
            return nullptr;
        settle(1000);
        saveScreenshot(window, folder, language, QStringLiteral("day"), name);
        return financial->state().statementFigures(QString::fromLatin1(tab));
    };
    const auto checkDay = [&](const DayFigures& hand, const QString& step, bool sales) -> bool {
        std::printf("-- after %s\n", qPrintable(step));
        bool same = true;
        // The sales reports after a step that touches sales.
        if (sales) {
            // The sales summary from the report centre: its totals as the screen holds them (net
            // sales, cost of sales and gross profit in the seventh, tenth and eleventh columns).
            auto* reports = openFromReportCentre<SalesReportsScreen>(window, folder, language, QStringLiteral("day"), QStringLiteral("salesSummary"));
            if (!reports) {
                failed = "the sales reports";
                return false;
            }
            reports->shell()->tabPill(0)->click();
            waitFor([&] { return reports->shownBody(0) != QStringLiteral("progress"); });
            settle(1000);
            saveScreenshot(window, folder, language, QStringLiteral("day"), step + QStringLiteral("-sales-summary"));
            ReportTable* table = reports->table(0);
            if (!table || !table->model() || !table->model()->totals()) {
                failed = "the sales summary's totals";
                return false;
            }
            const QList<ReportCell>& totals = *table->model()->totals();
            same = agrees("net sales", totals.value(6).value, hand.netSales);
            same = agrees("cost of sales", totals.value(9).value, hand.cost) && same;
            same = agrees("gross profit", totals.value(10).value, hand.netSales - hand.cost) && same;

            // Sales by product: the same day in its totals row (net, cost, gross profit in the ninth
            // to eleventh columns).
            int productTab = -1;
            for (int tab = 0; tab < reports->tabCount(); ++tab)
                if (reports->state().tab(tab).id == QStringLiteral("sales_by_product"))
                    productTab = tab;
            if (productTab < 0) {
                failed = "the sales by product tab";
                return false;
            }
            reports->shell()->tabPill(productTab)->click();
            waitFor([&] { return reports->shownBody(productTab) != QStringLiteral("progress"); });
            settle(1000);
            saveScreenshot(window, folder, language, QStringLiteral("day"), step + QStringLiteral("-sales-by-product"));
            ReportTable* byProduct = reports->table(productTab);
            if (!byProduct || !byProduct->model() || !byProduct->model()->totals()) {
                failed = "the sales by product totals";
                return false;
            }
            const QList<ReportCell>& productTotals = *byProduct->model()->totals();
            same = agrees("by product: net sales", productTotals.value(8).value, hand.netSales) && same;
            same = agrees("by product: cost", productTotals.value(9).value, hand.cost) && same;
            same = agrees("by product: gross profit", productTotals.value(10).value, hand.netSales - hand.cost) && same;
        }

        // The profit and loss and the trial balance: the figures the financial screen holds for
        // the tab it shows. The returns stand with the revenue as its contra account.
        const StatementTabFigures* pl = statementTab("profitLoss", kProfitLossTab, step + QStringLiteral("-profit-loss"));
        if (!pl) {
            failed = "the profit and loss";
            return false;
        }
        const ProfitLossData profitLoss = pl->book.profitLoss(key);
        const double netIncome = hand.netSales - hand.cost - hand.expenses;
        same = agrees("revenue", profitLoss.totalRevenue(), hand.netSales) && same;
        same = agrees("cost of goods sold", profitLoss.totalCogs(), hand.cost) && same;
        same = agrees("expenses with the cost of goods", profitLoss.totalExpenses(), hand.cost + hand.expenses) && same;
        same = agrees("net income", profitLoss.netIncome(), netIncome) && same;
        const StatementTabFigures* tb = statementTab("trialBalance", kTrialBalanceTab, step + QStringLiteral("-trial-balance"));
        if (!tb) {
            failed = "the trial balance";
            return false;
        }
        const TrialBalanceData trial = tb->book.trialBalance(key);
        printSide("debit", trial.debitSections);
        printSide("credit", trial.creditSections);
        same = agrees("trial balance: cash", trialLine(trial, QStringLiteral("1000")), hand.cash) && same;
        same = agrees("trial balance: receivable", trialLine(trial, QStringLiteral("1200")), hand.receivable) && same;
        same = agrees("trial balance: inventory", trialLine(trial, QStringLiteral("1300")), hand.inventory) && same;
        same = agrees("trial balance: cost of goods sold", trialLine(trial, QStringLiteral("5000")), hand.cost) && same;
        same = agrees("trial balance: sales returns", trialLine(trial, QStringLiteral("4900")), hand.salesReturns) && same;
        same = agrees("trial balance: revenue", trialLine(trial, QStringLiteral("4000")), -hand.revenue) && same;
        // Whatever account the expense type posts to, the lines other than those above hold
        // the expense and nothing else.
        double others = 0;
        for (const auto& [sections, sign] : {std::pair{&trial.debitSections, 1.0}, std::pair{&trial.creditSections, -1.0}})
            for (const TbSection& section : *sections)
                for (const TbLine& line : section.lines)
                    if (!QStringList{"1000", "1200", "1300", "5000", "4900", "4000"}.contains(line.code))
                        others += sign * line.amount;
        same = agrees("trial balance: the other lines (the expense)", others, hand.expenses) && same;
        const double trialTotal = hand.revenue - hand.salesReturns;
        same = agrees("trial balance debit", trial.totalDebit(), trialTotal) && same;
        same = agrees("trial balance credit", trial.totalCredit(), trialTotal) && same;

        // The balance sheet as its screen lays it out: no liabilities, the day's profit its
        // equity, the assets the cash, the receivable and the stock.
        const StatementTabFigures* bs = statementTab("balanceSheet", kBalanceSheetTab, step + QStringLiteral("-balance-sheet"));
        if (!bs) {
            failed = "the balance sheet";
            return false;
        }
        const BalanceSheetSums sheet = balanceSheetLayout(bs->book.accounts, bs->book.positionTotals(), bs->book.equity(),
                                                          [](double v) { return QString::number(v, 'f', 2); }, QStringLiteral("AFN"),
                                                          bs->book.period.to, bs->partners, key,
                                                          [](const QDate& d) { return d.toString(Qt::ISODate); }, QDate::currentDate())
                                           .sums;
        const double assets = hand.cash + hand.receivable + hand.inventory;
        same = agrees("balance sheet: current assets", sheet.currentAssets, assets) && same;
        same = agrees("balance sheet: total assets", sheet.totalAssets, assets) && same;
        same = agrees("balance sheet: liabilities", sheet.currentLiabilities + sheet.nonCurrentLiabilities, 0) && same;
        same = agrees("balance sheet: liabilities and equity", sheet.totalLiabilitiesAndEquity, netIncome) && same;
        same = agrees("hand sums: assets are the day's profit", assets, netIncome) && same;
        std::fflush(stdout);
        return same;
    };

    // After the return: 1,050 + 4 x 150 = 1,650 sold less the 210 returned, 10 x 45 + 4 x 80 =
    // 770 its cost less the 2 x 45 that came back. Yesterday's purchase of 13,000 and today's of
    // 800, both for cash, against the cash sale's 1,050 and the 210 refunded: cash -12,960.
    // Stock 13,000 + 800 - 450 - 320 + 90 = 13,120; Karim owes 600.
    DayFigures day{.netSales = 1440, .cost = 680, .expenses = 0, .revenue = 1650, .salesReturns = 210,
                   .cash = -12960, .receivable = 600, .inventory = 13120};
    const bool returnAgrees = checkDay(day, QStringLiteral("3-sales-return"), true);
    if (failed)
        return screenshotsStopped("day of trade", failed);

    // An expense through its entry form, from the sidebar: 150 of rent paid in cash.
    auto* expensesEntry = findVisible<QToolButton>(window, QStringLiteral("nav:/expenses"));
    if (!expensesEntry)
        return screenshotsStopped("day of trade", "the expenses in the sidebar");
    expensesEntry->click();
    settle(1500);
    auto* addExpense = findVisible<QAbstractButton>(window, QStringLiteral("addExpense"));
    if (!addExpense)
        return screenshotsStopped("day of trade", "the new expense button");
    QTest::mouseClick(addExpense, Qt::LeftButton);
    settle(800);
    auto* expenseType = findVisible<QComboBox>(window, QStringLiteral("formType"));
    auto* expenseAmount = findVisible<QLineEdit>(window, QStringLiteral("formAmount"));
    if (!expenseType || !expenseAmount)
        return screenshotsStopped("day of trade", "the expense entry form");
    // The first type after "Select type", chosen from the keyboard.
    expenseType->setFocus();
    QTest::keyClick(expenseType, Qt::Key_Down);
    settle(300);
    typeInto(expenseAmount, QStringLiteral("150"));
    saveScreenshot(window, folder, language, QStringLiteral("day"), QStringLiteral("4-expense-typed"));
    // Nothing chosen in the cash box: it shows the till the expense pays from, by the name the
    // program gave it in the reader's language.
    auto* cashBox = findVisible<QComboBox>(window, QStringLiteral("formCash"));
    if (!cashBox)
        return screenshotsStopped("day of trade", "the expense's cash box");
    const QString payingCash = cashBox->currentData().toString();
    bool same = true;
    std::printf("expense cash box: %s\n", qPrintable(cashBox->currentText()));
    if (payingCash.isEmpty() || cashBox->currentText() != kv::t(QStringLiteral("chartAccount1000"))) {
        std::printf("the expense's cash box reads \"%s\", not the till it pays from  <-- differs\n", qPrintable(cashBox->currentText()));
        same = false;
    }
    auto* saveExpense = findVisible<QPushButton>(window, QStringLiteral("formSave"));
    if (!saveExpense)
        return screenshotsStopped("day of trade", "the expense's save button");
    // A saved expense empties or closes the form; a refused one keeps the amount typed.
    QPointer<QLineEdit> typedAmount = expenseAmount;
    QTest::mouseClick(saveExpense, Qt::LeftButton);
    if (!waitFor([&] { return !typedAmount || !typedAmount->isVisible() || typedAmount->text().isEmpty(); }))
        return screenshotsStopped("day of trade", "the expense saved");
    settle(1200);
    saveScreenshot(window, folder, language, QStringLiteral("day"), QStringLiteral("4-expense-saved"));
    // Paid from the till the box showed; its cost on the rent's own chart account, which the
    // trial balance adds into its one line of expenses.
    const QString paidFrom = bookValue(QStringLiteral("SELECT cash_account_id FROM expenses"));
    const QString rentAccount = bookValue(QStringLiteral(
        "SELECT a.account_code || ' ' || a.name_en FROM journal_lines l JOIN journal_entries e ON e.id = l.journal_entry_id "
        "JOIN coa_accounts a ON a.id = l.coa_account_id WHERE e.reference_type = 'expense' AND l.debit > 0"));
    std::printf("expense paid from %s, its cost on %s\n", qPrintable(paidFrom), qPrintable(rentAccount));
    if (paidFrom != payingCash || rentAccount != QStringLiteral("5600-1 Rent")) {
        std::printf("the expense paid from %s (shown %s) on \"%s\"  <-- differs\n", qPrintable(paidFrom), qPrintable(payingCash),
                    qPrintable(rentAccount));
        same = false;
    }
    // The rent leaves the cash: profit and assets 150 less.
    day.expenses = 150;
    day.cash = -13110;
    same = checkDay(day, QStringLiteral("4-expense"), false) && returnAgrees && same;
    if (failed)
        return screenshotsStopped("day of trade", failed);

    // A purchase return through its dialog from the purchase returns list: two of today's ten
    // sugar back to the mill at their cost of 80, 160 received in cash.
    routerProvider().go(QStringLiteral("/purchase-returns"));
    settle(1500);
    auto* newPurchaseReturn = findVisible<QAbstractButton>(window, QStringLiteral("newReturn"));
    if (!newPurchaseReturn)
        return screenshotsStopped("day of trade", "the new purchase return button");
    // The dialog runs its own loop: filled in step by step from a timer, each widget found
    // again, since each choice draws the dialog anew; the timer rests while a step types.
    std::pair<QString, QString> returnShown;
    std::pair<QString, QString> returnMeant{QStringLiteral("(no invoice chosen)"), QString()};
    enum class Sent { picking, typing, settling, recording, done };
    Sent sent = Sent::picking;
    int purchaseReturnTicks = 0;
    QTimer purchaseReturnTimer;
    purchaseReturnTimer.setInterval(150);
    QObject::connect(&purchaseReturnTimer, &QTimer::timeout, [&] {
        auto* dialog = shownDialog<NewPurchaseReturnDialog>();
        if (!dialog)
            return;
        // A step that does not come in 15 s closes the dialog, so the walk stops and says which.
        if (++purchaseReturnTicks > 100) {
            purchaseReturnTimer.stop();
            std::printf("purchase return dialog stuck at step %d\n", int(sent));
            saveScreenshot(dialog, folder, language, QStringLiteral("day"), QStringLiteral("5-purchase-return-stuck"));
            dialog->reject();
            return;
        }
        switch (sent) {
        case Sent::picking:
            if (dialog->invoicePicker() && dialog->invoicePicker()->isVisible()) {
                sent = Sent::typing;
                purchaseReturnTimer.stop();
                pick(dialog->invoicePicker(), QStringLiteral("800.00"));
                purchaseReturnTimer.start();
            }
            return;
        case Sent::typing:
            if (auto* quantity = dialog->findChild<QLineEdit*>(QStringLiteral("returnQty")); quantity && quantity->isVisible()) {
                sent = Sent::settling;
                purchaseReturnTimer.stop();
                typeInto(quantity, QStringLiteral("2"));
                purchaseReturnTimer.start();
            }
            return;
        case Sent::settling:
            if (auto* cash = dialog->findChild<QAbstractButton*>(QStringLiteral("settlement_cash")); cash && cash->isVisible()) {
                sent = Sent::recording;
                QTest::mouseClick(cash, Qt::LeftButton);
            }
            return;
        case Sent::recording:
            if (auto* record = dialog->findChild<QPushButton*>(QStringLiteral("recordReturn")); record && record->isEnabled()) {
                saveScreenshot(dialog, folder, language, QStringLiteral("day"), QStringLiteral("5-purchase-return-typed"));
                // The purchase by the number its list shows, the till by its name in the reader's language.
                const auto* account = dialog->findChild<SearchablePickerField*>(QStringLiteral("accountPicker"));
                returnShown = {dialog->invoicePicker() ? dialog->invoicePicker()->text() : QString(), account ? account->text() : QString()};
                if (dialog->state().invoice())
                    returnMeant = {printableInvoiceNumber(dialog->state().invoice()->invoiceNumber) + QStringLiteral("  ·  Herat Flour Mill"),
                                   kv::t(QStringLiteral("chartAccount1000"))};
                sent = Sent::done;
                purchaseReturnTimer.stop();
                record->click();
            }
            return;
        case Sent::done:
            return;
        }
    });
    purchaseReturnTimer.start();
    QTest::mouseClick(newPurchaseReturn, Qt::LeftButton);
    if (!waitFor([&] { return sent == Sent::done && !shownDialog<NewPurchaseReturnDialog>(); }))
        return screenshotsStopped("day of trade", "the purchase return recorded");
    settle(1200);
    saveScreenshot(window, folder, language, QStringLiteral("day"), QStringLiteral("5-purchase-returns-list"));
    std::printf("purchase return dialog: \"%s\", received into \"%s\"\n", qPrintable(returnShown.first), qPrintable(returnShown.second));
    if (returnShown != returnMeant) {
        std::printf("the purchase return dialog should read \"%s\", into \"%s\"  <-- differs\n", qPrintable(returnMeant.first),
                    qPrintable(returnMeant.second));
        same = false;
    }
    // Stock and cash trade 160: the profit stands.
    day.inventory = 12960;
    day.cash = -12950;
    same = checkDay(day, QStringLiteral("5-purchase-return"), false) && same;
    if (failed)
        return screenshotsStopped("day of trade", failed);

    // The sales return cancelled from the sales returns list: the two flour go out again, the
    // 210 refunded comes back, and the day reads as before the return.
    routerProvider().go(QStringLiteral("/sales-returns"));
    settle(1500);
    auto* returned = findVisible<QWidget>(window, QStringLiteral("returnRow"));
    if (!returned)
        return screenshotsStopped("day of trade", "the sales return in its list");
    QTest::mouseClick(returned, Qt::LeftButton, Qt::NoModifier, QPoint(returned->width() / 4, returned->height() / 2));
    settle(1000);
    auto* cancelReturn = findVisible<QPushButton>(window, QStringLiteral("cancelReturn"));
    if (!cancelReturn)
        return screenshotsStopped("day of trade", "the cancel button of the return's panel");
    saveScreenshot(window, folder, language, QStringLiteral("day"), QStringLiteral("6-sales-return-panel"));
    bool cancelConfirmed = false;
    QTimer confirmTimer;
    confirmTimer.setInterval(100);
    QObject::connect(&confirmTimer, &QTimer::timeout, [&] {
        QWidget* modal = shownDialog<QDialog>(QStringLiteral("confirmDeleteDialog"));
        auto* confirm = modal ? modal->findChild<QPushButton*>(QStringLiteral("confirm")) : nullptr;
        if (!confirm || !confirm->isVisible())
            return;
        confirmTimer.stop();
        saveScreenshot(modal, folder, language, QStringLiteral("day"), QStringLiteral("6-cancel-question"));
        cancelConfirmed = true;
        confirm->click();
    });
    confirmTimer.start();
    QTest::mouseClick(cancelReturn, Qt::LeftButton);
    if (!waitFor([&] { return cancelConfirmed && !shownDialog<QDialog>(QStringLiteral("confirmDeleteDialog")); }))
        return screenshotsStopped("day of trade", "the sales return cancelled");
    settle(1500);
    saveScreenshot(window, folder, language, QStringLiteral("day"), QStringLiteral("6-sales-return-cancelled"));
    day.netSales = 1650;
    day.cost = 770;
    day.salesReturns = 0;
    day.inventory = 12870;
    day.cash = -12740;
    same = checkDay(day, QStringLiteral("6-return-cancelled"), true) && same;
    if (failed)
        return screenshotsStopped("day of trade", failed);

    // The clerk signs in and types a till sale at the point of sale: three wheat flour to a
    // walk-in at 105, 315 received in cash; they cost 45 each.
    if (!signInAs(window, clerkId, QStringLiteral("till1234")))
        return screenshotsStopped("day of trade", "the clerk signed in");
    saveScreenshot(window, folder, language, QStringLiteral("day"), QStringLiteral("7-clerk-dashboard"));
    // The clerk's dashboard draws no tile of profit, purchases or stock value, and neither chart.
    {
        QStringList costTiles;
        const QStringList costLabels{kv::t(QStringLiteral("profit"), QStringLiteral("Profit")),
                                     kv::t(QStringLiteral("grossProfit"), QStringLiteral("Gross Profit")),
                                     kv::t(QStringLiteral("purchases")),
                                     kv::t(QStringLiteral("totalPurchases"), QStringLiteral("Total Purchases")),
                                     kv::t(QStringLiteral("inventoryValue"), QStringLiteral("Inventory Value")),
                                     kv::t(QStringLiteral("stockInTransit"), QStringLiteral("Stock in Transit")),
                                     kv::t(QStringLiteral("damageStock"), QStringLiteral("Damage Stock"))};
        int tiles = 0;
        for (const ElidedLabel* label : window->findChildren<ElidedLabel*>(QStringLiteral("metricLabel"))) {
            if (!label->isVisibleTo(window))
                continue;
            ++tiles;
            if (costLabels.contains(label->fullText()))
                costTiles << label->fullText();
        }
        for (const char* chart : {"salesProfitChart", "purchaseTransitChart"})
            if (findVisible<QWidget>(window, QString::fromLatin1(chart)))
                costTiles << QString::fromLatin1(chart);
        std::printf("the clerk's dashboard: %d tiles, cost on %lld\n", tiles, qlonglong(costTiles.size()));
        for (const QString& shown : std::as_const(costTiles))
            std::printf("  the clerk's dashboard shows %s  <-- differs\n", qPrintable(shown));
        same = tiles > 0 && costTiles.isEmpty() && same;
    }
    auto* posButton = findVisible<QToolButton>(window, QStringLiteral("posButton"));
    if (!posButton)
        return screenshotsStopped("day of trade", "the point of sale's button");
    posButton->click();
    auto* posSearch = findVisible<QLineEdit>(window, QStringLiteral("posSearch"));
    if (!posSearch)
        return screenshotsStopped("day of trade", "the point of sale's search");
    settle(800);
    posSearch->setFocus();
    QTest::keyClicks(posSearch, QStringLiteral("Wheat"));
    settle(300);
    QTest::keyClick(posSearch, Qt::Key_Return);
    auto* plus = findVisible<QAbstractButton>(window, QStringLiteral("linePlus"));
    if (!plus)
        return screenshotsStopped("day of trade", "the flour in the till's cart");
    QTest::mouseClick(plus, Qt::LeftButton);
    settle(200);
    QTest::mouseClick(plus, Qt::LeftButton);
    settle(300);
    auto* tillReceived = findVisible<QLineEdit>(window, QStringLiteral("receivedField"));
    auto* complete = findVisible<QPushButton>(window, QStringLiteral("completeSale"));
    if (!tillReceived || !complete)
        return screenshotsStopped("day of trade", "the till's payment");
    typeInto(tillReceived, QStringLiteral("315"));
    saveScreenshot(window, folder, language, QStringLiteral("day"), QStringLiteral("7-till-sale-typed"));
    // Nothing chosen in the till's cash box: it shows the till the sale is paid into.
    const auto* tillCash = findVisible<QComboBox>(window, QStringLiteral("cashChoice"));
    const QString tillShown = tillCash ? tillCash->currentText() : QString();
    const QString tillPaying = tillCash ? tillCash->currentData().toString() : QString();
    std::printf("till cash box: %s\n", qPrintable(tillShown));
    if (tillPaying.isEmpty() || tillShown != kv::t(QStringLiteral("chartAccount1000"))) {
        std::printf("the till's cash box reads \"%s\", not the till it pays into  <-- differs\n", qPrintable(tillShown));
        same = false;
    }
    QPointer<QTimer> tillPreview = closePreviewsPictured(folder, language, QStringLiteral("7-till-sale-receipt"));
    QTest::mouseClick(complete, Qt::LeftButton);
    if (!waitFor([] { return bookValue(QStringLiteral("SELECT count(*) FROM sales_invoices")) == u"3"; }))
        return screenshotsStopped("day of trade", "the till sale saved");
    settle(1500);
    if (tillPreview)
        tillPreview->deleteLater();
    saveScreenshot(window, folder, language, QStringLiteral("day"), QStringLiteral("7-till-sale-done"));
    const QString tillPaidInto = bookValue(QStringLiteral(
        "SELECT entity_id FROM currency_ledger_entries WHERE entity_type = 'cash' AND reference_type = 'sales_invoice' ORDER BY rowid DESC LIMIT 1"));
    // The invoice records the till it was paid into.
    const QString tillRecorded
        = bookValue(QStringLiteral("SELECT cash_account_id FROM sales_invoices ORDER BY rowid DESC LIMIT 1"));
    std::printf("till sale paid into %s, recorded %s\n", qPrintable(tillPaidInto), qPrintable(tillRecorded));
    if (tillPaidInto != tillPaying || tillRecorded != tillPaying) {
        std::printf("the till sale was paid into %s (recorded %s), the box showed %s  <-- differs\n", qPrintable(tillPaidInto),
                    qPrintable(tillRecorded), qPrintable(tillPaying));
        same = false;
    }
    // Back from the till to the workspace and its sidebar.
    auto* posBack = findVisible<QAbstractButton>(window, QStringLiteral("posBack"));
    if (!posBack)
        return screenshotsStopped("day of trade", "the till's way back");
    posBack->click();
    settle(1200);

    // Signed in as the clerk: every tab of the sales and the stock reports, none showing what
    // goods cost. The tabs are counted, so a screen that did not come fails too.
    int clerkTables = 0;
    QStringList clerkCost;
    for (const char* entry : {"salesSummary", "stockBalanceReport"}) {
        auto* reports = openFromReportCentre<ReportTabsScreen>(window, folder, language, QStringLiteral("clerk"), QString::fromLatin1(entry));
        if (!reports)
            return screenshotsStopped("day of trade", "a report screen opened by the clerk");
        for (int tab = 0; tab < reports->tabCount(); ++tab) {
            reports->shell()->tabPill(tab)->click();
            waitFor([&] { return reports->shownBody(tab) != QStringLiteral("progress"); });
            settle(500);
            const QString id = reports->state().tab(tab).id;
            saveScreenshot(window, folder, language, QStringLiteral("clerk"), QString::fromLatin1(entry) + u'-' + id);
            if (reports->shownBody(tab) != QStringLiteral("table"))
                continue;
            ++clerkTables;
            for (const QString& shown : costShownOn(*reports, tab))
                clerkCost << id + QStringLiteral(" / ") + shown;
        }
    }
    std::printf("the clerk's report tabs: %d shown, cost on %lld\n", clerkTables, qlonglong(clerkCost.size()));
    for (const QString& shown : std::as_const(clerkCost))
        std::printf("  the clerk sees %s  <-- differs\n", qPrintable(shown));
    same = clerkTables >= 20 && clerkCost.isEmpty() && same;

    // The owner again: the sales summary shows cost to the owner (so the clerk's walk would have
    // seen it), and every sum holds the till sale.
    if (!signInAs(window, ownerId, QStringLiteral("secret1")))
        return screenshotsStopped("day of trade", "the owner signed in again");
    auto* ownerSales = openFromReportCentre<SalesReportsScreen>(window, folder, language, QStringLiteral("day"), QStringLiteral("salesSummary"));
    if (!ownerSales)
        return screenshotsStopped("day of trade", "the owner's sales reports");
    ownerSales->shell()->tabPill(0)->click();
    waitFor([&] { return ownerSales->shownBody(0) != QStringLiteral("progress"); });
    const QStringList ownerCost = costShownOn(*ownerSales, 0);
    std::printf("the owner's sales summary: cost on %lld labels\n", qlonglong(ownerCost.size()));
    same = !ownerCost.isEmpty() && same;
    day.netSales = 1965;
    day.cost = 905;
    day.revenue = 1965;
    day.inventory = 12735;
    day.cash = -12425;
    same = checkDay(day, QStringLiteral("7-till-sale"), true) && same;
    if (failed)
        return screenshotsStopped("day of trade", failed);
    std::fflush(stdout);
    return same ? 0 : 1;
}
