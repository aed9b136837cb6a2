#include "features/hr/advances_tab.h"

#include "base/depot_money.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/log.h"
#include "base/solar_hijri.h"
#include "database/app_database.h"
#include "domain/payroll/employee_advance_service.h"
#include "domain/stock/inventory_rules.h"
#include "features/hr/hr_list_parts.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/unsaved_input.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/hr_date_field.h"
#include "ui/widgets/hr_field_grid.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/responsive_header_bar.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// Queued so a control is never destroyed inside its own signal.
template <typename F>
void later(QObject* owner, F f)
{
    QMetaObject::invokeMethod(owner, std::move(f), Qt::QueuedConnection);
}

struct FormOutcome {
    AdvanceFormLookups lookups;
    QString number;
};

} // namespace

AdvancesTab::AdvancesTab(HrEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kModule)
    , m_db(m_env.openDatabase())
    , m_state(std::make_unique<AdvancesState>())
{
    setObjectName(QStringLiteral("advancesTab"));
    registerUnsavedInput(this, [this] { return m_state->holdsUnsavedInput(); });
    m_frame = std::make_unique<ListFrame>(this, QStringLiteral("advancesSearch"), QString());
    m_frame->listLayout()->setContentsMargins(16, 16, 16, 16);
    m_later = new LaterRender(this, [this] { render(); });
    if (m_db)
        m_reader = std::make_unique<ListFrameReader>(this, m_db, advanceListTables(), [this] { reload(); });
    render();
    reload();
}

AdvancesTab::~AdvancesTab()
{
    if (m_reader)
        m_reader->stop();
}

void AdvancesTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= kTableWidth;
    if (wide != m_wide) {
        m_wide = wide;
        m_later->request();
    }
}

void AdvancesTab::reload()
{
    if (!m_reader)
        return;
    m_reader->load(m_state->filter(m_env.tenant()), m_state->pageToLoad(), loadAdvancePage, [this](AdvanceListPage page) {
        m_state->setResult(std::move(page));
        m_later->request();
    });
}

void AdvancesTab::setEmployeeFilter(const QString& employeeId)
{
    m_state->setEmployeeFilter(employeeId);
    reload();
    m_later->request();
}

void AdvancesTab::setDepartmentFilter(const QString& departmentId)
{
    m_state->setDepartmentFilter(departmentId);
    reload();
    m_later->request();
}

void AdvancesTab::setPage(int page)
{
    m_state->setPage(page);
    reload();
}

void AdvancesTab::render()
{
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("advancesContent"));
    QWidget* page = column->parentWidget();
    const AdvanceListPage& result = m_state->result();

    const auto select = [&](const QList<std::pair<QString, QString>>& options, const QString& value, const char* allKey,
                            const char* hintKey, const char* name, std::function<void(const QString&)> picked) {
        QStringList ids{QString()};
        QHash<QString, QString> names;
        for (const auto& [id, label] : options) {
            ids << id;
            names.insert(id, label.trimmed().isEmpty() ? QStringLiteral("\u2014") : label);
        }
        auto* box = new HrSearchSelect(
            ids, ids.contains(value) ? value : QString(),
            [names, allKey](const QString& id) { return id.isEmpty() ? text(allKey) : names.value(id); },
            [this, picked](const QString& chosen) { later(this, [picked, chosen] { picked(chosen); }); }, text(hintKey), page);
        box->setObjectName(QString::fromLatin1(name));
        box->setFixedWidth(240);
        return box;
    };
    auto* employee = select(result.employeeOptions, m_state->employeeFilter(), "all", "attendanceEmployee", "advancesEmployeeFilter",
                            [this](const QString& id) { setEmployeeFilter(id); });
    auto* department = select(result.departmentOptions, m_state->departmentFilter(), "allDepartments", "department",
                              "advancesDepartmentFilter", [this](const QString& id) { setDepartmentFilter(id); });

    QList<QWidget*> actions;
    if (m_rights.can(PermAction::add)) {
        auto* add = new DepotAddButton([this] { later(this, [this] { openNew(); }); },
                                       [this](PermAction action) { return m_rights.can(action); }, page);
        add->setObjectName(QStringLiteral("advancesAdd"));
        actions << add;
    }
    ListFrameHeader parts;
    parts.name = QStringLiteral("advancesHeader");
    parts.title = text("hrAdvances");
    parts.titleName = QStringLiteral("advancesTitle");
    parts.count = m_state->delivered() ? std::optional<int>(result.slice.total) : std::nullopt;
    parts.countName = QStringLiteral("advancesCount");
    parts.countMuted = true;
    parts.filters = {employee, department};
    parts.actions = actions;
    parts.search = false;
    column->addWidget(m_frame->header(parts, page));

    const PageSlice<AdvanceRow>& slice = result.slice;
    if (slice.rows.isEmpty()) {
        column->addWidget(hrEmptyState(QStringLiteral("\U0001F4B8"), m_state->delivered() ? text("noAdvancesYet") : text("loading"),
                                       QStringLiteral("advancesEmpty"), QStringLiteral("advancesEmptyText"), page));
    } else {
        column->addWidget(hrListScroll(page, QStringLiteral("advancesScroll"),
                                       [&](QVBoxLayout* rows, QWidget* holder) {
                                           rows->addWidget(m_wide ? buildTable(slice, holder) : buildCards(slice, holder));
                                           if (ListPager* pager = ListFrame::pager(
                                                   slice, [this](int chosen) { setPage(chosen); }, holder)) {
                                               pager->setObjectName(QStringLiteral("advancesPager"));
                                               rows->addWidget(pager);
                                           }
                                       }),
                          1);
    }
    m_frame->endContent();
}

