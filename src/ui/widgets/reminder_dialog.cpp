/*
 * Draws the reminder editor from a state object and redraws it after each choice. Tapping a pill
 * changes the state first and queues build(), which throws the old body away and lays out a new
 * one; only the note field is carried over. save() and remove() run their checks, let the state do
 * the write and pass its outcome to finish(), which either redraws with an error or closes the
 * dialog. The pickers and the delete question are replaceable function members, and database,
 * clock and sign-in come from the environment.
 */
#include "ui/widgets/reminder_dialog.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/day_time_pickers.h"
#include "ui/widgets/dialog_barrier.h"
#include "ui/widgets/line_icons.h"
#include "ui/widgets/permission_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The dialog keeps one dark palette whatever the theme.
const QString kBackground = cssHex(hue::gray900);
const QString kSurface = cssHex(hue::gray800);
const QString kBorder = cssHex(hue::gray700);
const QString kText = cssHex(hue::gray50);
const QString kMuted = cssHex(hue::gray400);
const QString kAccent = cssHex(hue::sky400);
const QString kRed = cssHex(tone::danger);

// Gives the small muted caption over the day row and the time row; the parent owns the label.
QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(kMuted));
    return label;
}

} // namespace

ReminderDialog::ReminderDialog(ReminderDialogEnvironment env, ReminderDialogState::Inputs inputs, QWidget* parent)
    : QDialog(parent)
    , m_env(std::move(env))
{
    // Filled in before anything can be saved, so save() and remove() can hand m_env.signedIn on
    // without testing it.
    if (!m_env.signedIn)
        m_env.signedIn = applicationSignIn();
    setObjectName(QStringLiteral("reminderDialog"));
    setModal(true);
    setMaximumWidth(560);
    resize(520, 480);
    const QDateTime now = m_env.clock ? m_env.clock() : QDateTime::currentDateTime();
    // The state has to exist before the window title, the note text and build() below, which all
    // read it.
    m_state = std::make_unique<ReminderDialogState>(std::move(inputs), now);
    setWindowTitle(kv::t(m_state->isEditing() ? QStringLiteral("editReminder") : QStringLiteral("newReminder")));
    setStyleSheet(QStringLiteral("QDialog#reminderDialog { background: %1; } QLabel { color: %2; }").arg(kBackground, kText));
    pickDate = &pickDayInRange;
    pickTime = &pickTimeOfDay;
    // The guard is made anew on each call, so it works from the permissions at the time of the
    // question. Without a permission state the test answers true for everything.
    confirmDelete = [this](QWidget* owner) {
        PermissionGuard rights(m_env.permissions, m_env.permissionModule);
        const PermissionTest guard
            = m_env.permissions ? rights.deleteGuard() : PermissionTest([](const QString&, char) { return true; });
        return confirmDeleteAction(owner, kv::t(QStringLiteral("cannotBeUndone")), kv::t(QStringLiteral("delete")), guard);
    };
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(20, 16, 20, 16);
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("reminderNote"));
    m_note->setPlaceholderText(kv::t(QStringLiteral("reminderNote")));
    // The text is set before textChanged is connected, so filling the field does not write back
    // into the state.
    m_note->setPlainText(m_state->note);
    m_note->setFixedHeight(140);
    m_note->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: none; background: %1; color: %2; border-radius: 6px; padding: 6px; }")
            .arg(kSurface, kText));
    // The state follows every keystroke, so save() needs no read of the field.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] { m_state->note = m_note->toPlainText(); });
    build();
}

ReminderDialog::~ReminderDialog() = default;

// Makes one choice chip whose look is fixed when it is built. A click flips the chip's own check
// mark, but the rebuild after it draws the chip from the state again: tapping the selected chip
// unchecks it for a moment and it comes back selected.
QPushButton* ReminderDialog::pill(const QString& text, bool selected, std::function<void()> onTap, const QString& name,
                                  QWidget* parent)
{
    auto* chip = new QPushButton(text, parent);
    chip->setObjectName(name);
    chip->setCheckable(true);
    chip->setChecked(selected);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(selected ? QStringLiteral("QPushButton { color: %1; background: rgba(56,189,248,40); border: 1px solid "
                                                  "%1; border-radius: 14px; padding: 5px 12px; }")
                                       .arg(kAccent)
                                 : QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2; "
                                                  "border-radius: 14px; padding: 5px 12px; }")
                                       .arg(kText, kBorder));
    // onTap runs first, and may hold a modal picker open; the rebuild is queued because it
    // discards the chip that is still delivering this click. With the dialog as context, a queued
    // rebuild is dropped if the dialog is destroyed first.
    connect(chip, &QPushButton::clicked, this, [this, onTap = std::move(onTap)] {
        onTap();
        QMetaObject::invokeMethod(
            this, [this] { build(); }, Qt::QueuedConnection);
    });
    return chip;
}

