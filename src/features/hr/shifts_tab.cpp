/*
 * Shows the shifts as a list and edits one at a time in a form page, with ShiftsState holding the
 * rows and the typed values between redraws. A reload reads rows through the reader into the state
 * and asks for a render, while the form is rebuilt from the state whenever a time, its width or
 * the saving flag changes. Saves and deletes first pass a permission check, then run ShiftService
 * through runOnWorkerOrLater. Their completions hold the tab by QPointer, since it may be gone by
 * then, and push after a success even so.
 */
#include "features/hr/shifts_tab.h"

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
#include "ui/widgets/day_time_pickers.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/unsaved_input.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
namespace shifts_tab {

constexpr int kWideList = 640;
constexpr int kWideForm = 760;

QString tx(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// Text for the list, where both times are known. The form's button adds the marker itself, because
// there either time may still be unset.
QString checkOutShown(int in, int out)
{
    return shiftCheckOutText(in, out, &ShiftsTab::timeText, tx("nextDay"));
}

} // namespace shifts_tab
} // namespace

QString ShiftsTab::timeText(const QTime& time)
{
    // Shifts are kept to the minute: the locale's short form without its seconds.
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    format.remove(QStringLiteral(":ss"));
    return QLocale().toString(time, format);
}

// The set names the two tables loadShiftRows reads; employees is among them because each row
// carries its employee count.
ShiftsTab::ShiftsTab(HrEnvironment env, QWidget* parent)
    : HrListTab(std::move(env), hrTabModule(QStringLiteral("hrShifts")).value_or(QString()), QStringLiteral("shifts"),
                QSet<QString>{QStringLiteral("shifts"), QStringLiteral("employees")}, shifts_tab::kWideList, parent)
    , m_state(std::make_unique<ShiftsState>())
{
    // The callback reads m_state, which the initializer list has already created; start() likewise
    // comes only after it.
    registerUnsavedInput(this, [this] { return m_state->holdsUnsavedInput(); });
    start();
}

void ShiftsTab::resizeEvent(QResizeEvent* event)
{
    using namespace shifts_tab;
    // The list switches in the base, the form at its own width.
    HrListTab::resizeEvent(event);
    const bool wideForm = event->size().width() >= kWideForm;
    // Only crossing 760 px redraws the form: going from 700 to 800 does, from 800 to 900 does not.
    if (wideForm != m_wideForm) {
        m_wideForm = wideForm;
        // The open form is drawn again on a later turn, its typed values kept in the state.
        if (m_state->formOpen())
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Asked again because the form may have been closed since the resize, and
                    // renderForm would bring its page back in front of the list.
                    if (m_state->formOpen())
                        renderForm();
                },
                Qt::QueuedConnection);
    }
}

void ShiftsTab::reload()
{
    if (!m_reader)
        return;
    // Delivery replaces only the rows in the state, so values typed into an open form survive a
    // reload.
    m_reader->load(m_state->filter(m_env.tenant()), 0, loadShiftRows, [this](QList<ShiftRow> rows) {
        m_state->setRows(std::move(rows));
        requestRender();
    });
}