QWidget* AdvancesTab::statusChip(AdvanceStatus status, QWidget* parent)
{
    const bool received = status == AdvanceStatus::receivedBySalary;
    const QColor colour = QColor::fromRgba(received ? tone::success : tone::danger);
    auto* chip = hrPlainLabel(text(received ? "advanceStatusReceived" : "advanceStatusDue"), parent,
                              QStringLiteral("color: %1; background: rgba(%2, %3, %4, 40); border-radius: 9px; padding: 2px 8px; "
                                             "font-weight: 700; font-size: @fontCaption;")
                                  .arg(colour.name())
                                  .arg(colour.red())
                                  .arg(colour.green())
                                  .arg(colour.blue()),
                              QStringLiteral("advanceStatusChip"));
    chip->setAlignment(Qt::AlignCenter);
    return chip;
}

QWidget* AdvancesTab::rowActions(const AdvanceRow& row, QWidget* parent)
{
    auto* buttons = new DepotEditDeleteButtons(
        {.print = {},
         .edit = [this, row] { later(this, [this, row] { openEdit(row); }); },
         .remove = [this, row] { later(this, [this, row] { deleteAdvance(row); }); }},
        [this](PermAction action) { return m_rights.can(action); }, parent);
    buttons->setObjectName(QStringLiteral("advanceRowActions"));
    return buttons;
}

