// Opens a new business, signs in, reaches "/hr" from the sidebar and saves pictures of the
// employees list wide and narrow, the form for a new employee (empty, refused, filled with a
// photo) wide and narrow, an employee opened for editing, the departments, designations, shifts
// and attendance tabs, and the question a shift form's back button asks with a name typed, in one
// language.
// Usage: hr_screenshots <folder> <en|ps|fa>
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/hr/employee_service.h"
#include "features/hr/employee_form_page.h"
#include "features/hr/attendance_tab.h"
#include "features/hr/employees_tab.h"
#include "features/hr/hr_hub_screen.h"
#include "features/hr/shifts_tab.h"
#include "print/pdf_fonts.h"
#include "support/signed_in_program.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QPushButton>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Set once by main and used by every shot. The window is borrowed from the signed-in program that
// main holds, so no picture can be taken before that program is opened or after it is gone.
QString shotFolder;
QString shotLanguage;
MainWindow* shotWindow = nullptr;

void hrShot(const QString& name)
{
    saveScreenshot(shotWindow, shotFolder, shotLanguage, QStringLiteral("hr"), name);
}

// A name typed into a new shift, then the form's back arrow: the question is saved as it shows,
// answered "no", and the form saved again with the name kept; then it is left.
bool shotShiftBackQuestion()
{
    // The shifts tab must be the one showing. Each missing widget ends the helper with false,
    // which main turns into a stopped run.
    auto* shifts = findVisible<ShiftsTab>(shotWindow, QString());
    if (!shifts)
        return false;
    shifts->openNew();
    settle(400);
    QLineEdit* name = shifts->nameField();
    QWidget* page = shifts->findChild<QWidget*>(QStringLiteral("shiftFormPage"));
    // Only the page's direct children are searched, so tool buttons deeper in the form do not
    // count. Unless exactly one is found, it is not certain which is the back arrow and nothing is
    // pressed.
    const auto arrows = page ? page->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly) : QList<QToolButton*>();
    if (!name || arrows.size() != 1)
        return false;
    name->setFocus();
    // Typed as a user's keys would insert it (the test keys know no Dari letters).
    name->insert(shotLanguage == QLatin1StringView("en") ? QStringLiteral("Evening") : QStringLiteral("شام"));
    bool asked = false;
    // A modal question can hold up the click that opens it, so the answer cannot simply follow
    // that click. The timer is started beforehand and keeps firing inside the dialog's own event
    // loop.
    QTimer answer;
    answer.setInterval(50);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* cancel = dialog ? dialog->findChild<QPushButton*>(QStringLiteral("cancel")) : nullptr;
        // No dialog yet, or one without a cancel button: the timer tries again at its next turn.
        if (!cancel)
            return;
        // Stopped before the picture is taken, so that a further tick cannot answer a second time.
        answer.stop();
        asked = true;
        saveScreenshot(dialog, shotFolder, shotLanguage, QStringLiteral("hr"), QStringLiteral("shift-back-question"));
        cancel->click();
    });
    answer.start();
    arrows.front()->click();
    settle(500);
    // If no question appeared the timer is still running; it is stopped before the form is
    // photographed and closed.
    answer.stop();
    hrShot(QStringLiteral("wide-shift-form-kept"));
    shifts->closeForm();
    settle(300);
    // False when the question never came, although the pictures were saved all the same.
    return asked;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Both arguments may be left out; the shots then go to a temporary folder, in English.
    shotFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/hr-shots");
    shotLanguage = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(shotFolder);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    const char* failedStep = "";
    // On failure the result is empty and failedStep names the step that stopped it, which is then
    // reported.
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(shotLanguage, failedStep);
    if (!opened)
        return screenshotsStopped("hr", failedStep);
    shotWindow = opened->window;

    const std::shared_ptr<AppDatabase> db = dbProvider().get();
    // The rows inserted below need the tenant of the business just made, and it is read from one
    // of the accounts that business already has.
    const QString tenant
        = db->customSelect(QStringLiteral("SELECT tenant_id FROM coa_accounts WHERE account_code = '1000' LIMIT 1"))
              .scalar()
              .toText();
    // Pashto runs use the Dari sample data too; only the interface language differs.
    const bool dari = shotLanguage != u"en";
    // The lookups are inserted first, in one transaction, because the employees created next refer
    // to their ids.
    db->transaction([&] {
        db->departments().insert(
            DepartmentsCompanion::insert(QStringLiteral("d1"), tenant, dari ? QStringLiteral("فروش") : QStringLiteral("Sales")));
        db->departments().insert(
            DepartmentsCompanion::insert(QStringLiteral("d2"), tenant, dari ? QStringLiteral("گدام") : QStringLiteral("Stores")));
        db->designations().insert(DesignationsCompanion::insert(
            QStringLiteral("g1"), tenant, dari ? QStringLiteral("صندوق‌دار") : QStringLiteral("Cashier")));
        db->shifts().insert(ShiftsCompanion::insert(QStringLiteral("s1"), tenant,
                                                    dari ? QStringLiteral("روز") : QStringLiteral("Day"), 480, 1020));
    });
    const QStringList names = dari ? QStringList{QStringLiteral("احمد رحیمی"), QStringLiteral("زهرا نوری"),
                                                 QStringLiteral("کریم حکیمی"), QStringLiteral("نادیه سلطانی")}
                                   : QStringList{QStringLiteral("Ahmad Rahimi"), QStringLiteral("Zahra Noori"),
                                                 QStringLiteral("Karim Hakimi"), QStringLiteral("Nadia Sultani")};
    // Seventeen employees are more than one page holds, so the pager and a second page can be
    // photographed.
    for (int i = 0; i < 17; ++i) {
        EmployeeInput in;
        in.shiftId = QStringLiteral("s1");
        in.departmentId = i % 2 ? QStringLiteral("d2") : QStringLiteral("d1");
        in.designationId = QStringLiteral("g1");
        // The four names repeat, and the running number keeps them apart: the fifth employee is
        // "Ahmad Rahimi 5".
        in.name = names[i % names.size()] + QStringLiteral(" %1").arg(i + 1);
        in.email = QStringLiteral("staff%1@shop.af").arg(i + 1);
        in.phone = QStringLiteral("+93700%1").arg(100000 + i);
        in.emergencyContact = QStringLiteral("+93799000000");
        in.gender = i % 2 ? QStringLiteral("female") : QStringLiteral("male");
        // The month wraps after twelve, so the thirteenth employee is again born in January and
        // the date stays valid.
        in.dateOfBirth = QDateTime(QDate(1990, 1 + i % 12, 5), QTime(0, 0));
        in.presentAddress = dari ? QStringLiteral("شهر نو، کابل") : QStringLiteral("Shar-e Naw, Kabul");
        in.permanentAddress = in.presentAddress;
        in.maritalStatus = QStringLiteral("single");
        in.nationalId = QStringLiteral("1400-%1").arg(1000 + i);
        in.joiningDate = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
        // Every fifth employee is inactive, three of the seventeen, so the list shows both states.
        in.status = i % 5 == 4 ? QStringLiteral("inactive") : QStringLiteral("active");
        in.payslipType = QStringLiteral("monthly");
        in.salary = 20000 + 1000 * i;
        // Every third employee pays a fixed tax of 500, the others 10 percent; the type and value
        // must use the same test or they would not match.
        in.taxType = i % 3 == 2 ? QStringLiteral("fixed") : QStringLiteral("percent");
        in.taxValue = i % 3 == 2 ? 500 : 10;
        // Created through the service and not by plain inserts, so the sample employees pass the
        // same checks as those entered in the form.
        EmployeeService(*db, tenant).create(in);
    }

    auto* entry = findVisible<QToolButton>(shotWindow, QStringLiteral("nav:/hr"));
    if (!entry)
        return screenshotsStopped("hr", "the sidebar's HR entry");
    entry->click();
    settle(600);
    shotWindow->resize(1366, 768);
    auto* tab = findVisible<EmployeesTab>(shotWindow, QString());
    // Waits for all seventeen, so that no picture is taken of a list still empty or half filled.
    if (!tab || !waitFor([tab] { return tab->state().delivered() && tab->state().result().slice.total == 17; }))
        return screenshotsStopped("hr", "the employees list");
    // 800 lies below the 900 at which the list changes to cards, so the two shots show both
    // layouts.
    for (const auto& [width, tag] : {std::pair{1366, "wide"}, std::pair{800, "narrow"}}) {
        shotWindow->resize(width, 768);
        settle(600);
        hrShot(QString::fromLatin1(tag) + QStringLiteral("-employees"));
    }
    shotWindow->resize(1366, 768);
    tab->setPage(1);
    waitFor([tab] { return tab->state().result().slice.page == 1; });
    settle(400);
    hrShot(QStringLiteral("wide-employees-page2"));
    // Back to the first page, because the employee opened for editing later is the first row of
    // the page then shown.
    tab->setPage(0);
    settle(300);

    tab->openNew();
    settle(600);
    EmployeeFormPage* form = tab->form();
    if (!form)
        return screenshotsStopped("hr", "the employee form");
    hrShot(QStringLiteral("wide-form-new"));
    // Saved while still empty, on purpose, to photograph the refusal with the form left open.
    form->save();
    settle(500);
    hrShot(QStringLiteral("wide-form-refused"));
    QTemporaryDir dir;
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(QColor(16, 185, 129));
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    picture.save(path, "JPG");
    // The loader is called directly, without the upload button, so the callback must set both the
    // stored photo and the avatar. An empty result leaves both as they were.
    loadEmployeePhoto(form, path, [form](std::optional<QString> photo) {
        if (photo) {
            form->state().photo = photo;
            form->avatar()->setPhoto(photo);
        }
    });
    // The callback holds a plain pointer to the form, so the photo is awaited before anything
    // closes that form.
    waitFor([form] { return form->state().photo.has_value(); });
    form->pickShift(QStringLiteral("s1"));
    form->pickDepartment(QStringLiteral("d1"));
    settle(500);
    hrShot(QStringLiteral("wide-form-photo"));
    shotWindow->resize(800, 768);
    settle(600);
    hrShot(QStringLiteral("narrow-form-photo"));
    shotWindow->resize(1366, 768);
    // Closed directly and not by the back arrow, so the picks made above bring up no question.
    tab->closeForm();
    settle(400);
    tab->openEdit(tab->state().result().slice.rows.front());
    settle(700);
    hrShot(QStringLiteral("wide-form-edit"));
    tab->closeForm();
    settle(300);

    // The departments, designations, shifts and attendance tabs, pressed through the hub's bar.
    auto* hub = findVisible<HrHubScreen>(shotWindow, QString());
    if (!hub)
        return screenshotsStopped("hr", "the HR hub");
    // In the order of the hub's bar. Its first button is the employees tab, which is already done,
    // so the tag at i belongs to button i + 1.
    const char* tags[] = {"departments", "designations", "shifts", "attendance"};
    for (int i = 0; i < 4; ++i) {
        // The bar is laid anew after a press: its buttons are fetched each time.
        const QList<QToolButton*> buttons = hub->hub()->tabButtons();
        if (i + 1 >= buttons.size())
            return screenshotsStopped("hr", "the hub's tab bar");
        buttons[i + 1]->click();
        settle(700);
        hrShot(QStringLiteral("wide-") + QString::fromLatin1(tags[i]));
        // The question is taken in this round, while the shifts tab is showing; after the next
        // press the tab could no longer be found as visible.
        if (QString::fromLatin1(tags[i]) == QLatin1StringView("shifts") && !shotShiftBackQuestion())
            return screenshotsStopped("hr", "the shift form's back question");
    }
    // Attendance was the last tab pressed in the loop, so it is the one showing now.
    auto* sheet = findVisible<AttendanceTab>(shotWindow, QString());
    if (!sheet)
        return screenshotsStopped("hr", "the attendance tab");
    // The sheet has no rows until a shift is chosen, and they arrive on a later turn, hence the
    // wait. All the sample employees work this shift.
    sheet->chooseShift(QStringLiteral("s1"));
    if (!waitFor([sheet] { return !sheet->state().rows().isEmpty(); }))
        return screenshotsStopped("hr", "the attendance sheet's rows");
    settle(500);
    hrShot(QStringLiteral("wide-attendance-sheet"));
    if (QPushButton* save = sheet->saveButton())
        save->click();
    // No save running is not enough: the sheet must also have rows, and none of them may still
    // need adding. Otherwise the picture could show a sheet before its saved state has come back.
    waitFor([sheet] { return !sheet->state().saving() && sheet->state().rows().size() > 0 && !sheet->state().needsAdd(); });
    settle(600);
    hrShot(QStringLiteral("wide-attendance-saved"));
    shotWindow->resize(800, 768);
    settle(600);
    hrShot(QStringLiteral("narrow-attendance-saved"));
    return 0;
}
