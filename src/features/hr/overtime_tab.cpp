#include "features/hr/overtime_tab.h"

#include "base/depot_money.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/hr/hr_rules.h"
#include "domain/hr/overtime_service.h"
#include "domain/reports/report_format.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/hr_field_grid.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/unsaved_input.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace overtime_tab {

QString text(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

const QString kDash = QStringLiteral("\u2014");

bool isFixed(const QString& mode)
{
    return mode == OvertimeMode::fixed;
}

// A field's caption with the required mark as the mode asks for it.
void markRequired(DepotLabeled* labeled, const QString& label, bool required)
{
    if (!labeled)
        return;
    if (auto* caption = labeled->findChild<QLabel*>(QStringLiteral("depotLabel")))
        caption->setText(label.toHtmlEscaped()
                         + (required ? themedSheet(QStringLiteral("<span style=\"color:@danger\"> *</span>")) : QString()));
}

} // namespace overtime_tab
} // namespace

OvertimeTab::OvertimeTab(HrEnvironment env, QWidget* parent)
    : HrListTab(std::move(env), kModule, QStringLiteral("overtimeTab"), overtimeListTables(), kTableWidth, parent)
    , m_state(std::make_unique<OvertimeState>())
{
    registerUnsavedInput(this, [this] { return m_state->holdsUnsavedInput(); });
    start();
}

void OvertimeTab::reload()
{
    if (!m_reader)
        return;
    m_reader->load(m_state->filter(m_env.tenant()), m_state->pageToLoad(), loadOvertimePage, [this](OvertimeListPage page) {
        m_state->setResult(std::move(page));
        refreshEmployees();
        requestRender();
    });
}

void OvertimeTab::setPage(int page)
{
    m_state->setPage(page);
    reload();
}

void OvertimeTab::render()
{
    using namespace overtime_tab;
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("overtimeContent"));
    QWidget* page = column->parentWidget();
    const PageSlice<OvertimeEntry>& slice = m_state->result().slice;
    QWidget* rows = nullptr;
    ListPager* pager = nullptr;
    if (!slice.rows.isEmpty()) {
        rows = isWide() ? buildTable(slice, page) : buildBlocks(slice, page);
        pager = ListFrame::pager(slice, [this](int chosen) { later([this, chosen] { setPage(chosen); }); }, page);
    }
    placeList(column, text("hrOvertime"), m_state->delivered() ? std::optional<int>(slice.total) : std::nullopt, {},
              [this] { openNew(); }, rows, pager, QStringLiteral("noOvertimeYet"));
    m_frame->endContent();
}

QWidget* OvertimeTab::rowButtons(const OvertimeEntry& entry, QWidget* parent)
{
    return editDeleteButtons([this, entry] { startEdit(entry); },
                             [this, entry](QAbstractButton* pressed) { deleteEntry(entry, pressed); },
                             QStringLiteral("overtimeRowActions"), parent);
}

QWidget* OvertimeTab::buildTable(const PageSlice<OvertimeEntry>& slice, QWidget* parent)
{
    using namespace overtime_tab;
    const QList<Column> columns{{"srNo", 56, 0, true},           {"attendanceEmployee", 0, 3},      {"overtimeDate", 120, 0, true},
                                {"overtimeMode", 120, 0, true},  {"overtimeHours", 90, 0, true},   {"overtimeRate", 110, 0, true},
                                {"overtimeAmount", 120, 0, true}, {"description", 0, 3},            {"action", 160, 0, true}};
    QFrame* table = newTable(QStringLiteral("overtimeTable"), columns, parent);
    for (int i = 0; i < slice.rows.size(); ++i) {
        const OvertimeEntry& entry = slice.rows[i];
        const bool fixed = isFixed(entry.mode);
        const QString description = entry.description.value_or(QString());
        addRow(table, columns,
               {cell(QString::number(slice.start + i + 1), QStringLiteral("overtimePositionCell"), table),
                cell(m_state->employeeName(entry.employeeId), QStringLiteral("overtimeEmployeeCell"), table, true),
                cell(fmtDate(entry.date), QStringLiteral("overtimeDateCell"), table),
                cell(kv::t(overtimeModeLabelKey(entry.mode)), QStringLiteral("overtimeModeCell"), table),
                cell(fixed ? kDash : fmtQty(entry.hours), QStringLiteral("overtimeHoursCell"), table),
                cell(fixed ? kDash : depotMoney(entry.rate), QStringLiteral("overtimeRateCell"), table),
                cell(depotMoney(entry.amount), QStringLiteral("overtimeAmountCell"), table, true),
                cell(description.isEmpty() ? kDash : description, QStringLiteral("overtimeDescriptionCell"), table),
                rowButtons(entry, table)});
    }
    return table;
}

