#include "features/hr/org_names_tab.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/hr/org_list_services.h"
#include "features/hr/hr_hub_screen.h"
#include "features/hr/hr_tab_parts.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/unsaved_input.h"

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
namespace org_names_tab {

constexpr int kWideList = 640;
constexpr int kSerialWidth = 60;
constexpr int kActionWidth = 160;

QString tx(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// The write of a save or a delete, on a service made for it.
template <class Service>
void writeName(AppDatabase& db, const QString& tenant, const std::optional<QString>& id, const QString& name, bool remove)
{
    Service service(db, tenant);
    if (remove)
        service.remove(*id);
    else if (id)
        service.update(*id, name);
    else
        service.create(name);
}

} // namespace org_names_tab
} // namespace

HrNamesTab::HrNamesTab(const HrNameListKind& kind, HrEnvironment env, QWidget* parent)
    : HrListTab(std::move(env), hrTabModule(kind.titleKey).value_or(QString()), kind.objectPrefix,
                QSet<QString>{kind.table, QStringLiteral("employees")}, org_names_tab::kWideList, parent)
    , m_state(std::make_unique<HrNamesState>(kind))
{
    registerUnsavedInput(this, [this] { return m_state->holdsUnsavedInput(); });
    start();
}

void HrNamesTab::reload()
{
    if (!m_reader)
        return;
    m_reader->load(m_state->filter(m_env.tenant()), 0, loadHrNames, [this](QList<HrNameRow> rows) {
        m_state->setRows(std::move(rows));
        requestRender();
    });
}

void HrNamesTab::render()
{
    using namespace org_names_tab;
    const HrNameListKind& kind = m_state->kind();
    QVBoxLayout* column = m_frame->beginContent(kind.objectPrefix + QStringLiteral("Content"));
    QWidget* page = column->parentWidget();
    auto* add = new DepotAddButton(
        [this] { QMetaObject::invokeMethod(this, &HrNamesTab::openNew, Qt::QueuedConnection); },
        [this](PermAction action) { return m_rights.can(action); }, page);
    add->setObjectName(kind.objectPrefix + QStringLiteral("Add"));
    auto* card = new DepotListCard(m_state->title(kv::t(kind.titleKey)), add->offered() ? add : nullptr, page);
    card->setObjectName(kind.objectPrefix + QStringLiteral("Card"));
    card->title()->setObjectName(kind.objectPrefix + QStringLiteral("Title"));
    if (!add->offered())
        add->hide();
    if (m_state->rows().isEmpty()) {
        auto* empty = hrPlainLabel(m_state->delivered() ? kv::t(kind.emptyKey) : tx("loading"), card,
                           QStringLiteral("color: palette(mid); font-size: @fontBody; padding: 32px 0;"),
                           kind.objectPrefix + QStringLiteral("Empty"));
        empty->setAlignment(Qt::AlignCenter);
        card->body()->addWidget(empty);
    } else {
        card->body()->addWidget(buildRows(card));
    }
    column->addWidget(hrScrolledCard(card, page), 1);
    m_frame->endContent();
}

QWidget* HrNamesTab::buildRows(QWidget* parent)
{
    using namespace org_names_tab;
    const ThemeColors colours = ThemeColors::of(this);
    const QString prefix = m_state->kind().objectPrefix;
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    int row = 0;
    if (isWide()) {
        const char* heads[] = {"srNo", "name", "action"};
        for (int c = 0; c < 3; ++c)
            grid->addWidget(hrPlainLabel(tx(heads[c]), box, QStringLiteral("font-size: @fontCaption; font-weight: 700; padding: 8px 0;")),
                            row, c);
        grid->setColumnMinimumWidth(0, kSerialWidth);
        grid->setColumnMinimumWidth(2, kActionWidth);
        grid->setColumnStretch(1, 1);
        ++row;
    } else {
        grid->setColumnStretch(0, 1);
    }
    int position = 0;
    for (const HrNameRow& entry : m_state->rows()) {
        auto* divider = new QFrame(box);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colours.border.name()));
        grid->addWidget(divider, row++, 0, 1, isWide() ? 3 : 2);
        auto* buttons = hrRowButtons(
            this, [this, entry] { startEdit(entry); }, [this, entry] { deleteRow(entry); },
            [this](PermAction action) { return m_rights.can(action); }, box);
        buttons->setObjectName(prefix + QStringLiteral("RowActions"));
        auto* name = hrPlainLabel(entry.name, box, QStringLiteral("font-size: @fontBody; font-weight: 700; padding: 8px 0;"),
                          prefix + QStringLiteral("NameCell"));
        ++position;
        if (isWide()) {
            grid->addWidget(hrPlainLabel(QString::number(position), box, QStringLiteral("font-size: @fontSmall;")), row, 0);
            grid->addWidget(name, row, 1);
            grid->addWidget(buttons, row, 2);
        } else {
            grid->addWidget(name, row, 0);
            grid->addWidget(buttons, row, 1);
        }
        ++row;
    }
    return box;
}