QWidget* AdvancesTab::buildTable(const PageSlice<AdvanceRow>& slice, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* table = new QFrame(parent);
    table->setObjectName(QStringLiteral("advancesTable"));
    table->setStyleSheet(QStringLiteral("QFrame#advancesTable { border: 1px solid %1; border-radius: 8px; }").arg(colours.border.name()));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    const struct {
        const char* key;
        int width;
        int share;
    } columns[] = {{"srNo", 40, 0},       {"date", 100, 0},           {"advanceNo", 96, 0},   {"attendanceEmployee", 0, 3},
                   {"department", 0, 2},  {"previousAdvance", 90, 0}, {"newAdvance", 90, 0},  {"totalAdvanceDue", 100, 0},
                   {"paidAccount", 0, 2}, {"paidBy", 64, 0},          {"status", 100, 0},     {"action", 0, 0}};
    int c = 0;
    for (const auto& col : columns) {
        auto* head = hrPlainLabel(text(col.key), table, QStringLiteral("font-size: @fontCaption; font-weight: 700; padding: 8px 0;"),
                                  QStringLiteral("advancesHeaderCell"));
        head->setWordWrap(true);
        if (col.width > 0)
            grid->setColumnMinimumWidth(c, col.width);
        grid->addWidget(head, 0, c);
        grid->setColumnStretch(c, col.share);
        ++c;
    }
    const QString cellSheet = QStringLiteral("font-size: @fontSmall; padding: 6px 0;");
    int line = 1;
    for (int i = 0; i < slice.rows.size(); ++i) {
        const AdvanceRow& row = slice.rows[i];
        auto* divider = new QFrame(table);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colours.border.name()));
        grid->addWidget(divider, line++, 0, 1, c);
        const struct {
            QString value;
            const char* extra;
            const char* name;
        } cells[] = {
            {QString::number(slice.start + i + 1), "color: palette(mid);", "advancePositionCell"},
            {dualDateText(row.advance.advanceDate), "", "advanceDateCell"},
            {row.advance.advanceNumber, "", "advanceNumberCell"},
            {row.employeeName, "font-weight: 700;", "advanceEmployeeCell"},
            {row.departmentName, "", "advanceDepartmentCell"},
            {depotMoney(row.previousDue), "", "advancePreviousCell"},
            {depotMoney(row.advance.amount), "font-weight: 700;", "advanceAmountCell"},
            {depotMoney(row.totalDue), "font-weight: 700;", "advanceTotalCell"},
            {row.paidFromName, "", "advancePaidFromCell"},
            {text(row.advance.paidBy == QLatin1StringView("bank") ? "bank" : "cash"), "", "advancePaidByCell"},
        };
        int column = 0;
        for (const auto& cell : cells) {
            auto* label = hrPlainLabel(cell.value, table, cellSheet + QString::fromLatin1(cell.extra), QString::fromLatin1(cell.name));
            // The dual date, names and accounts wrap rather than push the actions off the page.
            if (column == 1 || column == 3 || column == 4 || column == 8)
                label->setWordWrap(true);
            grid->addWidget(label, line, column++);
        }
        grid->addWidget(statusChip(row.status, table), line, column++, Qt::AlignCenter);
        grid->addWidget(rowActions(row, table), line, column, Qt::AlignCenter);
        ++line;
    }
    return table;
}

QWidget* AdvancesTab::buildCards(const PageSlice<AdvanceRow>& slice, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("advancesCards"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const AdvanceRow& row : slice.rows) {
        auto* card = new QFrame(box);
        card->setObjectName(QStringLiteral("advanceCard"));
        card->setStyleSheet(QStringLiteral("QFrame#advanceCard { border: none; border-bottom: 1px solid %1; }").arg(colours.border.name()));
        auto* lines = new QVBoxLayout(card);
        lines->setContentsMargins(0, 10, 0, 10);
        lines->setSpacing(4);
        auto* top = new QHBoxLayout;
        top->addWidget(hrPlainLabel(row.employeeName, card, QStringLiteral("font-weight: 700;"), QStringLiteral("advanceCardName")), 1);
        top->addWidget(hrPlainLabel(depotMoney(row.advance.amount), card, QStringLiteral("font-weight: 700;")));
        lines->addLayout(top);
        const QString muted = QStringLiteral("color: palette(mid); font-size: @fontSmall;");
        auto* place = hrPlainLabel(dualDateText(row.advance.advanceDate) + QStringLiteral(" \u00B7 ") + row.advance.advanceNumber
                                       + QStringLiteral(" \u00B7 ") + row.departmentName,
                                   card, muted, QStringLiteral("advanceCardPlace"));
        place->setWordWrap(true);
        lines->addWidget(place);
        auto* due = hrPlainLabel(text("totalAdvanceDue") + u' ' + depotMoney(row.totalDue) + QStringLiteral(" \u00B7 ") + row.paidFromName,
                                 card, muted, QStringLiteral("advanceCardDue"));
        due->setWordWrap(true);
        lines->addWidget(due);
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(statusChip(row.status, card));
        bottom->addStretch(1);
        bottom->addWidget(rowActions(row, card));
        lines->addLayout(bottom);
        column->addWidget(card);
    }
    return box;
}

// --- The form --------------------------------------------------------------------------------