QWidget* OvertimeTab::buildBlocks(const PageSlice<OvertimeEntry>& slice, QWidget* parent)
{
    using namespace overtime_tab;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("overtimeBlocks"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString muted = ThemeColors::of(this).muted.name();
    for (const OvertimeEntry& entry : slice.rows) {
        QVBoxLayout* lines = nullptr;
        QFrame* block = newBlock(QStringLiteral("overtimeBlock"), box, lines);
        auto* top = new QHBoxLayout;
        QLabel* name = cell(m_state->employeeName(entry.employeeId), QStringLiteral("overtimeBlockEmployee"), block, true);
        name->setWordWrap(true);
        top->addWidget(name, 1);
        top->addWidget(cell(depotMoney(entry.amount), QStringLiteral("overtimeBlockAmount"), block, true));
        lines->addLayout(top);
        const QString dot = QStringLiteral(" \u00B7 ");
        QString facts = fmtDate(entry.date) + dot + kv::t(overtimeModeLabelKey(entry.mode));
        if (!isFixed(entry.mode))
            facts += dot + fmtQty(entry.hours) + QStringLiteral(" \u00D7 ") + depotMoney(entry.rate);
        QLabel* factsLine = cell(facts, QStringLiteral("overtimeBlockFacts"), block);
        factsLine->setStyleSheet(QStringLiteral("color: %1; font-size: @fontSmall; border: none;").arg(muted));
        factsLine->setStyleSheet(themedSheet(factsLine->styleSheet()));
        lines->addWidget(factsLine);
        if (!entry.description.value_or(QString()).isEmpty()) {
            QLabel* note = cell(*entry.description, QStringLiteral("overtimeBlockDescription"), block);
            note->setWordWrap(true);
            lines->addWidget(note);
        }
        auto* actionRow = new QHBoxLayout;
        actionRow->addStretch(1);
        actionRow->addWidget(rowButtons(entry, block));
        lines->addLayout(actionRow);
        column->addWidget(block);
    }
    return box;
}

void OvertimeTab::refreshEmployees()
{
    if (m_state->formOpen())
        fillEmployeePicker(m_employee, m_state->result().employees, m_state->form().employeeId);
}

DepotTextField* OvertimeTab::numberField(const QString& name, QString OvertimeForm::*field, QWidget* parent)
{
    auto* edit = new DepotTextField({.hint = QStringLiteral("0"),
                                     .numeric = true,
                                     .onChanged =
                                         [this, field](const QString& typed) {
                                             m_state->form().*field = typed;
                                             follow();
                                         }},
                                    parent);
    edit->setObjectName(name);
    edit->setText(m_state->form().*field);
    return edit;
}

void OvertimeTab::follow()
{
    using namespace overtime_tab;
    const OvertimeForm& form = m_state->form();
    const bool fixed = isFixed(form.mode);
    if (m_hours)
        m_hours->setEnabled(!fixed);
    if (m_rate)
        m_rate->setEnabled(!fixed);
    if (m_amount)
        m_amount->setEnabled(fixed);
    markRequired(m_hoursLabel, text("overtimeHours"), !fixed);
    markRequired(m_rateLabel, text("overtimeRate"), !fixed);
    markRequired(m_amountLabel, text("overtimeFixedAmount"), fixed);
    if (m_preview)
        m_preview->setText(depotMoney(form.preview()));
}

void OvertimeTab::showForm(OvertimeForm values)
{
    using namespace overtime_tab;
    m_state->openForm(std::move(values));
    const OvertimeForm& form = m_state->form();
    const bool editing = form.editingId.has_value();
    QVBoxLayout* layout = openFormPage(QStringLiteral("overtimeFormPage"), editing, [this] { closeForm(); });
    QWidget* page = m_frame->formPage();
    auto* card = new DepotFormCard(page);
    card->setObjectName(QStringLiteral("overtimeFormCard"));

    QWidget* employee = nullptr;
    if (m_state->result().employees.isEmpty()) {
        employee = addInTabFirst(QStringLiteral("hrEmployees"), QStringLiteral("overtimeNoEmployees"), ThemeColors::of(this).warning,
                                 card);
    } else {
        m_employee = new HrSearchSelect({}, std::nullopt, {}, [this](const QString& id) { chooseEmployee(id); },
                                        text("attendanceEmployee"), card);
        m_employee->setObjectName(QStringLiteral("overtimeEmployeePicker"));
        employee = m_employee;
    }
    m_date = new HrDateField(
        form.date,
        [this](const std::optional<QDateTime>& day) {
            // The field has no clear: a pick always carries a day.
            if (day)
                m_state->form().date = *day;
            if (m_date)
                m_date->setValue(m_state->form().date);
        },
        HrDateField::Options{.picker = m_env.pickDay, .hijriPicker = m_env.pickSolarDay}, card);
    m_date->setObjectName(QStringLiteral("overtimeDateField"));
    m_mode = new HrSearchSelect({QString(OvertimeMode::hourly), QString(OvertimeMode::fixed)}, form.mode,
                                [](const QString& mode) { return kv::t(overtimeModeLabelKey(mode)); },
                                [this](const QString& mode) { chooseMode(mode); }, text("overtimeMode"), card);
    m_mode->setObjectName(QStringLiteral("overtimeModePicker"));
    m_hours = numberField(QStringLiteral("overtimeHoursField"), &OvertimeForm::hoursText, card);
    m_rate = numberField(QStringLiteral("overtimeRateField"), &OvertimeForm::rateText, card);
    m_amount = numberField(QStringLiteral("overtimeAmountField"), &OvertimeForm::amountText, card);
    m_description = new DepotTextField({.hint = text("description"),
                                        .onChanged = [this](const QString& typed) { m_state->form().description = typed; },
                                        .onSubmitted = [this] { save(); }},
                                       card);
    m_description->setObjectName(QStringLiteral("overtimeDescriptionField"));
    m_description->setText(form.description);
    m_hoursLabel = new DepotLabeled(text("overtimeHours"), true, m_hours, card);
    m_rateLabel = new DepotLabeled(text("overtimeRate"), true, m_rate, card);
    m_amountLabel = new DepotLabeled(text("overtimeFixedAmount"), false, m_amount, card);
    QList<HrGridItem> items{{new DepotLabeled(text("attendanceEmployee"), true, employee, card)},
                            {new DepotLabeled(text("overtimeDate"), true, m_date, card)},
                            {new DepotLabeled(text("overtimeMode"), true, m_mode, card)},
                            {m_hoursLabel},
                            {m_rateLabel},
                            {m_amountLabel},
                            {new DepotLabeled(text("description"), false, m_description, card), 2}};
    card->content()->addWidget(new HrFieldGrid(items, 6, 260, card));

    auto* box = new QFrame(card);
    box->setObjectName(QStringLiteral("overtimePreviewBox"));
    const ThemeColors colours = ThemeColors::of(this);
    box->setStyleSheet(QStringLiteral("QFrame#overtimePreviewBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
                           .arg(colours.surfaceAlt.name(), colours.border.name()));
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 8, 12, 8);
    boxRow->addWidget(cell(text("overtimeAmount"), QStringLiteral("overtimePreviewCaption"), box));
    boxRow->addStretch(1);
    m_preview = cell(QString(), QStringLiteral("overtimePreview"), box);
    m_preview->setStyleSheet(QStringLiteral("font-weight: 700; color: %1; border: none;").arg(colours.accent.name()));
    boxRow->addWidget(m_preview);
    card->content()->addWidget(box);

    m_buttons = new DepotSaveCancel(false, [this] { save(); }, [this] { later([this] { closeForm(); }); },
                                    text(editing ? "update" : "save"), card);
    m_buttons->setObjectName(QStringLiteral("overtimeFormButtons"));
    card->content()->addWidget(m_buttons);
    layout->addWidget(card);
    layout->addStretch(1);
    refreshEmployees();
    follow();
    m_frame->showFormPage();
}

void OvertimeTab::openNew()
{
    showForm(OvertimeForm::fresh(m_env.now()));
}

void OvertimeTab::startEdit(const OvertimeEntry& entry)
{
    showForm(OvertimeForm::of(entry));
}

void OvertimeTab::closeForm()
{
    leaveForm([this] { m_state->closeForm(); });
}

void OvertimeTab::chooseEmployee(const QString& id)
{
    m_state->form().employeeId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

void OvertimeTab::chooseMode(const QString& mode)
{
    // The typed numbers stay in their fields; only the mode decides which count.
    m_state->form().mode = mode;
    if (m_mode)
        m_mode->set(m_mode->items(), mode);
    follow();
}

void OvertimeTab::save()
{
    using namespace overtime_tab;
    if (busy() || !m_state->formOpen())
        return;
    const OvertimeForm form = m_state->form();
    if (!m_rights.guard(form.editingId ? PermAction::edit : PermAction::add))
        return;
    OvertimeForm::Numbers numbers;
    try {
        numbers = form.checkedNumbers();
    } catch (const DomainInputError& refusal) {
        AppNotify::error(refusal.message());
        return;
    }
    const HrEnvironment env = m_env;
    runWrite(
        m_buttons ? m_buttons->saveButton() : nullptr,
        [env, form, numbers](AppDatabase& db) {
            OvertimeService service(db, env.tenant(), env.user(), env.clock);
            const QString employee = form.employeeId.value_or(QString());
            if (form.editingId)
                service.update(*form.editingId, employee, form.date, form.mode, numbers.hours, numbers.rate, numbers.amount,
                               form.description);
            else
                service.create(employee, form.date, form.mode, numbers.hours, numbers.rate, numbers.amount, form.description);
        },
        [this, editing = form.editingId.has_value()] {
            AppNotify::success(text(editing ? "overtimeUpdated" : "overtimeSaved"));
            m_state->closeForm();
            m_frame->showList();
        });
}

void OvertimeTab::deleteEntry(const OvertimeEntry& entry, QAbstractButton* pressed)
{
    deleteRow(
        pressed, [env = m_env, id = entry.id](AppDatabase& db) { OvertimeService(db, env.tenant(), env.user(), env.clock).remove(id); },
        QStringLiteral("overtimeDeleted"));
}
