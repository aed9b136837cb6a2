/*
 * Lists a tenant's fiscal years in a table and runs the flows to add, edit, close, reopen and
 * delete them. A live query feeds the rows to the state object and render() rebuilds the body from
 * it, as it also does when permissions change or the width crosses the table's limit. Each flow
 * asks its question through a replaceable function, passes the answer to the state and shows the
 * outcome as a notification. Closing a year can lead straight into the form for the next one,
 * which then can't be dismissed. The form dialog works alike, with its own state object and a full
 * redraw after a date change.
 */
#include "features/gl/fiscal_year_screen.h"

#include "base/localization/account_names.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/day_time_pickers.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/reports/report_format.h"
#include "features/gl/gl_widgets.h"
#include "session/permission_checks.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/hijri_date_line.h"
#include "ui/widgets/horizontal_scroll_area.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/line_icons.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/tab_hub_shell.h"
#include "ui/widgets/owned_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace fiscal_year_screen {

constexpr QRgb kGreen = tone::accent;
constexpr QRgb kAmber = tone::warning;
constexpr QRgb kGrey = hue::slate400;
constexpr QRgb kRed = tone::danger;

QLabel* mutedLabel(const QString& text, const ThemeColors& colors, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
    return label;
}

QString hourMinute(const QDateTime& at)
{
    return at.toString(QStringLiteral("HH:mm"));
}