// Replaces everything under m_root with a fresh body drawn from m_state. Call it after a state
// change that must show; it keeps nothing of the old widgets but the note.
void ReminderDialog::build()
{
    // Empty only on the first call, from the constructor. Later the layout has made the note a
    // child of the old body, so it must be moved out before that body is deleted.
    if (m_body) {
        // The note lives on: its text and cursor survive every redraw.
        m_note->setParent(this);
        m_body->hide();
        // Deletion waits for the event loop because finish() can call build() while the old body's
        // save or delete button is still emitting its click.
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    ReminderDialogState& s = *m_state;

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(
        QStringLiteral("✋  ") + kv::t(s.isEditing() ? QStringLiteral("editReminder") : QStringLiteral("newReminder")), m_body);
    title->setObjectName(QStringLiteral("reminderTitle"));
    title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitle; font-weight: 700; color: %1;")).arg(kText));
    auto* close = new QToolButton(m_body);
    close->setObjectName(QStringLiteral("reminderClose"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    close->setStyleSheet(QStringLiteral("color: %1;").arg(kMuted));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(title, 1);
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(m_note);

    // The summary appears only once a time is set; a day alone is not enough to save.
    if (s.time) {
        auto* summary = new QLabel(reminderDayText(s.date) + u' ' + reminderTimeText(*s.time), m_body);
        summary->setObjectName(QStringLiteral("reminderSummary"));
        summary->setStyleSheet(
            QStringLiteral("color: %1; background: rgba(56,189,248,30); border-radius: 6px; padding: 6px 10px; font-weight: 600;")
                .arg(kAccent));
        column->addWidget(summary);
    }

    column->addWidget(heading(kv::t(QStringLiteral("selectDate")), m_body));
    auto* days = new QHBoxLayout;
    // The labels pair with quickDay() by index, so both must keep the same order.
    const char* dayKeys[] = {"today", "saturday", "sunday"};
    for (int i = 0; i < 3; ++i) {
        const QDate day = s.quickDay(i);
        days->addWidget(pill(
            kv::t(QString::fromLatin1(dayKeys[i])), s.date == day, [this, day] { m_state->date = day; },
            QStringLiteral("reminderDay%1").arg(i), m_body));
    }
    // A date outside the quick days selects the fourth pill, which then shows that date instead of
    // its prompt.
    const bool otherDay = !s.isQuickDay(s.date);
    days->addWidget(pill(
        otherDay ? reminderDayText(s.date) : kv::t(QStringLiteral("pickDate")), otherDay,
        [this] {
            // A cancelled picker gives no day and leaves the date as it was.
            if (const auto day = pickDate(this, m_state->pickerStart(), m_state->firstPickable(), m_state->lastPickable()))
                m_state->date = *day;
        },
        QStringLiteral("reminderDay3"), m_body));
    days->addStretch(1);
    column->addLayout(days);

    column->addWidget(heading(kv::t(QStringLiteral("selectTime")), m_body));
    auto* times = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        const QTime at = ReminderDialogState::quickTime(i);
        times->addWidget(pill(
            ReminderDialogState::quickTimeLabel(i), s.time == at, [this, at] { m_state->time = at; },
            QStringLiteral("reminderTime%1").arg(i), m_body));
    }
    // The time is optional, so its presence is tested before it is dereferenced; with none set,
    // the fourth pill shows its prompt, unselected.
    const bool otherTime = s.time && !s.isQuickTime(*s.time);
    times->addWidget(pill(
        otherTime ? reminderTimeText(*s.time) : kv::t(QStringLiteral("pickTime")), otherTime,
        [this] {
            const QDateTime now = m_env.clock ? m_env.clock() : QDateTime::currentDateTime();
            // The picker opens at the chosen time or, without one, at the current time. Only hour
            // and minute are kept: 14:35:20 is stored as 14:35:00.
            if (const auto at = pickTime(this, m_state->time.value_or(now.time())))
                m_state->time = QTime(at->hour(), at->minute());
        },
        QStringLiteral("reminderTime3"), m_body));
    times->addStretch(1);
    column->addLayout(times);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    // A new reminder has nothing to delete, so the button exists only when editing.
    if (s.isEditing()) {
        auto* remove = new QPushButton(s.deleting ? QStringLiteral("…") : kv::t(QStringLiteral("delete")), m_body);
        remove->setObjectName(QStringLiteral("reminderDelete"));
        remove->setIcon(binIcon(QColor(kRed)));
        remove->setEnabled(!s.deleting);
        remove->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 6px; padding: 6px "
                                             "14px; background: transparent; }")
                                  .arg(kRed));
        connect(remove, &QPushButton::clicked, this, &ReminderDialog::remove);
        buttons->addWidget(remove);
    }
    buttons->addStretch(1);
    auto* save = new QPushButton(
        s.saving ? QStringLiteral("…") : kv::t(s.isEditing() ? QStringLiteral("update") : QStringLiteral("save")), m_body);
    save->setObjectName(QStringLiteral("reminderSave"));
    save->setEnabled(!s.saving);
    save->setStyleSheet(
        themedSheet(
            QStringLiteral(
                "QPushButton { color: @onAccent; background: %1; border-radius: 6px; padding: 7px 22px; font-weight: 700; }"))
            .arg(kAccent));
    connect(save, &QPushButton::clicked, this, &ReminderDialog::save);
    buttons->addWidget(save);
    column->addLayout(buttons);
    m_root->addWidget(m_body);
    // Added to a shown dialog, a new body is not shown by itself.
    m_body->show();
}