void HrNamesTab::openNew()
{
    m_state->openNew();
    renderForm();
}

void HrNamesTab::startEdit(const HrNameRow& row)
{
    m_state->startEdit(row);
    renderForm();
}

void HrNamesTab::renderForm()
{
    using namespace org_names_tab;
    const QString prefix = m_state->kind().objectPrefix;
    const bool editing = m_state->editingId().has_value();
    QVBoxLayout* layout = openFormPage(prefix + QStringLiteral("FormPage"), editing, [this] { closeForm(); });
    QWidget* page = m_frame->formPage();
    auto* card = new DepotFormCard(page);
    auto* field = new DepotTextField(
        {.hint = tx("name"),
         .onChanged = [this](const QString& text) { m_state->setName(text); },
         .onSubmitted = [this] { QMetaObject::invokeMethod(this, &HrNamesTab::save, Qt::QueuedConnection); }},
        card);
    field->setObjectName(prefix + QStringLiteral("NameField"));
    field->setText(m_state->name());
    m_nameField = field;
    card->content()->addWidget(new DepotLabeled(tx("name"), true, field, card));
    auto* buttons = new DepotSaveCancel(
        m_state->saving(), [this] { QMetaObject::invokeMethod(this, &HrNamesTab::save, Qt::QueuedConnection); },
        [this] { QMetaObject::invokeMethod(this, &HrNamesTab::closeForm, Qt::QueuedConnection); },
        tx(editing ? "update" : "save"), card);
    buttons->setObjectName(prefix + QStringLiteral("SaveCancel"));
    card->content()->addWidget(buttons);
    layout->addWidget(card);
    layout->addStretch(1);
    m_frame->showFormPage();
    field->setFocus();
}

void HrNamesTab::closeForm()
{
    m_state->closeForm();
    m_nameField = nullptr;
    m_frame->showList();
    reload();
}

void HrNamesTab::save()
{
    using namespace org_names_tab;
    if (m_state->saving() || !m_state->formOpen())
        return;
    if (m_nameField)
        m_state->setName(m_nameField->text());
    const std::optional<QString> id = m_state->editingId();
    if (!m_rights.guard(id ? PermAction::edit : PermAction::add))
        return;
    const QString name = m_state->name().trimmed();
    if (name.isEmpty()) {
        AppNotify::error(tx("nameRequired"));
        if (m_nameField)
            m_nameField->setFocus();
        return;
    }
    m_state->setSaving(true);
    renderForm();
    const QPointer<HrNamesTab> self(this);
    const QString tenant = m_env.tenant();
    const bool departments = m_state->kind().table == QLatin1StringView("departments");
    const HrEnvironment env = m_env;
    const QString done = kv::t(id ? m_state->kind().updatedKey : m_state->kind().savedKey);
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, id, name, departments](AppDatabase& db) {
            if (departments)
                writeName<DepartmentService>(db, tenant, id, name, false);
            else
                writeName<DesignationService>(db, tenant, id, name, false);
        },
        [self, env, done](std::exception_ptr error) {
            if (!error)
                env.push();
            if (!self)
                return;
            self->m_state->setSaving(false);
            if (error) {
                // A refusal keeps the form open with its text.
                AppNotify::error(exceptionText(error));
                self->renderForm();
                return;
            }
            AppNotify::success(done);
            self->closeForm();
        });
}

void HrNamesTab::deleteRow(const HrNameRow& row)
{
    using namespace org_names_tab;
    const PermissionTest guard = m_rights.deleteGuard();
    const QPointer<HrNamesTab> self(this);
    const bool confirmed = hrConfirmDeleteUsed(m_env, this, row.employeeCount, guard);
    if (!self || !confirmed)
        return;
    const QString tenant = m_env.tenant();
    const bool departments = m_state->kind().table == QLatin1StringView("departments");
    const HrEnvironment env = m_env;
    const QString done = kv::t(m_state->kind().deletedKey);
    const std::optional<QString> id = row.id;
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, id, departments](AppDatabase& db) {
            if (departments)
                writeName<DepartmentService>(db, tenant, id, {}, true);
            else
                writeName<DesignationService>(db, tenant, id, {}, true);
        },
        [self, env, done](std::exception_ptr error) {
            if (error) {
                AppNotify::error(exceptionText(error));
                return;
            }
            env.push();
            if (self) {
                AppNotify::success(done);
                self->reload();
            }
        });
}