// The closing-moment dialog over its choice; the choice when Close is pressed.
std::optional<QDateTime> showCloseAtDialog(QWidget* parent, FiscalYearScreenState::CloseAt& choice)
{
    // The choice belongs to the caller and is changed in place by the presets and pickers, even if
    // the dialog is cancelled in the end. Only the return value tells whether the moment was
    // accepted.
    const ThemeColors colors = ThemeColors::of(parent);
    OwnedDialog<QDialog> dialog(parent);
    dialog->setObjectName(QStringLiteral("closeAtDialog"));
    dialog->setFixedWidth(460);
    auto* layout = new QVBoxLayout(dialog.get());
    auto* title = new QLabel(QStringLiteral("🔒  ") + kv::t(QStringLiteral("closeFiscalYearTitle")), dialog.get());
    title->setStyleSheet(themedSheet(QStringLiteral("font-weight: 700; font-size: @fontSubtitle; color: %1;"))
                             .arg(QColor::fromRgba(kAmber).name()));
    layout->addWidget(title);
    auto* warning = new QLabel(kv::t(QStringLiteral("closeFiscalYearConfirm")), dialog.get());
    warning->setWordWrap(true);
    layout->addWidget(warning);
    auto* fields = new QHBoxLayout;
    auto* dayButton = new QPushButton(dialog.get());
    dayButton->setObjectName(QStringLiteral("closeAtDay"));
    auto* timeButton = new QPushButton(dialog.get());
    timeButton->setObjectName(QStringLiteral("closeAtTime"));
    // Each field under its own label, side by side.
    for (const auto& [key, button] : {std::pair{QStringLiteral("closeFiscalYearAtDate"), dayButton},
                                      std::pair{QStringLiteral("closeFiscalYearAtTime"), timeButton}}) {
        auto* field = new QVBoxLayout;
        field->setSpacing(4);
        field->addWidget(mutedLabel(kv::t(key), colors, dialog.get()));
        field->addWidget(button);
        fields->addLayout(field, 1);
    }
    layout->addLayout(fields);
    auto* chips = new QHBoxLayout;
    auto* hint = new QLabel(dialog.get());
    hint->setObjectName(QStringLiteral("closeAtHint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(kAmber).name()));
    // The one path from the choice to the widgets: both buttons and the hint are read back from it
    // after a change. Capturing by reference works because the dialog runs to its end inside this
    // function.
    const auto refresh = [&] {
        dayButton->setText(QStringLiteral("📅  ") + fmtDate(choice.chosen()));
        timeButton->setText(QStringLiteral("🕒  ") + hourMinute(choice.chosen()));
        hint->setText(choice.hint());
    };
    for (const auto& preset : choice.presets()) {
        auto* chip = new QPushButton(kv::t(preset.key), dialog.get());
        chip->setObjectName(preset.key);
        // The moment is copied for the click handler, because the loop's preset no longer exists
        // by the time the chip is pressed.
        const QDateTime at = preset.at;
        QObject::connect(chip, &QPushButton::clicked, dialog.get(), [&, at] {
            choice.choose(at);
            refresh();
        });
        chips->addWidget(chip);
    }
    chips->addStretch();
    layout->addLayout(chips);
    layout->addWidget(hint);
    QObject::connect(dayButton, &QPushButton::clicked, dialog.get(), [&] {
        // The day picker is limited to the span from the year's first day to the last moment the
        // choice allows.
        const QDate first = choice.year().startDate.date();
        if (const auto day = pickGlDate(dialog.get(), choice.chosen().date(), first, choice.last().date())) {
            // The picked day goes through the choice and the button shows what comes back, so the
            // text matches the moment that will be returned.
            choice.pickDay(*day);
            refresh();
        }
    });
    QObject::connect(timeButton, &QPushButton::clicked, dialog.get(), [&] {
        if (const auto time = pickTimeOfDay(dialog.get(), choice.chosen().time())) {
            choice.pickTime(time->hour(), time->minute());
            refresh();
        }
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(kv::t(QStringLiteral("cancel")), dialog.get());
    QObject::connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
    buttons->addWidget(cancel);
    auto* close = new QPushButton(kv::t(QStringLiteral("close")), dialog.get());
    close->setStyleSheet(themedSheet(QStringLiteral(
        "QPushButton { background: @warning; color: black; border: none; border-radius: 6px; padding: 6px 16px; }")));
    QObject::connect(close, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The buttons and the hint are created without text and get their first values here, before
    // the dialog is shown.
    refresh();
    // Cancel, Escape and closing the window end in the same way, with no moment and so no closing.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return choice.chosen();
}

} // namespace fiscal_year_screen
} // namespace

// Serves three cases: a new year, the edit of an existing one, and the year proposed after a
// closing. The arguments go to the state, which decides the title and the starting values, and the
// first drawing reads them from there.
FiscalYearFormDialog::FiscalYearFormDialog(GlEnvironment env, std::optional<FiscalYear> editing,
                                           std::optional<FiscalPeriodProposal> suggested, bool nextYearMode, QWidget* parent)
    : QDialog(parent)
    , m_state(std::move(env), std::move(editing), std::move(suggested), nextYearMode)
{
    setObjectName(QStringLiteral("fiscalYearForm"));
    setMaximumWidth(440);
    setMinimumWidth(420);
    setModal(true);
    // Both pickers are looked up when a button is clicked, not when it is drawn, so they can be
    // replaced after construction. The default day picker offers 1 January 2000 to 1 January 2100.
    pickDate
        = [](QWidget* parent, const QDate& initial) { return pickGlDate(parent, initial, QDate(2000, 1, 1), QDate(2100, 1, 1)); };
    pickTime = [](QWidget* parent, const QTime& initial) { return pickTimeOfDay(parent, initial); };
    m_layout = new QVBoxLayout(this);
    render();
}

// QDialog sends Escape and the window's close button through this virtual method, so one check
// covers both. A successful save ends through accept() and isn't held back.
void FiscalYearFormDialog::reject()
{
    // The year after a close must be made: Escape and the back action leave the form open.
    if (!m_state.dismissible())
        return;
    QDialog::reject();
}

// Builds the start or the end field: a label, a day button, a time button and a Hijri line, all
// editing the same moment. Each control changes its own part and keeps the rest of the value it
// was drawn with.
QWidget* FiscalYearFormDialog::dateField(const QString& labelKey, bool endField, QWidget* parent)
{
    using namespace fiscal_year_screen;
    const ThemeColors colors = ThemeColors::of(this);
    const QDateTime value = endField ? m_state.end() : m_state.start();
    auto* box = new QWidget(parent);
    box->setObjectName(endField ? QStringLiteral("endField") : QStringLiteral("startField"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(mutedLabel(kv::t(labelKey), colors, box));
    auto* row = new QHBoxLayout;
    auto* day = new QPushButton(fmtDate(value), box);
    day->setObjectName(QStringLiteral("dayBox"));
    day->setIcon(calendarIcon(colors.muted, 14));
    auto* time = new QPushButton(QStringLiteral("🕒 ") + hourMinute(value), box);
    time->setObjectName(QStringLiteral("timeBox"));
    row->addWidget(day, 3);
    row->addWidget(time, 2);
    column->addLayout(row);
    // Writes the new moment and redraws the form, which replaces these very controls. That is why
    // the handlers can work from a captured value: after each change there are new handlers with
    // the new moment. The lambda is copied into them, since they outlive this call.
    const auto store = [this, endField](const QDateTime& at) {
        if (endField)
            m_state.setEnd(at);
        else
            m_state.setStart(at);
        render();
    };
    connect(day, &QPushButton::clicked, this, [this, value, store] {
        // A cancelled picker, or none set, leaves the field untouched and skips the redraw.
        if (const auto picked = pickDate ? pickDate(this, value.date()) : std::nullopt)
            store(FiscalYearFormState::withDay(value, *picked));
    });
    connect(time, &QPushButton::clicked, this, [this, value, store, endField] {
        if (const auto picked = pickTime ? pickTime(this, value.time()) : std::nullopt)
            store(FiscalYearFormState::withTime(value, picked->hour(), picked->minute(), endField));
    });
    // The line hands back a full moment, but only its date is used; the time of day already chosen
    // is kept.
    column->addWidget(new HijriDateLine(
        value, [store, value](const QDateTime& day) { store(FiscalYearFormState::withDay(value, day.date())); }, box));
    return box;
}

// Rebuilds the form from the state. Typed text survives because the fields write each change into
// the state as it happens.
void FiscalYearFormDialog::render()
{
    using namespace fiscal_year_screen;
    const ThemeColors colors = ThemeColors::of(this);
    detachWidget(m_layout, m_body);
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* title = new QLabel(kv::t(m_state.titleKey()), m_body);
    title->setObjectName(QStringLiteral("formTitle"));
    title->setStyleSheet(
        themedSheet(QStringLiteral("font-weight: 700; font-size: @fontTitle; color: %1;")).arg(colors.text.name()));
    column->addWidget(title);
    // After a closing the form explains why it is there and, further down, leaves out the Cancel
    // button.
    if (m_state.nextYearMode()) {
        auto* notice = new QLabel(QStringLiteral("📅  ") + kv::t(QStringLiteral("addNextFiscalYearHint")), m_body);
        notice->setObjectName(QStringLiteral("nextYearNotice"));
        notice->setWordWrap(true);
        notice->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 8px;")
                                  .arg(glRgba(kAmber, 30), QColor::fromRgba(kAmber).name()));
        column->addWidget(notice);
    }
    // The change handler keeps a reference to the string it edits, so the argument must be a
    // member of m_state, which lives as long as the dialog. A local string would dangle once this
    // method returns.
    const auto textField = [&](const QString& key, QString& text, const QString& name) {
        column->addWidget(mutedLabel(kv::t(key), colors, m_body));
        auto* field = new QLineEdit(text, m_body);
        field->setObjectName(name);
        connect(field, &QLineEdit::textChanged, this, [&text](const QString& value) { text = value; });
        column->addWidget(field);
    };
    textField(QStringLiteral("fiscalYearName"), m_state.name, QStringLiteral("nameField"));
    auto* dates = new QHBoxLayout;
    dates->addWidget(dateField(QStringLiteral("startDate"), false, m_body));
    dates->addWidget(dateField(QStringLiteral("endDate"), true, m_body));
    column->addLayout(dates);
    textField(QStringLiteral("code"), m_state.code, QStringLiteral("codeField"));
    column->addWidget(mutedLabel(kv::t(QStringLiteral("description")), colors, m_body));
    auto* description = new QPlainTextEdit(m_state.description, m_body);
    description->setObjectName(QStringLiteral("descriptionField"));
    // Room for two lines of text plus 16 pixels: a line spacing of 17 gives 17 * 2 + 16 = 50.
    description->setFixedHeight(description->fontMetrics().lineSpacing() * 2 + 16);
    // Unlike the line edit's signal, this one carries no text, so the handler reads it from the
    // widget.
    connect(description, &QPlainTextEdit::textChanged, this,
            [this, description] { m_state.description = description->toPlainText(); });
    column->addWidget(description);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    if (!m_state.nextYearMode()) {
        auto* cancel = new QPushButton(kv::t(QStringLiteral("cancel")), m_body);
        cancel->setObjectName(QStringLiteral("formCancel"));
        cancel->setEnabled(!m_state.saving());
        // Naming the base class still reaches the override above, because reject() is virtual, so
        // the button obeys the same check as Escape.
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(cancel);
    }
    auto* save = new QPushButton(m_state.saving() ? QStringLiteral("…") : kv::t(QStringLiteral("save")), m_body);
    save->setObjectName(QStringLiteral("formSave"));
    save->setEnabled(!m_state.saving());
    save->setStyleSheet(
        themedSheet(QStringLiteral("QPushButton { background: @accent; color: @onAccent; border: none; border-radius: 6px; "
                                   "padding: 6px 18px; font-weight: 600; }")));
    connect(save, &QPushButton::clicked, this, &FiscalYearFormDialog::save);
    buttons->addWidget(save);
    column->addLayout(buttons);
    m_layout->addWidget(m_body);
}

// A failed save shows the error and keeps the form open, redrawn from the state with the user's
// input; a successful one closes it as accepted.
void FiscalYearFormDialog::save()
{
    const FiscalYearFormState::SaveResult result = m_state.save();
    if (!result.saved) {
        AppNotify::error(result.error);
        render();
        return;
    }
    QDialog::accept();
}

// Sets the default dialogs, starts the live query and draws once before any rows have arrived.
// Tests or callers can replace the two question functions, as the flows read them at the moment of
// use.
FiscalYearScreen::FiscalYearScreen(GlEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_state(std::move(env))
{
    using namespace fiscal_year_screen;
    setObjectName(QStringLiteral("fiscalYearScreen"));
    askCloseAt = [](QWidget* parent, FiscalYearScreenState::CloseAt& choice) { return showCloseAtDialog(parent, choice); };
    // Both the reopening and the deletion of a year are confirmed through this function, so both
    // questions carry the delete guard. The guard is built anew for each question from the current
    // permissions.
    confirm = [this](QWidget* parent, const QString& message, const QString& title, const QString& confirmLabel) {
        PermissionGuard rights(m_state.environment().permissions, FiscalYearScreenState::kModule);
        ConfirmDeleteLabels labels;
        labels.confirmLabel = confirmLabel;
        return confirmDeleteAction(parent, message, title, rights.deleteGuard(), labels);
    };
    m_db = m_state.environment().openDatabase();
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(16, 16, 16, 16);
    if (m_db) {
        QPointer<FiscalYearScreen> alive(this);
        const QString tenant = m_state.environment().tenant();
        m_query = m_db->watch(
            {QStringLiteral("fiscal_years")}, [tenant](AppDatabase& db) { return loadFiscalYears(db, tenant); },
            [this, alive](std::vector<FiscalYear> rows) {
                // The screen may be gone when rows arrive, so the guarded pointer is checked
                // before any member is used.
                if (!alive)
                    return;
                // Marks that an empty table now means there are no years, where before it meant
                // that none had arrived yet.
                m_loaded = true;
                m_state.setRows(std::move(rows));
                render();
            });
    }
    // The buttons of the table depend on the user's rights, so a change of permissions needs a
    // full redraw.
    if (m_state.environment().permissions)
        connect(m_state.environment().permissions, &PermissionState::changed, this, &FiscalYearScreen::render);
    render();
}

FiscalYearScreen::~FiscalYearScreen()
{
    // The callback holds a raw pointer to this screen, so the query is stopped before the members
    // go.
    if (m_query)
        m_query->cancel();
}

// Redraws only when the wide or narrow layout no longer fits, not on each step of a resize. The 32
// pixels are the left and right margins of 16 set on the root layout.
void FiscalYearScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int wide = event->size().width() >= kTableWidth + 32 ? 1 : 0;
    if (wide != m_renderedWide)
        render();
}

void FiscalYearScreen::render()
{
    // Stored before the body is built: the table's placement below depends on it, and
    // resizeEvent() compares against it.
    m_renderedWide = width() >= kTableWidth + 32 ? 1 : 0;
    const ThemeColors colors = ThemeColors::of(this);
    detachWidget(m_root, m_body);
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(kv::t(QStringLiteral("fiscalYears")), m_body);
    title->setStyleSheet(
        themedSheet(QStringLiteral("font-weight: 700; font-size: @fontTitleLarge; color: %1;")).arg(colors.text.name()));
    header->addWidget(title);
    header->addStretch();
    if (m_state.canAdd()) {
        auto* add = new QPushButton(QStringLiteral("+  ") + kv::t(QStringLiteral("addFiscalYear")), m_body);
        add->setObjectName(QStringLiteral("addFiscalYear"));
        add->setStyleSheet(
            themedSheet(QStringLiteral("QPushButton { background: @accent; color: @onAccent; border: none; border-radius: 6px; "
                                       "padding: 6px 14px; font-weight: 600; }")));
        // The lambda drops the signal's checked flag, so the form opens without a year to edit.
        connect(add, &QPushButton::clicked, this, [this] { openForm(); });
        header->addWidget(add);
    }
    column->addLayout(header);
    // No rows has two meanings, told apart by m_loaded: an ellipsis while waiting for the first
    // delivery, and a notice when the tenant has no years.
    if (m_state.rows().empty()) {
        auto* empty
            = new QLabel(m_loaded ? QStringLiteral("📅\n") + kv::t(QStringLiteral("noFiscalYears")) : QStringLiteral("…"), m_body);
        empty->setObjectName(QStringLiteral("noFiscalYears"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
        column->addWidget(empty, 1);
    } else {
        QWidget* table = buildTable();
        // With enough room the table fills the width. Otherwise it keeps its full fixed width and
        // scrolls sideways, so the columns aren't squeezed.
        if (m_renderedWide) {
            column->addWidget(table, 1);
        } else {
            table->setFixedWidth(kTableWidth);
            column->addWidget(new HorizontalScrollArea(table, true, m_body), 1);
        }
    }
    m_root->addWidget(m_body);
}

// Builds the card with a heading row above a scrolling list of years, so the headings stay in
// view. The card has no parent yet; render() adopts it by placing it in the layout or the scroll
// area.
QWidget* FiscalYearScreen::buildTable()
{
    using namespace fiscal_year_screen;
    const ThemeColors colors = ThemeColors::of(this);
    QFrame* card = glCard(colors, nullptr);
    card->setProperty("fiscalTable", true);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Column widths by position, shared by the headings and the cells. They add up to 1038 pixels,
    // or 1062 with the row margins of 12 on each side. A new column needs an entry here and in the
    // headings, a cell in each row, and the heading loop's count raised.
    const int widths[] = {40, 90, 160, 90, 90, 80, 160, 110, 90, 128};
    const QString heads[] = {QStringLiteral("#"),
                             kv::t(QStringLiteral("date")),
                             kv::t(QStringLiteral("fiscalYearName")),
                             kv::t(QStringLiteral("startDate")),
                             kv::t(QStringLiteral("endDate")),
                             kv::t(QStringLiteral("code")),
                             kv::t(QStringLiteral("description")),
                             kv::t(QStringLiteral("status")),
                             kv::t(QStringLiteral("close")),
                             kv::t(QStringLiteral("action"))};
    // Headings and rows get the same margins and no spacing, so equal column widths are enough to
    // line them up.
    const auto cellRow = [&](QWidget* row) {
        auto* cells = new QHBoxLayout(row);
        cells->setContentsMargins(12, 6, 12, 6);
        cells->setSpacing(0);
        return cells;
    };
    // Returns the cell it has sized, so that it can be wrapped around the argument of addWidget().
    const auto fixed = [&](QWidget* cell, int index) {
        cell->setFixedWidth(widths[index]);
        return cell;
    };
    auto* head = new QWidget(card);
    QHBoxLayout* headCells = cellRow(head);
    for (int i = 0; i < 10; ++i) {
        QLabel* label = mutedLabel(heads[i], colors, head);
        QFont font = label->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() - 1);
        label->setFont(font);
        headCells->addWidget(fixed(label, i));
    }
    headCells->addStretch();
    layout->addWidget(head);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    int position = 0;
    for (const FiscalYear& year : m_state.rows()) {
        auto* row = new QWidget(list);
        row->setObjectName(QStringLiteral("fiscalYearRow"));
        row->setProperty("yearId", year.id);
        row->setAttribute(Qt::WA_StyledBackground);
        // Read before the counter goes up in the first cell: the first year has position 0, gets
        // the plain surface and shows number 1, and the second gets the alternate shade.
        const QColor shade = position % 2 ? colors.surfaceAlt : colors.surface;
        row->setStyleSheet(QStringLiteral("QWidget#fiscalYearRow { background: %1; border-top: 1px solid %2; }")
                               .arg(shade.name(), colors.border.name()));
        QHBoxLayout* cells = cellRow(row);
        const auto text = [&](const QString& value, int index, bool bold = false) {
            auto* label = new ElidedLabel(value, row);
            label->setStyleSheet(
                QStringLiteral("color: %1;%2").arg(colors.text.name(), bold ? QStringLiteral(" font-weight: 600;") : QString()));
            cells->addWidget(fixed(label, index));
        };
        text(QString::number(++position), 0);
        text(fmtDate(year.createdAt), 1);
        text(account_names::fiscalYearName(year.name), 2, true);
        text(fmtDate(year.startDate), 3);
        text(fmtDate(year.endDate), 4);
        // The dash stands for an absent code; one that is present but empty stays blank. The
        // description below follows the same rule.
        text(year.code.value_or(QStringLiteral("—")), 5);
        text(year.description.value_or(QStringLiteral("—")), 6);
        const FiscalYearStatus status = m_state.statusOf(year);
        // Green for a running year, amber for one that is over-running, and grey for any other
        // status.
        const QRgb statusColor = status == FiscalYearStatus::Running ? kGreen
            : status == FiscalYearStatus::OverRunning                ? kAmber
                                                                     : kGrey;
        QLabel* chip = glChip(kv::t(FiscalYearScreenState::statusKey(status)), statusColor, row);
        chip->setObjectName(QStringLiteral("statusChip"));
        // The wrapper takes the fixed column width, so the chip inside can stay as small as its
        // text.
        auto* chipCell = new QWidget(row);
        auto* chipLayout = new QHBoxLayout(chipCell);
        chipLayout->setContentsMargins(0, 0, 0, 0);
        chipLayout->addWidget(chip);
        chipLayout->addStretch();
        cells->addWidget(fixed(chipCell, 7));

        auto* closeCell = new QWidget(row);
        auto* closeLayout = new QHBoxLayout(closeCell);
        closeLayout->setContentsMargins(0, 0, 0, 0);
        // The cell has three forms: a mark for a closed year, a button for one that may be closed
        // now, and nothing otherwise. Even when empty it keeps its width, so the actions column
        // stays in place.
        if (year.isClosed) {
            auto* closed = new QLabel(QStringLiteral("🔒 ") + kv::t(QStringLiteral("closed")), closeCell);
            closed->setObjectName(QStringLiteral("closedMark"));
            closed->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(QColor::fromRgba(kAmber).name()));
            closeLayout->addWidget(closed);
        } else if (m_state.canClose(year)) {
            auto* close = new QPushButton(QStringLiteral("🔒 ") + kv::t(QStringLiteral("close")), closeCell);
            close->setObjectName(QStringLiteral("closeYear"));
            close->setStyleSheet(themedSheet(QStringLiteral(
                "QPushButton { background: @warning; color: black; border: none; border-radius: 4px; padding: 2px 8px; }")));
            // The handler owns a copy of the year, since the state's rows are replaced with each
            // delivery, possibly while a question is still open.
            connect(close, &QPushButton::clicked, this, [this, year] { confirmClose(year); });
            closeLayout->addWidget(close);
        }
        closeLayout->addStretch();
        cells->addWidget(fixed(closeCell, 8));

        auto* actions = new QWidget(row);
        auto* actionLayout = new QHBoxLayout(actions);
        actionLayout->setContentsMargins(0, 0, 0, 0);
        // Adds one small button to the row's actions. An inactive button stays visible in a
        // fainter shade of its colour, which tells the user that the action exists but doesn't
        // apply to this year.
        const auto iconButton = [&](const QString& glyph, const QString& tooltip, const QString& name, QRgb colour, bool active,
                                    std::function<void()> action) {
            auto* button = new QToolButton(actions);
            button->setObjectName(name);
            button->setText(glyph);
            button->setToolTip(tooltip);
            button->setAutoRaise(true);
            button->setEnabled(active);
            button->setStyleSheet(QStringLiteral("QToolButton { color: %1; } QToolButton:disabled { color: %2; }")
                                      .arg(QColor::fromRgba(colour).name(), glRgba(colour, 90)));
            connect(button, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
            actionLayout->addWidget(button);
        };
        // Reopening is left out where it isn't possible, whereas edit and delete are shown by
        // permission and merely disabled once the year is closed.
        if (m_state.canReopen(year))
            iconButton(QStringLiteral("🔓"), kv::t(QStringLiteral("deleteClosing")), QStringLiteral("reopenYear"), kAmber, true,
                       [this, year] { confirmDeleteClosing(year); });
        if (m_state.showsEdit())
            iconButton(QStringLiteral("✎"), kv::t(QStringLiteral("edit")), QStringLiteral("editYear"), colors.text.rgba(),
                       !year.isClosed, [this, year] { openForm(year); });
        if (m_state.showsDelete())
            iconButton(QStringLiteral("🗑"), kv::t(QStringLiteral("deleteFiscalYear")), QStringLiteral("deleteYear"), kRed,
                       !year.isClosed, [this, year] { confirmDeleteRecord(year); });
        actionLayout->addStretch();
        cells->addWidget(fixed(actions, 9));
        cells->addStretch();
        rows->addWidget(row);
    }
    rows->addStretch();
    auto* scroll = new QScrollArea(card);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    glClearBackground(scroll);
    // The list was created without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    return card;
}

// Shows a form without waiting for it: open() returns at once and the dialog deletes itself on
// closing. Nothing is read back from it, because a saved year reaches the table through the live
// query.
void FiscalYearScreen::openFormDialog(FiscalYearFormDialog* dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_form = dialog;
    dialog->open();
}

// The same form serves adding and editing, and whether a year is given decides which right is
// needed. The check must come first, as the year is moved into the dialog afterwards.
void FiscalYearScreen::openForm(std::optional<FiscalYear> editing)
{
    if (!m_state.guard(editing ? PermAction::edit : PermAction::add))
        return;
    openFormDialog(new FiscalYearFormDialog(m_state.environment(), std::move(editing), std::nullopt, false, this));
}

// Closes a year in order: permission, question about the moment, the closing itself, the message,
// and then the form for the next year if the outcome proposes one.
void FiscalYearScreen::confirmClose(const FiscalYear& year)
{
    if (!m_state.guard(PermAction::edit))
        return;
    // Taken once and used for both the choice and the closing, so the moments offered and the
    // check on them share one clock however long the dialog stays open.
    const QDateTime now = m_state.environment().now();
    FiscalYearScreenState::CloseAt choice(year, now);
    // An unset question function counts as a cancel, and the year stays open.
    const std::optional<QDateTime> at = askCloseAt ? askCloseAt(this, choice) : std::nullopt;
    if (!at)
        return;
    const FiscalYearScreenState::Outcome outcome = m_state.close(year, *at, now);
    if (!outcome.done) {
        AppNotify::error(outcome.title, outcome.message);
        return;
    }
    AppNotifyOptions options;
    if (!outcome.message.isEmpty())
        options.message = outcome.message;
    AppNotify::success(outcome.title, options);
    // The form starts from the proposed period with no year to edit. The true argument turns on
    // next-year mode, with its notice and without a Cancel button.
    if (outcome.nextYear)
        openFormDialog(new FiscalYearFormDialog(m_state.environment(), std::nullopt, outcome.nextYear, true, this));
}

// Removes a closing and so reopens the year. It asks for the edit right first, then for
// confirmation, with the same text as the dialog's title and its button; a missing confirm
// function counts as a refusal.
void FiscalYearScreen::confirmDeleteClosing(const FiscalYear& year)
{
    if (!m_state.guard(PermAction::edit))
        return;
    const QString title = kv::t(QStringLiteral("deleteClosing"));
    if (!confirm
        || !confirm(this, kv::t(QStringLiteral("deleteClosingConfirm"), {{QStringLiteral("name"), account_names::fiscalYearName(year.name)}}), title, title))
        return;
    const FiscalYearScreenState::Outcome outcome = m_state.reopen(year);
    if (outcome.done)
        AppNotify::success(outcome.title);
    else
        AppNotify::error(outcome.title, outcome.message);
}

// A closed year is turned away without a message, matching the disabled button in its row. No
// right is checked directly here; the delete guard travels with the default confirm function.
void FiscalYearScreen::confirmDeleteRecord(const FiscalYear& year)
{
    if (year.isClosed)
        return;
    const QString title = kv::t(QStringLiteral("deleteFiscalYear"));
    if (!confirm
        || !confirm(this, kv::t(QStringLiteral("deleteFiscalYearConfirm"), {{QStringLiteral("name"), account_names::fiscalYearName(year.name)}}), title,
                    kv::t(QStringLiteral("delete"))))
        return;
    const FiscalYearScreenState::Outcome outcome = m_state.deleteRecord(year);
    // Only a failure is announced, since a deleted year disappears from the table with the next
    // delivery.
    if (!outcome.done)
        AppNotify::error(outcome.title, outcome.message);
}