// Checks in order for a save under way, a time, an open database and a signed-in user, and stops
// at the first that fails. The missing time is thus reported even when no database is open. Until
// the state's save is reached nothing is written and the dialog stays open.
void ReminderDialog::save()
{
    if (m_state->saving)
        return;
    const auto db = m_env.database ? m_env.database() : nullptr;
    if (!m_state->time) {
        AppNotify::error(kv::t(QStringLiteral("pickDateTimeReminder")));
        return;
    }
    if (!db) {
        AppNotify::error(
            kv::t(QStringLiteral("failedToSaveReminder"), {{QStringLiteral("error"), QStringLiteral("No active database")}}));
        return;
    }
    // Asked only now, so the write carries whoever is signed in at this moment and not when the
    // dialog opened.
    const std::optional<SignedIn> writer = signedInOrRefuse(m_env.signedIn);
    if (!writer)
        return;
    finish(m_state->save(*db, *writer));
}

void ReminderDialog::remove()
{
    if (!m_state->isEditing() || m_state->deleting)
        return;
    // The question comes before the database and the sign-in are looked up, so both are fresh
    // after the user's answer. An unset confirmDelete counts as a no.
    if (!confirmDelete || !confirmDelete(this))
        return;
    const auto db = m_env.database ? m_env.database() : nullptr;
    if (!db)
        return;
    const std::optional<SignedIn> writer = signedInOrRefuse(m_env.signedIn);
    if (!writer)
        return;
    finish(m_state->remove(*db, *writer));
}

// Common end of save() and remove().
void ReminderDialog::finish(const ReminderDialogState::Outcome& outcome)
{
    if (!outcome.done) {
        // An outcome may fail without a message key; then the dialog is redrawn with no notice.
        if (outcome.messageKey)
            AppNotify::error(kv::t(*outcome.messageKey, {{QStringLiteral("error"), outcome.error}}));
        // Redraws so that the buttons' text and enabled state match the state's saving and
        // deleting flags after the attempt.
        build();
        return;
    }
    // Reached only after a successful write, and before accept() ends the dialog.
    if (m_env.schedulePush)
        m_env.schedulePush();
    accept();
}

// Runs the dialog from the stack, so its state is gone on return and the caller gets no result.
// The dialog holds its own copy of env.
void showReminderDialog(QWidget* context, const ReminderDialogEnvironment& env, std::optional<QString> referenceType,
                        std::optional<QString> defaultNote, std::optional<Reminder> existing)
{
    ReminderDialog dialog(env, {std::move(referenceType), std::nullopt, std::move(defaultNote), std::move(existing)}, context);
    execOverBarrier(&dialog, context);
}
