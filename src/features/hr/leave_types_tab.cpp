/*
 * Shows the tenant's leave types page by page and lets them be added, edited and deleted. Data
 * runs in a circle: reload asks the reader for a page, the callback stores it in the state and
 * requests a render, and render builds a table or blocks from that stored slice. The form works on
 * the state too, its fields writing each change there, and save reads the values back from it
 * instead of from the widgets. Writes are handed to the base class as jobs that build their own
 * LeaveService from copied values.
 */
#include "features/hr/leave_types_tab.h"

#include "base/domain_input_error.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/hr/leave_service.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_field_grid.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/unsaved_input.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace leave_types_tab {

QString text(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

} // namespace leave_types_tab
} // namespace

LeaveTypesTab::LeaveTypesTab(HrEnvironment env, QWidget* parent)
    : HrListTab(std::move(env), kModule, QStringLiteral("leaveTypesTab"), leaveTypeListTables(), kTableWidth, parent)
    , m_state(std::make_unique<LeaveTypesState>())
{
    // The guard reads m_state when it is asked, so it reports the form as it is then. Both calls
    // stand in the body because m_state and this class's overrides do not exist yet while the base
    // constructor runs.
    registerUnsavedInput(this, [this] { return m_state->holdsUnsavedInput(); });
    start();
}

void LeaveTypesTab::reload()
{
    // With no reader there is nothing to load from, and the call ends without a change.
    if (!m_reader)
        return;
    // The page asked for and the page delivered may differ; setResult takes over the delivered
    // number, so the state follows what is really on screen.
    m_reader->load(m_state->filter(m_env.tenant()), m_state->pageToLoad(), loadLeaveTypePage, [this](LeaveTypeListPage page) {
        m_state->setResult(std::move(page));
        requestRender();
    });
}

void LeaveTypesTab::setPage(int page)
{
    // The page has to be set first, because reload takes the number to load from the state.
    m_state->setPage(page);
    reload();
}

QLabel* LeaveTypesTab::paidTag(bool paid, QWidget* parent) const
{
    using namespace leave_types_tab;
    const ThemeColors colours = ThemeColors::of(this);
    // Colours are looked up on each call, so a rebuilt row takes those of the theme in force at
    // that time.
    return pill(text(paid ? "leavePaid" : "leaveUnpaid"), paid ? colours.success : colours.muted, 12,
                QStringLiteral("leaveTypePaidTag"), parent);
}

QWidget* LeaveTypesTab::rowButtons(const LeaveType& type, QWidget* parent)
{
    // Both handlers keep their own copy of the type. The reference points into the stored slice,
    // which the next setResult replaces while these buttons may still be there.
    return editDeleteButtons([this, type] { startEdit(type); }, [this, type](QAbstractButton* pressed) { deleteType(type, pressed); },
                             QStringLiteral("leaveTypeRowActions"), parent);
}

void LeaveTypesTab::render()
{
    using namespace leave_types_tab;
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("leaveTypesContent"));
    QWidget* page = column->parentWidget();
    // A reference into the state, valid for this call because nothing here replaces the result.
    const PageSlice<LeaveType>& slice = m_state->result().slice;
    QWidget* rows = nullptr;
    ListPager* pager = nullptr;
    // With no rows both pointers stay null, and placeList gets the key of the empty text to work
    // with.
    if (!slice.rows.isEmpty()) {
        rows = isWide() ? buildTable(slice, page) : buildBlocks(slice, page);
        pager = ListFrame::pager(slice, [this](int chosen) { later([this, chosen] { setPage(chosen); }); }, page);
    }
    // The total is passed only after a first delivery. Before that it is nullopt, so a list not
    // yet loaded can be told from one with 0 types.
    placeList(column, text("leaveTypes"), m_state->delivered() ? std::optional<int>(slice.total) : std::nullopt, {},
              [this] { openNew(); }, rows, pager, QStringLiteral("noLeaveTypesYet"));
    m_frame->endContent();
}