void AdvancesTab::openNew()
{
    if (!m_rights.guard(PermAction::add))
        return;
    showForm(AdvanceFormValues::fresh(m_env.now()));
}

void AdvancesTab::openEdit(const AdvanceRow& row)
{
    if (!m_rights.guard(PermAction::edit))
        return;
    showForm(AdvanceFormValues::of(row));
}

void AdvancesTab::showForm(AdvanceFormValues values)
{
    if (!m_db)
        return;
    m_formReady = false;
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const bool fresh = !values.editingId;
    auto outcome = std::make_shared<FormOutcome>();
    const QPointer<AdvancesTab> self(this);
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, user, fresh, outcome](AppDatabase& db) {
            outcome->lookups = loadAdvanceFormLookups(db, tenant);
            if (fresh)
                outcome->number = EmployeeAdvanceService(db, tenant, user).nextNumber();
        },
        [self, outcome, values](std::exception_ptr error) mutable {
            if (!self)
                return;
            if (error) {
                AppNotify::error(exceptionText(error));
                return;
            }
            if (!outcome->number.isEmpty())
                values.number = outcome->number;
            self->m_lookups = std::move(outcome->lookups);
            self->m_state->openForm(std::move(values));
            self->buildForm();
            self->m_formReady = true;
        });
}

QString AdvancesTab::currencySymbol() const
{
    const AdvanceFormValues& form = m_state->form();
    std::optional<QString> currencyId;
    for (const Employee& row : m_lookups.employees)
        if (form.employeeId && row.id == *form.employeeId)
            currencyId = row.currencyId;
    QHash<QString, Currency> byId;
    for (const Currency& row : m_lookups.currencies)
        byId.insert(row.id, row);
    return depotCurrencyCode(byId, currencyId, m_lookups.currencies);
}

