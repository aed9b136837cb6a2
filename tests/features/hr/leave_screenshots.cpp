// Opens a new business, signs in, reaches "/hr" from the sidebar and saves pictures of the leave
// hub's requests and types tabs and of the overtime tab, wide and narrow, a request approved from
// its row, and each tab's form, in one language.
// Usage: leave_screenshots <folder> <en|ps|fa>
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/hr/employee_service.h"
#include "domain/hr/leave_service.h"
#include "domain/hr/overtime_service.h"
#include "features/hr/hr_hub_screen.h"
#include "features/hr/leave_requests_tab.h"
#include "features/hr/leave_types_tab.h"
#include "features/hr/overtime_tab.h"
#include "print/pdf_fonts.h"
#include "support/signed_in_program.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Set by main before the first picture and read by the helpers below. The window is borrowed: it
// belongs to the signed-in program that main keeps until it returns.
QString shotFolder;
QString shotLanguage;
MainWindow* shotWindow = nullptr;

void leaveShot(const QString& name)
{
    saveScreenshot(shotWindow, shotFolder, shotLanguage, QStringLiteral("leave"), name);
}

// Finds the button by its label in the running language, so a tab is named by its catalogue key
// and not by its position. False means no button carries that label, and the caller stops with the
// step's name.
bool pressTab(TabHubShell* hub, const QString& labelKey)
{
    for (QToolButton* button : hub->tabButtons())
        if (button->text() == kv::t(labelKey)) {
            button->click();
            settle(700);
            return true;
        }
    return false;
}