QWidget* LeaveTypesTab::buildTable(const PageSlice<LeaveType>& slice, QWidget* parent)
{
    // The cells in the loop below are given in this same order, six for six. Adding or moving a
    // column means changing both lists.
    const QList<Column> columns{{"srNo", 60, 0, true},          {"name", 0, 3},           {"leaveDefaultDays", 120, 0, true},
                                {"leaveIsPaid", 110, 0, true}, {"description", 0, 4},     {"action", 160, 0, true}};
    QFrame* table = newTable(QStringLiteral("leaveTypesTable"), columns, parent);
    for (int i = 0; i < slice.rows.size(); ++i) {
        const LeaveType& type = slice.rows[i];
        // Numbers run on across pages: with a slice start of 15, the first row (i = 0) shows 16. A
        // missing description and an empty one both show a dash, and that test also keeps the
        // dereference from reaching an empty optional.
        addRow(table, columns,
               {cell(QString::number(slice.start + i + 1), QStringLiteral("leaveTypePositionCell"), table),
                cell(type.name, QStringLiteral("leaveTypeNameCell"), table, true),
                cell(QString::number(type.defaultDays), QStringLiteral("leaveTypeDaysCell"), table), paidTag(type.isPaid, table),
                cell(type.description.value_or(QString()).isEmpty() ? QStringLiteral("\u2014") : *type.description,
                     QStringLiteral("leaveTypeDescriptionCell"), table),
                rowButtons(type, table)});
    }
    return table;
}

QWidget* LeaveTypesTab::buildBlocks(const PageSlice<LeaveType>& slice, QWidget* parent)
{
    using namespace leave_types_tab;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("leaveTypesBlocks"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const LeaveType& type : slice.rows) {
        QVBoxLayout* lines = nullptr;
        QFrame* block = newBlock(QStringLiteral("leaveTypeBlock"), box, lines);
        auto* top = new QHBoxLayout;
        QLabel* name = cell(type.name, QStringLiteral("leaveTypeBlockName"), block, true);
        name->setWordWrap(true);
        top->addWidget(name, 1);
        top->addWidget(paidTag(type.isPaid, block));
        lines->addLayout(top);
        // Days and description share one line, such as "label: 20 · text". Without a description
        // the separator is left out as well.
        QString second = text("leaveDefaultDays") + QStringLiteral(": ") + QString::number(type.defaultDays);
        if (!type.description.value_or(QString()).isEmpty())
            second += QStringLiteral(" \u00B7 ") + *type.description;
        QLabel* facts = cell(second, QStringLiteral("leaveTypeBlockFacts"), block);
        facts->setWordWrap(true);
        lines->addWidget(facts);
        auto* actionRow = new QHBoxLayout;
        actionRow->addStretch(1);
        actionRow->addWidget(rowButtons(type, block));
        lines->addLayout(actionRow);
        column->addWidget(block);
    }
    return box;
}