void ShiftsTab::render()
{
    using namespace shifts_tab;
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("shiftsContent"));
    QWidget* page = column->parentWidget();
    auto* add = new DepotAddButton(
        [this] { QMetaObject::invokeMethod(this, &ShiftsTab::openNew, Qt::QueuedConnection); },
        [this](PermAction action) { return m_rights.can(action); }, page);
    add->setObjectName(QStringLiteral("shiftsAdd"));
    auto* card = new DepotListCard(tx("hrShifts") + QStringLiteral(" (") + QString::number(m_state->rows().size()) + u')',
                                   add->offered() ? add : nullptr, page);
    card->title()->setObjectName(QStringLiteral("shiftsTitle"));
    // The button is a child of the page even when the card does not get it, so without hide() it
    // would appear there, outside any layout.
    if (!add->offered())
        add->hide();
    // No rows can mean two things: before the first delivery the label says loading, afterwards
    // that there are no shifts.
    if (m_state->rows().isEmpty()) {
        auto* empty = hrPlainLabel(m_state->delivered() ? tx("noShiftsYet") : tx("loading"), card,
                           QStringLiteral("color: palette(mid); font-size: @fontBody; padding: 32px 0;"),
                           QStringLiteral("shiftsEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        card->body()->addWidget(empty);
    } else {
        card->body()->addWidget(buildRows(card));
    }
    column->addWidget(hrScrolledCard(card, page), 1);
    m_frame->endContent();
}

QWidget* ShiftsTab::buildRows(QWidget* parent)
{
    using namespace shifts_tab;
    const ThemeColors colours = ThemeColors::of(this);
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    int row = 0;
    // Also the span of each divider, so it must equal the number of cells placed per shift below:
    // five when wide, otherwise the text block and the buttons.
    const int columns = isWide() ? 5 : 2;
    if (isWide()) {
        // A width is a column's minimum and a share its part of the space left over; 0 means none.
        // Name, check-in and check-out divide that space 3:2:2, so 700 px would go about 300, 200
        // and 200.
        const struct {
            const char* key;
            int width;
            int share;
        } heads[] = {{"srNo", 60, 0}, {"name", 0, 3}, {"checkIn", 0, 2}, {"checkOut", 0, 2}, {"action", 160, 0}};
        int c = 0;
        for (const auto& head : heads) {
            grid->addWidget(hrPlainLabel(tx(head.key), box, QStringLiteral("font-size: @fontCaption; font-weight: 700; padding: 8px 0;")), row,
                            c);
            grid->setColumnStretch(c, head.share);
            if (head.width > 0)
                grid->setColumnMinimumWidth(c, head.width);
            ++c;
        }
        ++row;
    } else {
        grid->setColumnStretch(0, 1);
    }
    int position = 0;
    // Each shift takes two grid rows, a divider and then its cells. Below the wide heading in row
    // 0, the first shift has its divider in row 1 and cells in row 2, the second in rows 3 and 4.
    for (const ShiftRow& entry : m_state->rows()) {
        auto* divider = new QFrame(box);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colours.border.name()));
        grid->addWidget(divider, row++, 0, 1, columns);
        // The handlers capture the entry by value, because the next delivery replaces the list
        // that the loop's reference points into.
        auto* buttons = hrRowButtons(
            this, [this, entry] { startEdit(entry); }, [this, entry] { deleteRow(entry); },
            [this](PermAction action) { return m_rights.can(action); }, box);
        buttons->setObjectName(QStringLiteral("shiftRowActions"));
        const QString bold = QStringLiteral("font-size: @fontBody; font-weight: 700; padding: 8px 0;");
        const QString plain = QStringLiteral("font-size: @fontSmall;");
        const QString in = timeText(shiftTimeOf(entry.checkInMinutes));
        const QString out = checkOutShown(entry.checkInMinutes, entry.checkOutMinutes);
        ++position;
        if (isWide()) {
            grid->addWidget(hrPlainLabel(QString::number(position), box, plain), row, 0);
            grid->addWidget(hrPlainLabel(entry.name, box, bold, QStringLiteral("shiftNameCell")), row, 1);
            grid->addWidget(hrPlainLabel(in, box, plain, QStringLiteral("shiftCheckInCell")), row, 2);
            grid->addWidget(hrPlainLabel(out, box, plain, QStringLiteral("shiftCheckOutCell")), row, 3);
            grid->addWidget(buttons, row, 4);
        } else {
            auto* lines = new QWidget(box);
            auto* stack = new QVBoxLayout(lines);
            stack->setContentsMargins(0, 6, 0, 6);
            stack->setSpacing(2);
            stack->addWidget(hrPlainLabel(entry.name, lines, bold, QStringLiteral("shiftNameCell")));
            stack->addWidget(hrPlainLabel(in + QStringLiteral(" \u2013 ") + out, lines, plain, QStringLiteral("shiftTimesCell")));
            grid->addWidget(lines, row, 0);
            grid->addWidget(buttons, row, 1);
        }
        ++row;
    }
    return box;
}

void ShiftsTab::openNew()
{
    m_state->openNew();
    renderForm();
}

