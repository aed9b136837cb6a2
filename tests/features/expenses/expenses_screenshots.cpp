// Opens a new business, signs in and reaches the expenses hub from the sidebar, records a few
// expenses through the expense service, then saves pictures of the hub wide and narrow, with the
// entry form open, and of the types tab, in one language. Usage: expenses_screenshots <folder> <en|ps|fa>
#include "database/app_database.h"
#include "domain/accounting/expense_service.h"
#include "domain/accounting/expense_type_service.h"
#include "features/expenses/expense_types_screen.h"
#include "features/expenses/expenses_screen.h"
#include "support/signed_in_program.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QToolButton>

namespace {

// Drives one program window through a fixed sequence: sign in, seed the data, open the hub, then
// resize and save. These three variables are set at the start of main and read by shot, so no
// picture may be taken before window is assigned. The expenses are recorded before the hub opens,
// and the wait for exactly that many rows keeps a half-loaded list out of the pictures. A step
// that fails on the way to the expenses tab ends the run through screenshotsStopped, with the
// step's name.
QString folder;
QString language;
MainWindow* window = nullptr;

void shot(const QString& name)
{
    saveScreenshot(window, folder, language, QStringLiteral("expenses"), name);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/expenses-shots");
    language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    const char* failedStep = "";
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(language, failedStep);
    if (!opened)
        return screenshotsStopped("expenses", failedStep);
    // A borrowed pointer: opened owns the program and must stay alive until the last picture.
    window = opened->window;

    const std::shared_ptr<AppDatabase> db = dbProvider().get();
    // Both services work for one tenant, so its id is taken from the business just opened, through
    // the row of account 1000.
    const QString tenant
        = db->customSelect(QStringLiteral("SELECT tenant_id FROM coa_accounts WHERE account_code = '1000' LIMIT 1")).scalar().toText();
    ExpenseTypeService types(*db, tenant);
    // Any language but en gets the Dari names and notes, so ps and fa share the same data.
    const bool dari = language != u"en";
    const QString rent = types.createType(dari ? QStringLiteral("کرایه دکان") : QStringLiteral("Shop Rent"), QString());
    const QString fuel = types.createType(dari ? QStringLiteral("تیل") : QStringLiteral("Fuel"), QString());
    ExpenseService expenses(*db, tenant);
    // Read once before the loop, so the rows lie exactly one hour apart.
    const QDateTime today = QDateTime::currentDateTime();
    // Eighteen rows: i = 0, 3, 6 and so on give 6 rents, the other 12 are fuel. Amounts run from
    // 150.00 to 787.50 (150 + 17 * 37.5). The wait below expects this same count, so change both
    // together.
    for (int i = 0; i < 18; ++i) {
        ExpenseRequest request;
        request.expenseTypeId = i % 3 ? fuel : rent;
        request.amount = 150.0 + i * 37.5;
        request.paymentMethod = QStringLiteral("cash");
        request.expenseDate = today.addSecs(-i * 3600);
        request.notes = dari ? QStringLiteral("یادداشت %1").arg(i + 1) : QStringLiteral("Note %1").arg(i + 1);
        expenses.recordExpense(request);
    }

    auto* entry = findVisible<QToolButton>(window, QStringLiteral("nav:/expenses"));
    if (!entry)
        return screenshotsStopped("expenses", "the sidebar's expenses entry");
    entry->click();
    auto* screen = findVisible<ExpensesScreen>(window, QString());
    if (!screen || !waitFor([screen] { return screen->state().loaded() && screen->state().allCount() == 18; }))
        return screenshotsStopped("expenses", "the expenses tab");

    for (const auto& [width, tag] : {std::pair{1366, "wide"}, std::pair{760, "narrow"}}) {
        window->resize(width, 768);
        settle(600);
        shot(QString::fromLatin1(tag) + QStringLiteral("-list"));
        screen->toggleForm();
        screen->setField(QStringLiteral("typeId"), fuel);
        screen->setField(QStringLiteral("amount"), QStringLiteral("250"));
        settle(300);
        shot(QString::fromLatin1(tag) + QStringLiteral("-form"));
        // Ends the entry before the next width, so that toggleForm opens the form afresh there
        // too.
        screen->resetForm();
    }
    // The loop leaves the window 760 wide, so the wide size is set again before the types tab is
    // shown.
    window->resize(1366, 768);
    settle(300);
    auto* hub = findVisible<TabHubShell>(window, QString());
    if (hub) {
        hub->select(1);
        settle(600);
        shot(QStringLiteral("wide-types"));
        // Narrower than its table: the types list scrolls sideways.
        window->resize(560, 768);
        settle(600);
        shot(QStringLiteral("narrow-types"));
    }
    return 0;
}