void LeaveTypesTab::showForm(LeaveTypeForm values)
{
    using namespace leave_types_tab;
    // The state takes the values before any widget is built. The reference below then points at
    // the live form, the same object the field handlers write to, which is how typed input comes
    // to differ from what was opened.
    m_state->openForm(std::move(values));
    const LeaveTypeForm& form = m_state->form();
    const bool editing = form.editingId.has_value();
    QVBoxLayout* layout = openFormPage(QStringLiteral("leaveTypeFormPage"), editing, [this] { closeForm(); });
    QWidget* page = m_frame->formPage();
    auto* card = new DepotFormCard(page);
    card->setObjectName(QStringLiteral("leaveTypeFormCard"));
    m_name = new DepotTextField({.hint = text("name"), .onChanged = [this](const QString& typed) { m_state->form().name = typed; }},
                                card);
    m_name->setObjectName(QStringLiteral("leaveTypeNameField"));
    m_name->setText(form.name);
    m_days = new DepotTextField(
        {.hint = QStringLiteral("0"), .numeric = true, .onChanged = [this](const QString& typed) { m_state->form().daysText = typed; }},
        card);
    m_days->setObjectName(QStringLiteral("leaveTypeDaysField"));
    m_days->setText(form.daysText);
    // Submitting from this field starts the same save as the button, so save has to cope with
    // being called from two places.
    m_description = new DepotTextField({.hint = text("description"),
                                        .onChanged = [this](const QString& typed) { m_state->form().description = typed; },
                                        .onSubmitted = [this] { save(); }},
                                       card);
    m_description->setObjectName(QStringLiteral("leaveTypeDescriptionField"));
    m_description->setText(form.description);
    m_paid = new QCheckBox(text("leaveIsPaid"), card);
    m_paid->setObjectName(QStringLiteral("leaveTypePaidBox"));
    // Set before the connect, so that filling in the stored value does not run the handler.
    m_paid->setChecked(form.paid);
    connect(m_paid, &QCheckBox::toggled, this, [this](bool on) { m_state->form().paid = on; });
    QList<HrGridItem> items{{new DepotLabeled(text("name"), true, m_name, card)},
                            {new DepotLabeled(text("leaveDefaultDays"), false, m_days, card)},
                            {new DepotLabeled(text("description"), false, m_description, card), 2},
                            {m_paid}};
    card->content()->addWidget(new HrFieldGrid(items, 4, 260, card));
    m_buttons = new DepotSaveCancel(false, [this] { save(); }, [this] { later([this] { closeForm(); }); },
                                    text(editing ? "update" : "save"), card);
    m_buttons->setObjectName(QStringLiteral("leaveTypeFormButtons"));
    card->content()->addWidget(m_buttons);
    layout->addWidget(card);
    layout->addStretch(1);
    // Focus is requested last, when the fields are filled and the page is shown.
    m_frame->showFormPage();
    m_name->setFocus();
}

void LeaveTypesTab::openNew()
{
    // An empty form has no editingId, which makes save create a type; its defaults are 0 days and
    // paid.
    showForm({});
}

void LeaveTypesTab::startEdit(const LeaveType& type)
{
    showForm(LeaveTypeForm::of(type));
}

void LeaveTypesTab::closeForm()
{
    // The state is cleared inside the callback and not beforehand. Until the callback runs, the
    // typed values are still there and still count as unsaved.
    leaveForm([this] { m_state->closeForm(); });
}

void LeaveTypesTab::save()
{
    using namespace leave_types_tab;
    // Stops a second save while a write is running, and one that arrives after the form was
    // closed.
    if (busy() || !m_state->formOpen())
        return;
    // A copy, so typing that goes on during the write cannot change what is stored. Its editingId
    // decides both the right required here and whether the job updates or creates.
    const LeaveTypeForm form = m_state->form();
    if (!m_rights.guard(form.editingId ? PermAction::edit : PermAction::add))
        return;
    int days = 0;
    // Checked before any write starts. On a refusal the message is shown and the form stays open
    // with its text; a missing name also moves the focus to its field.
    try {
        days = form.checkedDays();
    } catch (const DomainInputError& refusal) {
        AppNotify::error(refusal.message());
        if (refusal.key() == QLatin1StringView("nameRequired") && m_name)
            m_name->setFocus();
        return;
    }
    const HrEnvironment env = m_env;
    // The job captures copies and not this, so it touches neither widgets nor state. The second
    // function does that part: it resets the state directly, without leaveForm, because the input
    // is now stored, and then returns to the list.
    runWrite(
        m_buttons ? m_buttons->saveButton() : nullptr,
        [env, form, days](AppDatabase& db) {
            LeaveService service(db, env.tenant(), env.user(), env.clock);
            if (form.editingId)
                service.updateType(*form.editingId, form.name, days, form.description, form.paid);
            else
                service.createType(form.name, days, form.description, form.paid);
        },
        [this, editing = form.editingId.has_value()] {
            AppNotify::success(text(editing ? "leaveTypeUpdated" : "leaveTypeSaved"));
            m_state->closeForm();
            m_frame->showList();
        });
}

void LeaveTypesTab::deleteType(const LeaveType& type, QAbstractButton* pressed)
{
    // The job carries just the id and a copy of the environment, so it does not depend on the row
    // that was pressed still being there.
    deleteRow(
        pressed, [env = m_env, id = type.id](AppDatabase& db) { LeaveService(db, env.tenant(), env.user(), env.clock).deleteType(id); },
        QStringLiteral("leaveTypeDeleted"));
}