void ShiftsTab::startEdit(const ShiftRow& row)
{
    m_state->startEdit(row);
    renderForm();
}

QPushButton* ShiftsTab::timeButton(bool checkIn, QWidget* parent)
{
    using namespace shifts_tab;
    const std::optional<QTime>& time = checkIn ? m_state->checkIn() : m_state->checkOut();
    QString text = time ? timeText(*time) : tx("selectTime");
    // Compared only once both times are set: 22:00 with 06:00 shows the marker, equal times do
    // not.
    if (!checkIn && m_state->checkIn() && m_state->checkOut() && *m_state->checkOut() < *m_state->checkIn())
        text += QStringLiteral(" (") + tx("nextDay") + u')';
    auto* button = new QPushButton((checkIn ? QStringLiteral("\u21E5 ") : QStringLiteral("\u21E4 ")) + text, parent);
    button->setObjectName(checkIn ? QStringLiteral("shiftCheckInField") : QStringLiteral("shiftCheckOutField"));
    button->setEnabled(!m_state->saving());
    // Picking waits for a later turn, when the button's click handling has returned, because it
    // ends by rebuilding the form this button belongs to.
    connect(button, &QPushButton::clicked, this,
            [this, checkIn] { QMetaObject::invokeMethod(this, [this, checkIn] { pick(checkIn); }, Qt::QueuedConnection); });
    return button;
}

// Builds the whole form page from the state, so whatever must survive a redraw has to be stored
// there first. It serves opening, editing, a picked time, a width change and both the start and
// the failure of a save.
void ShiftsTab::renderForm()
{
    using namespace shifts_tab;
    const bool editing = m_state->editingId().has_value();
    QVBoxLayout* layout = openFormPage(QStringLiteral("shiftFormPage"), editing, [this] { closeForm(); });
    QWidget* page = m_frame->formPage();
    auto* card = new DepotFormCard(page);
    auto* field = new DepotTextField({.hint = tx("name"),
                                      .onChanged = [this](const QString& text) { m_state->setName(text); },
                                      .onSubmitted = [this] { QMetaObject::invokeMethod(this, &ShiftsTab::save, Qt::QueuedConnection); }},
                                     card);
    field->setObjectName(QStringLiteral("shiftNameField"));
    field->setText(m_state->name());
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { m_state->setName(text); });
    // Points to the newest field after each rebuild, so that save() reads and focuses the one on
    // display.
    m_nameField = field;
    auto* fields = new QWidget(card);
    const bool sideBySide = m_wideForm;
    QBoxLayout* line = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout(fields)) : new QVBoxLayout(fields);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(24);
    line->addWidget(new DepotLabeled(tx("name"), true, field, fields), 1);
    line->addWidget(new DepotLabeled(tx("checkIn"), true, timeButton(true, fields), fields), 1);
    line->addWidget(new DepotLabeled(tx("checkOut"), true, timeButton(false, fields), fields), 1);
    card->content()->addWidget(fields);
    auto* buttons = new DepotSaveCancel(
        m_state->saving(), [this] { QMetaObject::invokeMethod(this, &ShiftsTab::save, Qt::QueuedConnection); },
        [this] { QMetaObject::invokeMethod(this, &ShiftsTab::closeForm, Qt::QueuedConnection); }, tx(editing ? "update" : "save"),
        card);
    buttons->setObjectName(QStringLiteral("shiftSaveCancel"));
    card->content()->addWidget(buttons);
    layout->addWidget(card);
    layout->addStretch(1);
    m_frame->showFormPage();
    field->setFocus();
}

void ShiftsTab::pick(bool checkIn)
{
    if (m_state->saving())
        return;
    const std::optional<QTime>& current = checkIn ? m_state->checkIn() : m_state->checkOut();
    // The defaults, 08:00 and 16:00, only set where the picker opens; the state stays unset until
    // a time is picked. The value is copied out before the picker runs.
    const QTime initial = current.value_or(checkIn ? ShiftsState::defaultCheckIn() : ShiftsState::defaultCheckOut());
    const QPointer<ShiftsTab> self(this);
    const std::optional<QTime> picked = m_env.pickTime ? m_env.pickTime(this, initial) : pickTimeOfDay(this, initial);
    // The tab may be destroyed while the picker is open, so self is tested before any member is
    // touched. No picked time leaves the old one in place.
    if (!self || !picked)
        return;
    if (checkIn)
        m_state->setCheckIn(*picked);
    else
        m_state->setCheckOut(*picked);
    // Redraws both buttons, as a new check-in can also add or remove the next-day marker on the
    // check-out.
    renderForm();
}