void AdvancesTab::buildForm()
{
    const ThemeColors colours = ThemeColors::of(this);
    AdvanceFormValues& form = m_state->form();
    QVBoxLayout* page = m_frame->newFormPage(QStringLiteral("advanceFormPage"), text("advanceEntry"), [this] {
        if (!m_saving)
            later(this, [this] { closeForm(); });
    });
    QWidget* holder = m_frame->formPage();
    auto* card = new QFrame(holder);
    card->setObjectName(QStringLiteral("advanceFormCard"));
    auto* cardColumn = new QVBoxLayout(card);
    QList<HrGridItem> items;
    const auto field = [&](const char* key, bool required, QWidget* control, int span = 1) {
        items.append(HrGridItem{new DepotLabeled(text(key), required, control, card), span});
    };
    field("advanceNo", false, hrPlainLabel(form.number, card, QStringLiteral("font-weight: 700;"), QStringLiteral("advanceFormNumber")));
    auto slot = std::make_shared<QPointer<HrDateField>>();
    auto* date = new HrDateField(
        form.date,
        [this, slot](const std::optional<QDateTime>& picked) {
            // A cleared date keeps the one before.
            if (picked)
                m_state->form().date = *picked;
            if (*slot)
                (*slot)->setValue(m_state->form().date);
        },
        HrDateField::Options{.picker = m_env.pickDay, .hijriPicker = m_env.pickSolarDay}, card);
    *slot = date;
    date->setObjectName(QStringLiteral("advanceFormDate"));
    field("date", true, date);

    if (m_lookups.employees.isEmpty()) {
        field("selectEmployee", true,
              hrPlainLabel(text("addInTabFirst").replace(QStringLiteral("{tab}"), text("hrEmployees")), card,
                           QStringLiteral("color: %1;").arg(colours.danger.name()), QStringLiteral("advanceFormNoEmployees")));
    } else {
        QStringList ids;
        QHash<QString, QString> names;
        for (const Employee& row : m_lookups.employees) {
            ids << row.id;
            names.insert(row.id, row.name);
        }
        auto* pick = new HrSearchSelect(
            ids, form.employeeId, [names](const QString& id) { return names.value(id); },
            [this](const QString& id) { later(this, [this, id] { pickEmployee(id); }); }, text("selectEmployee"), card);
        pick->setObjectName(QStringLiteral("advanceFormEmployee"));
        m_employeePick = pick;
        field("selectEmployee", true, pick);
    }
    m_department = hrPlainLabel(QString(), card, QString(), QStringLiteral("advanceFormDepartment"));
    field("department", false, m_department);
    m_previousDue = hrPlainLabel(QString(), card, QString(), QStringLiteral("advanceFormPreviousDue"));
    field("previousAdvanceDue", false, m_previousDue);
    m_amount = new QLineEdit(form.amountText, card);
    m_amount->setObjectName(QStringLiteral("advanceFormAmount"));
    m_amount->setPlaceholderText(QStringLiteral("0"));
    connect(m_amount, &QLineEdit::textEdited, this, &AdvancesTab::setAmountText);
    connect(m_amount, &QLineEdit::returnPressed, this, [this] { later(this, [this] { save(); }); });
    field("newAdvanceAmount", true, m_amount);
    m_currency = hrPlainLabel(QString(), card, QString(), QStringLiteral("advanceFormCurrency"));
    field("currency", false, m_currency);
    if (m_lookups.payers.empty()) {
        field("paymentAccount", true,
              hrPlainLabel(text("payrollNoCashAccounts"), card, QStringLiteral("color: %1;").arg(colours.danger.name()),
                           QStringLiteral("advanceFormNoAccounts")));
    } else {
        QStringList ids;
        QHash<QString, QString> labels;
        for (const Account& row : m_lookups.payers) {
            ids << row.id;
            labels.insert(row.id, row.name + QStringLiteral(" \u00B7 ") + text(row.type == QLatin1StringView("bank") ? "bank" : "cash"));
        }
        auto* pick = new HrSearchSelect(
            ids, form.accountId, [labels](const QString& id) { return labels.value(id); },
            [this](const QString& id) { later(this, [this, id] { pickAccount(id); }); }, text("paymentAccount"), card);
        pick->setObjectName(QStringLiteral("advanceFormAccount"));
        m_accountPick = pick;
        field("paymentAccount", true, pick);
    }
    auto* notes = new QLineEdit(form.notes, card);
    notes->setObjectName(QStringLiteral("advanceFormNotes"));
    notes->setPlaceholderText(text("notes"));
    connect(notes, &QLineEdit::textEdited, this, [this](const QString& typed) { m_state->form().notes = typed; });
    field("notes", false, notes, 2);
    cardColumn->addWidget(new HrFieldGrid(items, 6, 260, card));
    auto* totalBar = new QHBoxLayout;
    totalBar->addWidget(hrPlainLabel(text("totalAdvanceDue"), card, QStringLiteral("color: palette(mid);")));
    totalBar->addStretch(1);
    m_total = hrPlainLabel(QString(), card, QStringLiteral("font-weight: 700;"), QStringLiteral("advanceFormTotal"));
    totalBar->addWidget(m_total);
    cardColumn->addLayout(totalBar);
    auto* buttons = new DepotSaveCancel(
        false, [this] { later(this, [this] { save(); }); }, [this] { later(this, [this] { closeForm(); }); },
        text(form.editingId ? "update" : "save"), card);
    m_saveButton = buttons->saveButton();
    cardColumn->addWidget(buttons);
    page->addWidget(card);
    page->addStretch(1);
    refreshForm();
    m_frame->showFormPage();
}

void AdvancesTab::refreshForm()
{
    const AdvanceFormValues& form = m_state->form();
    const QString symbol = currencySymbol();
    if (m_department) {
        QString name;
        for (const Employee& row : m_lookups.employees)
            if (form.employeeId && row.id == *form.employeeId)
                name = m_lookups.departments.value(row.departmentId);
        m_department->setText(name);
    }
    if (m_previousDue)
        m_previousDue->setText((symbol + u' ' + depotMoney(form.previousDue)).trimmed());
    if (m_currency)
        m_currency->setText(symbol);
    if (m_total)
        m_total->setText((symbol + u' ' + depotMoney(m_state->totalDue())).trimmed());
    if (m_saveButton)
        m_saveButton->setEnabled(!m_saving);
    // The pickers show what the form holds.
    if (m_employeePick)
        m_employeePick->set(m_employeePick->items(), form.employeeId);
    if (m_accountPick)
        m_accountPick->set(m_accountPick->items(), form.accountId);
}

