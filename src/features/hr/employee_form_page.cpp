/*
 * Shows the form for adding or editing an employee and stores it through EmployeeService. The
 * section methods build the widgets once, and their callbacks write each input straight into
 * m_state, which save() turns into the service's input. The refresh methods carry the state back
 * to the widgets that depend on it: tax, photo, bank fields and lookup pickers. Departments,
 * designations and shifts arrive later from a reader and are filled in by refreshLookups(). The
 * page reports its end through the closed callback, with true after a save and false after a
 * cancel.
 */
#include "features/hr/employee_form_page.h"

#include "base/depot_money.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/hr/employee_service.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/hr_date_field.h"
#include "ui/widgets/hr_field_grid.h"
#include "ui/widgets/progress_ring.h"
#include "ui/widgets/unsaved_input.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTime>
#include <QVBoxLayout>

namespace {

QString formText(const QString& key)
{
    return kv::t(key);
}
QString formText(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

constexpr int kLeastFieldWidth = 260;
// Compared with the width of the basic section, not that of the window.
constexpr int kPhotoBesideWidth = 640;

// The hint under a lookup picker that has nothing to offer; {tab} is replaced by the translated
// name of the tab where such a row is added. fill in refreshLookups() decides whether it shows.
QLabel* missingLine(const char* tabKey, QWidget* parent)
{
    auto* line = new QLabel(kv::t(QStringLiteral("addInTabFirst")).replace(QStringLiteral("{tab}"), formText(tabKey)), parent);
    line->setObjectName(QStringLiteral("hrLookupMissing"));
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setStyleSheet(themedSheet(QStringLiteral("color: @danger; font-size: @fontCaption;")));
    return line;
}

// A lookup picker with its "add one first" line under it.
QWidget* withMissingLine(QWidget* picker, QLabel* missing, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(picker);
    column->addWidget(missing);
    return box;
}

// A date field that shows what the form keeps: store keeps the pick and answers the kept value.
HrDateField* keptDateField(const std::optional<QDateTime>& value,
                           std::function<std::optional<QDateTime>(const std::optional<QDateTime>&)> store,
                           HrDateField::Options options, QWidget* parent)
{
    // The callback needs the field, which does not exist until its constructor returns. The shared
    // holder is therefore captured empty and filled afterwards; a call before that finds null and
    // skips the write-back. It holds a guarded pointer, so it does not own the field.
    auto holder = std::make_shared<QPointer<HrDateField>>();
    auto* field = new HrDateField(
        value,
        [holder, store = std::move(store)](const std::optional<QDateTime>& picked) {
            // What store answers is written back, which may differ from the pick. A required date
            // can so refuse to be cleared: store returns the old date and the field shows it
            // again.
            const std::optional<QDateTime> kept = store(picked);
            if (*holder)
                (*holder)->setValue(kept);
        },
        std::move(options), parent);
    *holder = field;
    return field;
}

// Minutes are counted from midnight and wrap after a day: 545 gives 545 / 60 = 9 and 545 % 60 = 5,
// so 09:05, and 1500 gives 25 % 24 = 1 and 0, so 01:00. A negative number would make an invalid
// QTime.
QString shiftTime(int minutes)
{
    // Hours and minutes in the language's digits, on the 24-hour clock.
    return QLocale().toString(QTime(minutes / 60 % 24, minutes % 60), QStringLiteral("HH:mm"));
}

} // namespace

// The env parameter is moved into m_env, so the state and the database are set up from m_env. That
// requires m_env to be declared ahead of them in the class, since members are initialised in the
// order of declaration.
EmployeeFormPage::EmployeeFormPage(HrEnvironment env, std::optional<Employee> editing, PermissionGuard rights,
                                   std::function<void(bool)> closed, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(std::move(rights))
    , m_state(std::move(editing), m_env.now())
    , m_closed(std::move(closed))
    , m_db(m_env.openDatabase())
{
    setObjectName(QStringLiteral("employeeForm"));
    // Lets the surrounding UI ask whether the page holds input that would be lost; the answer is
    // worked out from the state at each call.
    registerUnsavedInput(this, [this] { return m_state.holdsUnsavedInput(); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("employeeFormScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    auto* sections = new QVBoxLayout(body);
    sections->setContentsMargins(16, 12, 16, 12);
    sections->setSpacing(14);
    sections->addWidget(basicSection(body));
    sections->addWidget(jobSection(body));
    sections->addWidget(personalSection(body));
    sections->addWidget(addressSection(body));
    sections->addWidget(bankSection(body));
    sections->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // The save bar is a sibling of the scroll area, so it stays in view however far the sections
    // are scrolled.
    m_saveHost = new QWidget(this);
    auto* bar = new QHBoxLayout(m_saveHost);
    bar->setContentsMargins(16, 8, 16, 12);
    bar->addStretch(1);
    m_buttons = new DepotSaveCancel(
        false, [this] { save(); }, [this] { cancel(); }, formText(m_state.isEditing() ? "update" : "save"), m_saveHost);
    bar->addWidget(m_buttons);
    outer->addWidget(m_saveHost);

    // These calls need all sections to exist: refreshPhoto(), refreshBank() and refreshLookups()
    // use their widgets without a null check. The read is started last, as its result goes into
    // the same pickers.
    refreshTax();
    refreshPhoto();
    refreshBank();
    refreshLookups();
    loadLookups();
}

// The reader's callbacks capture this page, so it is stopped before the members they fill are
// destroyed.
EmployeeFormPage::~EmployeeFormPage()
{
    if (m_reader)
        m_reader->stop();
}

bool EmployeeFormPage::eventFilter(QObject* watched, QEvent* event)
{
    // Turns the photo row when the section is resized: 640 px puts the photo beside the fields,
    // 639 px above them. The event is only watched and goes on to the section as usual.
    if (watched == m_basicSection && event->type() == QEvent::Resize && m_basicRow)
        m_basicRow->setDirection(m_basicSection->width() >= kPhotoBesideWidth ? QBoxLayout::LeftToRight
                                                                              : QBoxLayout::TopToBottom);
    return QWidget::eventFilter(watched, event);
}

bool EmployeeFormPage::photoBesideFields() const
{
    // Asks the layout itself and does not measure again, so the answer is what is on screen after
    // the last resize.
    return m_basicRow && m_basicRow->direction() == QBoxLayout::LeftToRight;
}

QPushButton* EmployeeFormPage::saveButton() const
{
    return m_buttons ? m_buttons->saveButton() : nullptr;
}

// Reads the rows for the three pickers. It is also the reader's own callback for the listed
// tables, so it can run many times during the life of the page, and without a database it does
// nothing.
void EmployeeFormPage::loadLookups()
{
    if (!m_db)
        return;
    // Made on the first call and then reused, so a repeated load goes through the same reader.
    if (!m_reader)
        m_reader = std::make_unique<ListFrameReader>(this, m_db,
                                                     QSet<QString>{QStringLiteral("departments"), QStringLiteral("designations"),
                                                                   QStringLiteral("shifts"), QStringLiteral("currencies")},
                                                     [this] { loadLookups(); });
    // The loading function captures nothing and gets the database and tenant as arguments, which
    // keeps it apart from the page. Only the second function, which takes the result, touches
    // members.
    m_reader->load(
        m_env.tenant(), 0, [](AppDatabase& db, const QString& tenant, int) { return loadEmployeeFormLookups(db, tenant); },
        [this](EmployeeFormLookups lookups) {
            // The rows are replaced as a whole. The user's picks are not lost by this, because
            // they are kept in m_state and handed to the pickers again.
            m_lookups = std::move(lookups);
            m_lookupsDelivered = true;
            refreshLookups();
        });
}

// Binds a text field to one string of the state. The target is written on each change, so it must
// stay valid for as long as the field can report one; the callers pass members of m_state. The key
// serves as hint and as the end of the object name.
DepotTextField* EmployeeFormPage::textField(const char* key, QString* target, QWidget* parent, bool numeric)
{
    auto* field = new DepotTextField(DepotTextField::Options{.hint = formText(key),
                                                             .numeric = numeric,
                                                             .onChanged =
                                                                 [this, target](const QString& text) {
                                                                     *target = text;
                                                                     // Runs for every field made here, since salary and
                                                                     // tax value share this path with the rest. Some of
                                                                     // these fields are built before the tax widgets,
                                                                     // which is one reason why refreshTax() tests each of
                                                                     // its pointers.
                                                                     refreshTax();
                                                                 }},
                                     parent);
    field->setObjectName(QStringLiteral("employeeField_") + QString::fromLatin1(key));
    field->setText(*target);
    return field;
}

// Builds a picker over a fixed list of values. The value itself, such as "active", is what goes
// into the state, and only its label is translated. Without a label function the value doubles as
// the translation key.
HrSearchSelect* EmployeeFormPage::choice(const char* field, const QStringList& values, std::optional<QString> value,
                                         QWidget* parent, std::function<QString(const QString&)> label)
{
    if (!label)
        label = [](const QString& item) { return kv::t(item); };
    // The name travels with each pick and selects the state member in pickChoice(), so a new
    // choice needs a branch there as well.
    const QString name = QString::fromLatin1(field);
    auto* select = new HrSearchSelect(
        values, std::move(value), label, [this, name](const QString& picked) { pickChoice(name, picked); }, formText(field),
        parent);
    select->setObjectName(QStringLiteral("employeeChoice_") + name);
    return select;
}

QWidget* EmployeeFormPage::basicSection(QWidget* parent)
{
    auto* section = new HrSection(QStringLiteral("\U0001FAAA"), formText("employeeBasicInfo"), nullptr, parent);
    // The fields are parented to the widget that carries the section's content layout.
    QWidget* inner = section->content()->parentWidget();
    // The photo stands beside the fields from 640 px of section, above them below that.
    auto* row = new QBoxLayout(QBoxLayout::LeftToRight);
    row->setSpacing(16);
    // Both pointers are set before the event filter goes in, because eventFilter() compares
    // against the one and turns the other.
    m_basicRow = row;
    m_basicSection = section;
    section->installEventFilter(this);
    auto* photo = new QWidget(inner);
    photo->setFixedWidth(170);
    auto* photoColumn = new QVBoxLayout(photo);
    photoColumn->setContentsMargins(0, 0, 0, 0);
    photoColumn->setSpacing(6);
    m_avatar = new HrAvatar(m_state.photo, m_state.name, 104, photo);
    photoColumn->addWidget(m_avatar, 0, Qt::AlignHCenter);
    m_upload = new QPushButton(formText("uploadPhoto"), photo);
    m_upload->setObjectName(QStringLiteral("employeeUploadPhoto"));
    connect(m_upload, &QPushButton::clicked, this, &EmployeeFormPage::uploadPhoto);
    photoColumn->addWidget(m_upload);
    m_removePhoto = new QPushButton(formText("removePhoto"), photo);
    m_removePhoto->setObjectName(QStringLiteral("employeeRemovePhoto"));
    // Clears the photo in the state only; the stored employee keeps it until the form is saved.
    connect(m_removePhoto, &QPushButton::clicked, this, [this] {
        m_state.photo.reset();
        refreshPhoto();
    });
    photoColumn->addWidget(m_removePhoto);
    photoColumn->addStretch(1);
    row->addWidget(photo, 0, Qt::AlignTop | Qt::AlignHCenter);

    auto* name = textField("name", &m_state.name, inner);
    // A second listener beside the one that stores the text, so that the avatar follows the name
    // while it is typed. The avatar got the initial name when it was built.
    connect(name, &QLineEdit::textEdited, this, [this](const QString& text) { m_avatar->setName(text); });
    auto* grid = new HrFieldGrid(
        {{new DepotLabeled(formText("name"), true, name), 2},
         {new DepotLabeled(formText("email"), true, textField("email", &m_state.email, inner)), 1},
         {new DepotLabeled(formText("phone"), true, textField("phone", &m_state.phone, inner)), 1},
         {new DepotLabeled(formText("emergencyContact"), true, textField("emergencyContact", &m_state.emergencyContact, inner)),
          2}},
        4, kLeastFieldWidth, inner);
    row->addWidget(grid, 1);
    section->content()->addLayout(row);
    return section;
}

// Builds the job fields. The three lookup pickers start with no ids and a label function that
// gives empty text, and refreshLookups() supplies both once the sections stand.
QWidget* EmployeeFormPage::jobSection(QWidget* parent)
{
    auto* section = new HrSection(QStringLiteral("\U0001F4BC"), formText("employeeJobInfo"), nullptr, parent);
    QWidget* inner = section->content()->parentWidget();
    m_shift = new HrSearchSelect(
        {}, m_state.shiftId, [](const QString&) { return QString(); }, [this](const QString& id) { pickShift(id); },
        formText("shift"), inner);
    m_shift->setObjectName(QStringLiteral("employeeShiftPicker"));
    m_department = new HrSearchSelect(
        {}, m_state.departmentId, [](const QString&) { return QString(); }, [this](const QString& id) { pickDepartment(id); },
        formText("department"), inner);
    m_department->setObjectName(QStringLiteral("employeeDepartmentPicker"));
    m_designation = new HrSearchSelect(
        {}, m_state.designationId, [](const QString&) { return QString(); }, [this](const QString& id) { pickDesignation(id); },
        formText("designation"), inner);
    m_designation->setObjectName(QStringLiteral("employeeDesignationPicker"));
    m_shiftMissing = missingLine("hrShifts", inner);
    m_departmentMissing = missingLine("hrDepartments", inner);
    m_designationMissing = missingLine("hrDesignations", inner);

    HrDateField::Options options;
    options.picker = m_env.pickDay;
    options.hijriPicker = m_env.pickSolarDay;
    auto* joining = keptDateField(
        m_state.joiningDate,
        [this](const std::optional<QDateTime>& picked) -> std::optional<QDateTime> {
            // The joining date is required: an empty pick leaves the state as it is, and the date
            // returned here is put back into the field.
            if (picked)
                m_state.joiningDate = *picked;
            return m_state.joiningDate;
        },
        options, inner);
    joining->setObjectName(QStringLiteral("employeeJoiningDate"));
    // A copy of the options, so that only the leaving date can be cleared. Its store function
    // accepts an empty pick, which means no leaving date.
    HrDateField::Options leavingOptions = options;
    leavingOptions.clearable = true;
    auto* leaving = keptDateField(
        m_state.leavingDate,
        [this](const std::optional<QDateTime>& picked) {
            m_state.leavingDate = picked;
            return m_state.leavingDate;
        },
        leavingOptions, inner);
    leaving->setObjectName(QStringLiteral("employeeLeavingDate"));

    m_salary = textField("salary", &m_state.salaryText, inner, true);
    m_taxType = choice(
        "taxType", {QStringLiteral("percent"), QStringLiteral("fixed")}, m_state.taxType, inner,
        [](const QString& item) { return formText(item == QLatin1StringView("fixed") ? "taxFixedAmount" : "taxPercent"); });
    m_taxValue = textField("taxPercent", &m_state.taxValueText, inner, true);
    // Replaces the name that textField() derived from its key, because the same field holds a
    // percentage or a fixed amount depending on the tax type.
    m_taxValue->setObjectName(QStringLiteral("employeeField_taxValue"));
    auto* taxValueBox = new DepotLabeled(formText(m_state.taxValueLabelKey()), false, m_taxValue);
    // Fetched from inside the labelled box so that refreshTax() can change the caption with the
    // tax type. The lookup goes by object name; if nothing is found the pointer is null and
    // refreshTax() leaves the caption alone.
    m_taxValueLabel = taxValueBox->findChild<QLabel*>(QStringLiteral("depotLabel"));
    // A label and not a field, because the amount is worked out from the other inputs and cannot
    // be typed.
    m_taxAmount = new QLabel(inner);
    m_taxAmount->setObjectName(QStringLiteral("employeeTaxAmount"));
    m_taxAmount->setTextFormat(Qt::PlainText);
    m_taxAmount->setMinimumHeight(38);
    m_taxAmount->setStyleSheet(
        QStringLiteral("font-family: monospace; border: none; border-bottom: 1px solid %1; padding: 0 4px;")
            .arg(ThemeColors::of(this).border.name()));
    // The picker gets its own copy of the database handle. Its answer goes directly into the
    // state, and no id means no currency is chosen.
    auto* currency = new CurrencyChipPicker([db = m_db] { return db; }, m_state.currencyId,
                                            [this](std::optional<QString> id) { m_state.currencyId = std::move(id); }, inner);
    currency->setObjectName(QStringLiteral("employeeCurrency"));

    auto* grid = new HrFieldGrid(
        {{new DepotLabeled(formText("shift"), true, withMissingLine(m_shift, m_shiftMissing, inner)), 1},
         {new DepotLabeled(formText("department"), true, withMissingLine(m_department, m_departmentMissing, inner)), 1},
         {new DepotLabeled(formText("designation"), true, withMissingLine(m_designation, m_designationMissing, inner)), 1},
         {new DepotLabeled(formText("joiningDate"), true, joining), 1},
         {new DepotLabeled(formText("leavingDate"), false, leaving), 1},
         {new DepotLabeled(formText("status"), true,
                           choice("status", {QStringLiteral("active"), QStringLiteral("inactive")}, m_state.status, inner)),
          1},
         {new DepotLabeled(formText("payslipType"), true,
                           choice("payslipType", {QStringLiteral("hourly"), QStringLiteral("daily"), QStringLiteral("monthly")},
                                  m_state.payslipType, inner)),
          1},
         {new DepotLabeled(formText("salary"), true, m_salary), 1},
         {new DepotLabeled(formText("taxType"), false, m_taxType), 1},
         {taxValueBox, 1},
         {new DepotLabeled(formText("taxAmount"), false, m_taxAmount), 1},
         {new DepotLabeled(formText("currency"), false, currency), 1}},
        6, kLeastFieldWidth, inner);
    section->content()->addWidget(grid);
    return section;
}

QWidget* EmployeeFormPage::personalSection(QWidget* parent)
{
    auto* section = new HrSection(QStringLiteral("\U0001F464"), formText("employeePersonalInfo"), nullptr, parent);
    QWidget* inner = section->content()->parentWidget();
    HrDateField::Options options;
    options.picker = m_env.pickDay;
    options.hijriPicker = m_env.pickSolarDay;
    // Today is the last day that can be picked, so a date of birth cannot lie in the future. The
    // time is set to midnight because only the day counts.
    options.lastDate = QDateTime(m_env.now().date(), QTime(0, 0));
    auto* birth = keptDateField(
        m_state.dateOfBirth,
        [this](const std::optional<QDateTime>& picked) {
            // Unlike the joining date, whatever the field reports is stored, an empty pick
            // included.
            m_state.dateOfBirth = picked;
            return m_state.dateOfBirth;
        },
        options, inner);
    birth->setObjectName(QStringLiteral("employeeDateOfBirth"));
    auto* grid = new HrFieldGrid(
        {{new DepotLabeled(formText("gender"), true,
                           choice("gender", {QStringLiteral("male"), QStringLiteral("female")}, m_state.gender, inner)),
          1},
         {new DepotLabeled(formText("dateOfBirth"), true, birth), 1},
         {new DepotLabeled(
              formText("maritalStatus"), true,
              choice("maritalStatus",
                     {QStringLiteral("single"), QStringLiteral("married"), QStringLiteral("divorced"), QStringLiteral("widowed")},
                     m_state.maritalStatus, inner)),
          1},
         {new DepotLabeled(formText("nationalIdNumber"), true, textField("nationalIdNumber", &m_state.nationalId, inner)), 1},
         {new DepotLabeled(formText("religion"), false, textField("religion", &m_state.religion, inner)), 1}},
        6, kLeastFieldWidth, inner);
    section->content()->addWidget(grid);
    return section;
}

QWidget* EmployeeFormPage::addressSection(QWidget* parent)
{
    auto* section = new HrSection(QStringLiteral("\U0001F3E0"), formText("employeeAddressInfo"), nullptr, parent);
    QWidget* inner = section->content()->parentWidget();
    // The present address is mirrored into the permanent one while the box is ticked. The test on
    // m_permanent is there because this area is built and filled first, and the comparison of the
    // texts avoids setting one that already stands there.
    m_present = new DepotTextArea(DepotTextField::Options{.hint = formText("presentAddress"),
                                                          .onChanged =
                                                              [this](const QString& text) {
                                                                  m_state.presentAddress = text;
                                                                  if (m_state.sameAsPresent && m_permanent
                                                                      && m_permanent->toPlainText() != text)
                                                                      m_permanent->setPlainText(text);
                                                              }},
                                  2, inner);
    m_present->setObjectName(QStringLiteral("employeePresentAddress"));
    m_present->setPlainText(m_state.presentAddress);
    m_permanent = new DepotTextArea(DepotTextField::Options{.hint = formText("permanentAddress"),
                                                            .onChanged =
                                                                [this](const QString& text) {
                                                                    // While the copy shows, the typed address waits untouched.
                                                                    if (!m_state.sameAsPresent)
                                                                        m_state.permanentAddress = text;
                                                                }},
                                    2, inner);
    m_permanent->setObjectName(QStringLiteral("employeePermanentAddress"));
    // Opens with the copy when the box is ticked, while m_state.permanentAddress keeps its own
    // text.
    m_permanent->setPlainText(m_state.sameAsPresent ? m_state.presentAddress : m_state.permanentAddress);
    m_permanent->setEnabled(!m_state.sameAsPresent);
    m_sameAsPresent = new QCheckBox(formText("sameAsPresentAddress"), inner);
    m_sameAsPresent->setObjectName(QStringLiteral("employeeSameAsPresent"));
    m_sameAsPresent->setChecked(m_state.sameAsPresent);
    // The flag has to change before the text does, because setting the text can run the permanent
    // area's onChanged, which reads the flag. Say the present address is A and the typed permanent
    // one B: ticking shows A and, with the flag already true, leaves B in the state; unticking
    // then brings B back.
    connect(m_sameAsPresent, &QCheckBox::toggled, this, [this](bool on) {
        m_state.sameAsPresent = on;
        m_permanent->setPlainText(on ? m_state.presentAddress : m_state.permanentAddress);
        m_permanent->setEnabled(!on);
    });
    auto* permanentBox = new QWidget(inner);
    auto* permanentColumn = new QVBoxLayout(permanentBox);
    permanentColumn->setContentsMargins(0, 0, 0, 0);
    permanentColumn->addWidget(m_permanent);
    permanentColumn->addWidget(m_sameAsPresent);
    auto* grid = new HrFieldGrid({{new DepotLabeled(formText("presentAddress"), true, m_present), 1},
                                  {new DepotLabeled(formText("permanentAddress"), true, permanentBox), 1}},
                                 2, kLeastFieldWidth, inner);
    section->content()->addWidget(grid);
    return section;
}

// Builds the optional bank section. The toggle is made first because the section takes it as a
// constructor argument. It opens and closes the fields, while the link in the body only opens
// them.
QWidget* EmployeeFormPage::bankSection(QWidget* parent)
{
    m_bankToggle = new QPushButton(parent);
    m_bankToggle->setObjectName(QStringLiteral("employeeBankToggle"));
    m_bankToggle->setToolTip(formText("employeeBankInfo"));
    m_bankToggle->setFlat(true);
    connect(m_bankToggle, &QPushButton::clicked, this, [this] {
        m_state.bankOpen = !m_state.bankOpen;
        refreshBank();
    });
    auto* section
        = new HrSection(QStringLiteral("\U0001F3E6"),
                        formText("employeeBankInfo") + QStringLiteral(" (") + formText("optional") + u')', m_bankToggle, parent);
    QWidget* inner = section->content()->parentWidget();
    auto* link = new QPushButton(QStringLiteral("+ ") + formText("employeeBankInfo"), inner);
    link->setObjectName(QStringLiteral("employeeBankLink"));
    link->setFlat(true);
    link->setStyleSheet(QStringLiteral("color: %1; text-align: left;").arg(QColor::fromRgba(tone::accent).name()));
    connect(link, &QPushButton::clicked, this, [this] {
        m_state.bankOpen = true;
        refreshBank();
    });
    m_bankLink = link;
    // The fields exist whether the section is open or not and are merely hidden, so text typed
    // before closing stays in the state and is still there on reopening.
    m_bankFields = new HrFieldGrid(
        {{new DepotLabeled(formText("accountHolderName"), false,
                           textField("accountHolderName", &m_state.bankAccountHolder, inner)),
          1},
         {new DepotLabeled(formText("accountNumber"), false, textField("accountNumber", &m_state.bankAccountNumber, inner)), 1},
         {new DepotLabeled(formText("bankName"), false, textField("bankName", &m_state.bankName, inner)), 1},
         {new DepotLabeled(formText("bankIdentifierCode"), false,
                           textField("bankIdentifierCode", &m_state.bankIdentifierCode, inner)),
          1},
         {new DepotLabeled(formText("bankLocation"), false, textField("bankLocation", &m_state.bankLocation, inner)), 1},
         {new DepotLabeled(formText("taxpayerId"), false, textField("taxpayerId", &m_state.taxpayerId, inner)), 1}},
        6, kLeastFieldWidth, inner);
    m_bankFields->setObjectName(QStringLiteral("employeeBankFields"));
    section->content()->addWidget(m_bankLink);
    section->content()->addWidget(m_bankFields);
    return section;
}

// Shows either the fields or the link, never both, and turns the toggle's arrow to match. Each
// change of bankOpen has to be followed by this call.
void EmployeeFormPage::refreshBank()
{
    m_bankFields->setVisible(m_state.bankOpen);
    m_bankLink->setVisible(!m_state.bankOpen);
    m_bankToggle->setText(m_state.bankOpen ? QStringLiteral("\u25B2") : QStringLiteral("\u25BC"));
}

// Brings the previewed amount, the caption and the hint in line with salary, tax type and tax
// value. It is called on any text change or choice, so it must cope with widgets that are not
// built yet.
void EmployeeFormPage::refreshTax()
{
    if (m_taxAmount)
        m_taxAmount->setText(depotMoney(m_state.taxPreview()));
    // The caption receives its text HTML-escaped, while the placeholder below is shown by Qt as
    // plain text and takes it unchanged.
    if (m_taxValueLabel)
        m_taxValueLabel->setText(formText(m_state.taxValueLabelKey()).toHtmlEscaped());
    if (m_taxValue)
        m_taxValue->setPlaceholderText(formText(m_state.taxValueLabelKey()));
}

void EmployeeFormPage::refreshPhoto()
{
    m_avatar->setPhoto(m_state.photo);
    // The button to remove a photo is offered only while there is one, so each change of the photo
    // has to come through here.
    m_removePhoto->setVisible(m_state.photo.has_value());
}

// Fills the three pickers from the rows last read and the picks in the state. It runs after a read
// as well as after each pick, since the rows on offer depend on the current pick too.
void EmployeeFormPage::refreshLookups()
{
    // Works for all three row types, as it only needs their id. The hint line follows the offered
    // ids and not the rows read, so it shows whenever the picker itself would be empty.
    const auto fill = [](HrSearchSelect* picker, QLabel* missing, const auto& rows, const std::optional<QString>& pick) {
        QStringList ids;
        for (const auto& row : hrOfferedRows(rows, pick))
            ids.append(row.id);
        picker->set(ids, pick);
        missing->setVisible(ids.isEmpty());
    };
    // The label maps are built from all rows read, not just the offered ones. Each is copied into
    // its picker's label function, which outlives this call; an id missing from the map gives
    // empty text.
    QHash<QString, QString> shiftLabels;
    for (const Shift& shift : m_lookups.shifts)
        shiftLabels.insert(shift.id,
                           shift.name + QStringLiteral(" (") + shiftTime(shift.checkInMinutes) + QStringLiteral(" \u2013 ")
                               + shiftTime(shift.checkOutMinutes) + u')');
    QHash<QString, QString> departmentLabels;
    for (const Department& row : m_lookups.departments)
        departmentLabels.insert(row.id, row.name);
    QHash<QString, QString> designationLabels;
    for (const Designation& row : m_lookups.designations)
        designationLabels.insert(row.id, row.name);
    // The labels are replaced before the ids, so that new ids are not looked up in an old map.
    m_shift->setLabel([shiftLabels](const QString& id) { return shiftLabels.value(id); });
    m_department->setLabel([departmentLabels](const QString& id) { return departmentLabels.value(id); });
    m_designation->setLabel([designationLabels](const QString& id) { return designationLabels.value(id); });
    fill(m_shift, m_shiftMissing, m_lookups.shifts, m_state.shiftId);
    fill(m_department, m_departmentMissing, m_lookups.departments, m_state.departmentId);
    fill(m_designation, m_designationMissing, m_lookups.designations, m_state.designationId);
}

// Stores the pick at once but queues the refresh, because this runs inside the picker's callback
// and refreshLookups() sets that same picker anew. A queued call to this page is dropped by Qt if
// the page is destroyed first. The department and designation picks work the same way.
void EmployeeFormPage::pickShift(const QString& id)
{
    m_state.shiftId = id;
    QMetaObject::invokeMethod(this, &EmployeeFormPage::refreshLookups, Qt::QueuedConnection);
}

void EmployeeFormPage::pickDepartment(const QString& id)
{
    m_state.departmentId = id;
    QMetaObject::invokeMethod(this, &EmployeeFormPage::refreshLookups, Qt::QueuedConnection);
}

void EmployeeFormPage::pickDesignation(const QString& id)
{
    m_state.designationId = id;
    QMetaObject::invokeMethod(this, &EmployeeFormPage::refreshLookups, Qt::QueuedConnection);
}

// Routes a pick to its state member by the field name given to choice(). A name without a branch
// changes nothing.
void EmployeeFormPage::pickChoice(const QString& field, const QString& value)
{
    if (field == QLatin1StringView("status"))
        m_state.status = value;
    else if (field == QLatin1StringView("payslipType"))
        m_state.payslipType = value;
    else if (field == QLatin1StringView("taxType"))
        m_state.taxType = value;
    else if (field == QLatin1StringView("gender"))
        m_state.gender = value;
    else if (field == QLatin1StringView("maritalStatus"))
        m_state.maritalStatus = value;
    // Only the tax type affects the tax display, but calling this for each choice is harmless, as
    // it just rewrites the same texts.
    refreshTax();
}

void EmployeeFormPage::uploadPhoto()
{
    // One photo pick at a time: the flag is set here and cleared in done, so a second click while
    // the first is open is ignored.
    if (m_photoBusy)
        return;
    m_photoBusy = true;
    setButtonBusy(m_upload, true, formText("uploadPhoto"), QColor::fromRgba(tone::accent));
    const QPointer<EmployeeFormPage> self(this);
    // The picker answers through this callback, possibly after the page is gone, hence the guarded
    // pointer. The button is released whether or not a photo came back, and an empty answer keeps
    // the present photo.
    auto done = [self](std::optional<QString> photo) {
        if (!self)
            return;
        self->m_photoBusy = false;
        setButtonBusy(self->m_upload, false, formText("uploadPhoto"), QColor::fromRgba(tone::accent));
        if (photo) {
            self->m_state.photo = std::move(photo);
            self->refreshPhoto();
        }
    };
    // The environment can supply its own picker; the built-in one is used otherwise. Both are
    // given the same callback, which has to be called for the button to come free.
    if (m_env.pickPhoto)
        m_env.pickPhoto(this, std::move(done));
    else
        pickEmployeePhoto(this, std::move(done));
}

// Called on both sides of a save, after m_state.saving has changed. Cancel is disabled for the
// duration, and the caption goes back to update or save according to the kind of form.
void EmployeeFormPage::refreshSaving()
{
    setButtonBusy(m_buttons->saveButton(), m_state.saving, formText(m_state.isEditing() ? "update" : "save"),
                  QColor::fromRgba(tone::onAccent));
    if (m_buttons->cancelButton())
        m_buttons->cancelButton()->setEnabled(!m_state.saving);
}

void EmployeeFormPage::cancel()
{
    // A running save cannot be abandoned from here: the page stays until the result is known, and
    // the completion callback then decides whether it closes.
    if (m_state.saving)
        return;
    if (m_closed)
        m_closed(false);
}

void EmployeeFormPage::save()
{
    if (m_state.saving)
        return;
    // An edit and a new employee need different rights. The check comes before the input is built,
    // so without the right the user gets no messages about single fields.
    if (!m_rights.guard(m_state.isEditing() ? PermAction::edit : PermAction::add))
        return;
    const EmployeeFormState::Built built = m_state.build();
    // A refusal key means the input did not pass, and its text is shown to the user. The input is
    // dereferenced below without a test, so build() has to supply one whenever it gives no
    // refusal.
    if (built.refusalKey) {
        AppNotify::error(formText(*built.refusalKey));
        return;
    }
    // Set before the job is handed over, so that further clicks on save or cancel return at their
    // first line.
    m_state.saving = true;
    refreshSaving();
    const EmployeeInput input = *built.input;
    // Decides between update and create inside the job. It is copied out now, together with tenant
    // and user, because the job must not read the page, which may be gone or in use on another
    // thread.
    const std::optional<QString> editingId = m_state.isEditing() ? std::optional<QString>(m_state.editing()->id) : std::nullopt;
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const QPointer<EmployeeFormPage> self(this);
    const HrEnvironment env = m_env;
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [input, editingId, tenant, user](AppDatabase& db) {
            // The service is built inside the job on the database passed in, not on m_db. Whatever
            // it throws arrives in the completion callback as the exception pointer.
            EmployeeService service(db, tenant, user);
            if (editingId)
                service.update(*editingId, input);
            else
                service.create(input);
        },
        [self, env, editing = editingId.has_value()](std::exception_ptr error) {
            if (!self)
                return;
            // Reset before the error is looked at, so a failed save leaves a form that can be
            // corrected and sent again.
            self->m_state.saving = false;
            self->refreshSaving();
            if (error) {
                // The form stays as typed; the service's message is in the user's language.
                AppNotify::error(exceptionText(error));
                return;
            }
            env.push();
            AppNotify::success(formText(editing ? "employeeUpdated" : "employeeSaved"));
            // Closing comes last, because the callback may destroy the page and nothing may touch
            // self after it. The value true tells the caller that an employee was stored, where
            // cancel() passes false.
            if (self->m_closed)
                self->m_closed(true);
        });
}