// Ends both a cancel and a successful save. The state is cleared first, so the form no longer
// counts as unsaved input, and the reload brings in the row just saved.
void ShiftsTab::closeForm()
{
    m_state->closeForm();
    m_nameField = nullptr;
    m_frame->showList();
    reload();
}

void ShiftsTab::save()
{
    using namespace shifts_tab;
    if (m_state->saving() || !m_state->formOpen())
        return;
    // Whether an id is present decides three things together: the right asked for, update or
    // create, and the success message.
    const std::optional<QString> id = m_state->editingId();
    if (!m_rights.guard(id ? PermAction::edit : PermAction::add))
        return;
    // Takes the text from the field itself before the check, so that formRefusal judges what is on
    // display.
    if (m_nameField)
        m_state->setName(m_nameField->text());
    if (const std::optional<QString> refusal = m_state->formRefusal()) {
        AppNotify::error(kv::t(*refusal));
        if (m_nameField && *refusal == QLatin1StringView("nameRequired"))
            m_nameField->setFocus();
        return;
    }
    // The flag goes up before the redraw, which then disables the time buttons, and a second
    // save() returns at the top until the completion lowers it.
    m_state->setSaving(true);
    renderForm();
    const QPointer<ShiftsTab> self(this);
    const QString tenant = m_env.tenant();
    const QString name = m_state->name();
    // Both times are set here, since formRefusal gave no reason. A night shift from 22:00 to 06:00
    // is passed on as 1320 and 360, with the smaller check-out marking the next day.
    const int in = shiftMinutesOf(*m_state->checkIn());
    const int out = shiftMinutesOf(*m_state->checkOut());
    const HrEnvironment env = m_env;
    const QString done = tx(id ? "shiftUpdated" : "shiftSaved");
    // The work takes copies of the values and uses the database it is handed, not the tab's
    // members. An exception from the service reaches the completion as error.
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, id, name, in, out](AppDatabase& db) {
            ShiftService service(db, tenant);
            if (id)
                service.update(*id, name, in, out);
            else
                service.create(name, in, out);
        },
        [self, env, done](std::exception_ptr error) {
            // Comes before the test of self, so a stored change is pushed even when the tab has
            // been closed meanwhile.
            if (!error)
                env.push();
            if (!self)
                return;
            // Lowered before either redraw or close: after an error the form returns with the
            // typed values and usable buttons.
            self->m_state->setSaving(false);
            if (error) {
                AppNotify::error(exceptionText(error));
                self->renderForm();
                return;
            }
            AppNotify::success(done);
            self->closeForm();
        });
}

void ShiftsTab::deleteRow(const ShiftRow& row)
{
    using namespace shifts_tab;
    const PermissionTest guard = m_rights.deleteGuard();
    const QPointer<ShiftsTab> self(this);
    // The employee count is the one from the last list read. The tab may also disappear while the
    // question is open, hence the test of self before m_env is used again.
    const bool confirmed = hrConfirmDeleteUsed(m_env, this, row.employeeCount, guard);
    if (!self || !confirmed)
        return;
    const QString tenant = m_env.tenant();
    const QString id = row.id;
    const HrEnvironment env = m_env;
    // The id, tenant and environment are copied, so neither the work nor the completion depends on
    // the row or on the tab still existing.
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db, [tenant, id](AppDatabase& db) { ShiftService(db, tenant).remove(id); },
        [self, env](std::exception_ptr error) {
            if (error) {
                // The row stays: the list is read again only after a delete that went through.
                AppNotify::error(exceptionText(error));
                return;
            }
            env.push();
            if (self) {
                AppNotify::success(tx("shiftDeleted"));
                self->reload();
            }
        });
}