// Takes the same view at both widths, for example "wide-requests" and "narrow-requests", and
// leaves the window wide again because the steps that follow look for widgets in the wide layout.
void wideAndNarrow(const QString& name)
{
    for (const auto& [width, tag] : {std::pair{1366, "wide"}, std::pair{800, "narrow"}}) {
        shotWindow->resize(width, 768);
        settle(600);
        leaveShot(QString::fromLatin1(tag) + u'-' + name);
    }
    shotWindow->resize(1366, 768);
    settle(400);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Both arguments may be left out: the pictures then go to a folder under /tmp, in English.
    shotFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/leave-shots");
    shotLanguage = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(shotFolder);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    const char* failedStep = "";
    // Must live to the end of main, since shotWindow points at its window. When it comes back
    // empty, failedStep holds what the message below reports.
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(shotLanguage, failedStep);
    if (!opened)
        return screenshotsStopped("leave", failedStep);
    shotWindow = opened->window;

    const std::shared_ptr<AppDatabase> db = dbProvider().get();
    // The new business's tenant is read back from one of its own account rows, so the sample rows
    // below land under the same tenant as the data already there.
    const QString tenant
        = db->customSelect(QStringLiteral("SELECT tenant_id FROM coa_accounts WHERE account_code = '1000' LIMIT 1"))
              .scalar()
              .toText();
    // Every language but English gets the Dari sample names, "ps" included.
    const bool dari = shotLanguage != u"en";
    // One transaction, so the three rows are stored together or not at all. Their ids d1, g1 and
    // s1 are what each employee below refers to.
    db->transaction([&] {
        db->departments().insert(DepartmentsCompanion::insert(QStringLiteral("d1"), tenant, dari ? QStringLiteral("فروش") : QStringLiteral("Sales")));
        db->designations().insert(
            DesignationsCompanion::insert(QStringLiteral("g1"), tenant, dari ? QStringLiteral("صندوق‌دار") : QStringLiteral("Cashier")));
        db->shifts().insert(ShiftsCompanion::insert(QStringLiteral("s1"), tenant, dari ? QStringLiteral("روز") : QStringLiteral("Day"), 480, 1020));
    });
    const QStringList names = dari ? QStringList{QStringLiteral("احمد رحیمی"), QStringLiteral("زهرا نوری"), QStringLiteral("کریم حکیمی")}
                                   : QStringList{QStringLiteral("Ahmad Rahimi"), QStringLiteral("Zahra Noori"), QStringLiteral("Karim Hakimi")};
    QStringList staff;
    // The index keeps the three people apart: births in January, February and March, salaries of
    // 20000, 21000 and 22000, and a different phone and national id for each.
    for (int i = 0; i < names.size(); ++i) {
        EmployeeInput in;
        in.shiftId = QStringLiteral("s1");
        in.departmentId = QStringLiteral("d1");
        in.designationId = QStringLiteral("g1");
        in.name = names[i];
        in.email = QStringLiteral("staff%1@shop.af").arg(i + 1);
        in.phone = QStringLiteral("+93700%1").arg(100000 + i);
        in.emergencyContact = QStringLiteral("+93799000000");
        in.gender = QStringLiteral("male");
        in.dateOfBirth = QDateTime(QDate(1990, 1 + i, 5), QTime(0, 0));
        in.presentAddress = dari ? QStringLiteral("شهر نو، کابل") : QStringLiteral("Shar-e Naw, Kabul");
        in.permanentAddress = in.presentAddress;
        in.maritalStatus = QStringLiteral("single");
        in.nationalId = QStringLiteral("1400-%1").arg(1000 + i);
        in.joiningDate = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
        in.payslipType = QStringLiteral("monthly");
        in.salary = 20000 + 1000 * i;
        // The new id is kept in the order of the names, so staff[0] is the first name in the list.
        staff << EmployeeService(*db, tenant).create(in);
    }
    LeaveService leave(*db, tenant);
    const QString annual = leave.createType(dari ? QStringLiteral("سالانه") : QStringLiteral("Annual"), 20,
                                            dari ? QStringLiteral("رخصتی سالانه") : QStringLiteral("Yearly leave"), true);
    const QString unpaid = leave.createType(dari ? QStringLiteral("بدون معاش") : QStringLiteral("Without pay"), 0, QString(), false);
    const QDate today = QDate::currentDate();
    // The spans run from today +3 to +5, +10 to +13 and +17 to +21, so they last 3, 4 and 5 days.
    // The second is rejected and the others pending, which puts two statuses in the picture and
    // leaves a row to approve.
    for (int i = 0; i < 3; ++i)
        leave.createRequest(staff[i], i == 2 ? unpaid : annual, QDateTime(today.addDays(7 * i + 3), QTime(0, 0)),
                            QDateTime(today.addDays(7 * i + 5 + i), QTime(0, 0)), i == 1 ? QStringLiteral("rejected") : QStringLiteral("pending"),
                            i == 0 ? (dari ? QStringLiteral("عروسی") : QStringLiteral("Wedding")) : QString());
    OvertimeService overtime(*db, tenant);
    // An hourly entry passes 0 as its amount, which the service works out as 2.5 x 350 = 875. The
    // fixed one below passes its amount and no hours or rate.
    overtime.create(staff[0], QDateTime(today, QTime(9, 0)), QStringLiteral("hourly"), 2.5, 350, 0,
                    dari ? QStringLiteral("شمارش گدام") : QStringLiteral("Stock count"));
    overtime.create(staff[1], QDateTime(today.addDays(-1), QTime(9, 0)), QStringLiteral("fixed"), 0, 0, 1250.5, QString());

    auto* entry = findVisible<QToolButton>(shotWindow, QStringLiteral("nav:/hr"));
    if (!entry)
        return screenshotsStopped("leave", "the sidebar's HR entry");
    entry->click();
    settle(600);
    shotWindow->resize(1366, 768);
    auto* hub = findVisible<HrHubScreen>(shotWindow, QString());
    if (!hub || !pressTab(hub->hub(), QStringLiteral("hrLeave")))
        return screenshotsStopped("leave", "the hub's leave tab");
    auto* requests = findVisible<LeaveRequestsTab>(shotWindow, QString());
    // Waits for the three requests made above and not just for a delivery, so the picture cannot
    // show a list that is still short.
    if (!requests || !waitFor([requests] { return requests->state().delivered() && requests->state().result().slice.total == 3; }))
        return screenshotsStopped("leave", "the leave requests list");
    wideAndNarrow(QStringLiteral("requests"));
    // The first pending request approved from its row, as a user would.
    auto* approve = findVisible<QPushButton>(requests, QStringLiteral("leaveApprove"));
    if (!approve)
        return screenshotsStopped("leave", "a row's approve button");
    approve->click();
    // The write and the reading of the changed list finish on later turns of the event loop, so
    // the delivered rows are polled until one is approved.
    waitFor([requests] {
        for (const LeaveRequest& row : requests->state().result().slice.rows)
            if (row.status == QLatin1StringView("approved"))
                return true;
        return false;
    });
    settle(500);
    leaveShot(QStringLiteral("wide-requests-approved"));
    requests->openNew();
    settle(500);
    // Days 40 to 44 lie past the sample requests, the last of which ends on day 21, and give the
    // form a span of 5 days to show.
    requests->chooseFrom(QDateTime(today.addDays(40), QTime(0, 0)));
    requests->chooseTo(QDateTime(today.addDays(44), QTime(0, 0)));
    settle(300);
    wideAndNarrow(QStringLiteral("request-form"));
    // The form is closed without a save, so the list keeps its three requests.
    requests->closeForm();
    settle(300);

    // The leave tab holds a hub of its own; the types tab is pressed on that inner one, while
    // overtime further down is pressed on the outer one.
    auto* leaveHub = findVisible<LeaveHubScreen>(shotWindow, QString());
    if (!leaveHub || !pressTab(leaveHub->hub(), QStringLiteral("leaveTypes")))
        return screenshotsStopped("leave", "the leave hub's types tab");
    auto* types = findVisible<LeaveTypesTab>(shotWindow, QString());
    if (!types || !waitFor([types] { return types->state().delivered(); }))
        return screenshotsStopped("leave", "the leave types list");
    wideAndNarrow(QStringLiteral("types"));
    types->openNew();
    settle(400);
    // Saved with the name still empty, so that the picture shows the refusal over a form that
    // stays open.
    types->save();
    settle(400);
    leaveShot(QStringLiteral("wide-type-form-refused"));
    types->closeForm();
    settle(300);

    if (!pressTab(hub->hub(), QStringLiteral("hrOvertime")))
        return screenshotsStopped("leave", "the hub's overtime tab");
    auto* entries = findVisible<OvertimeTab>(shotWindow, QString());
    if (!entries || !waitFor([entries] { return entries->state().delivered(); }))
        return screenshotsStopped("leave", "the overtime list");
    wideAndNarrow(QStringLiteral("overtime"));
    entries->openNew();
    settle(400);
    entries->chooseMode(QStringLiteral("fixed"));
    entries->amountField()->setFocus();
    // Typed key by key with its thousands grouped, so the preview in the picture comes from the
    // text as a user enters it.
    QTest::keyClicks(entries->amountField(), QStringLiteral("1,250.50"));
    settle(300);
    wideAndNarrow(QStringLiteral("overtime-form"));
    return 0;
}