void AdvancesTab::closeForm()
{
    m_state->closeForm();
    m_formReady = false;
    m_frame->showList();
    reload();
}

void AdvancesTab::pickEmployee(const QString& employeeId)
{
    m_state->pickEmployee(employeeId);
    refreshForm();
    if (!m_db)
        return;
    const QString tenant = m_env.tenant();
    auto outstanding = std::make_shared<double>(0.0);
    const QPointer<AdvancesTab> self(this);
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, employeeId, outstanding](AppDatabase& db) { *outstanding = EmployeeAdvanceService(db, tenant).outstandingFor(employeeId); },
        [self, employeeId, outstanding](std::exception_ptr error) {
            if (!self || error)
                return;
            self->m_state->outstandingArrived(employeeId, *outstanding);
            self->refreshForm();
        });
}

void AdvancesTab::pickAccount(const QString& accountId)
{
    m_state->form().accountId = accountId;
    refreshForm();
}

void AdvancesTab::setAmountText(const QString& typed)
{
    m_state->form().amountText = typed;
    if (m_amount && m_amount->text() != typed)
        m_amount->setText(typed);
    refreshForm();
}

void AdvancesTab::save()
{
    if (m_saving || !m_db)
        return;
    const AdvanceFormValues form = m_state->form();
    if (!m_rights.guard(form.editingId ? PermAction::edit : PermAction::add))
        return;
    if (!form.employeeId) {
        AppNotify::error(text("advanceEmployeeRequired"));
        return;
    }
    std::optional<Account> account;
    for (const Account& row : m_lookups.payers)
        if (form.accountId && row.id == *form.accountId)
            account = row;
    if (!account) {
        AppNotify::error(text("advanceAccountInvalid"));
        return;
    }
    // Text that is no number is refused here, not saved as 0.
    const std::optional<double> amount = parseAdvanceAmount(form.amountText);
    if (!amount) {
        AppNotify::error(text("advanceAmountInvalid"));
        return;
    }
    m_saving = true;
    refreshForm();
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const QString notes = form.notes.trimmed();
    const QPointer<AdvancesTab> self(this);
    const HrEnvironment env = m_env;
    const bool editing = form.editingId.has_value();
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, user, form, notes, account, amount](AppDatabase& db) {
            EmployeeAdvanceService(db, tenant, user)
                .save(form.date, *form.employeeId, form.editingId, notes.isEmpty() ? std::nullopt : std::optional<QString>(notes),
                      *account, *amount);
        },
        [self, env, editing](std::exception_ptr error) {
            if (!error)
                env.push();
            if (!self) {
                if (error)
                    logWarning("Advances", QStringLiteral("saving failed: ") + exceptionText(error));
                return;
            }
            self->m_saving = false;
            if (error) {
                // The form stays open and filled.
                AppNotify::error(exceptionText(error));
                self->refreshForm();
                return;
            }
            AppNotify::success(text(editing ? "advanceUpdated" : "advanceSaved"));
            self->closeForm();
        });
}

void AdvancesTab::deleteAdvance(const AdvanceRow& row)
{
    const PermissionTest guard = m_rights.deleteGuard();
    const QPointer<AdvancesTab> self(this);
    const bool confirmed = m_env.confirmDelete ? m_env.confirmDelete(this, guard) : depotConfirmDelete(this, guard);
    if (!self || !confirmed || !m_db)
        return;
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const QString id = row.advance.id;
    const HrEnvironment env = m_env;
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db, [tenant, user, id](AppDatabase& db) { EmployeeAdvanceService(db, tenant, user).remove(id); },
        [self, env](std::exception_ptr error) {
            // Every failure is said in the user's language and the row stays.
            if (error) {
                logWarning("Advances", QStringLiteral("deleting failed: ") + exceptionText(error));
                if (self)
                    AppNotify::error(exceptionText(error));
                return;
            }
            env.push();
            if (self)
                AppNotify::success(text("advanceDeleted"));
        });
}
