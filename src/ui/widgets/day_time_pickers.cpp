/*
 * Shows a calendar or a time editor in a small modal dialog and returns what was chosen. Each
 * picker makes its own control inside an OwnedDialog and hands both to runPicker(), which adds the
 * buttons and runs the dialog. The control belongs to the dialog, so its value is read before the
 * dialog leaves scope.
 */
#include "ui/widgets/day_time_pickers.h"

#include "base/localization/translate.h"
#include "ui/widgets/owned_dialog.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The control above Cancel and OK; true when the dialog was accepted.
bool runPicker(OwnedDialog<QDialog>& dialog, QWidget* control)
{
    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(control);
    auto* buttons = new QDialogButtonBox(dialog.get());
    buttons->addButton(kv::t(QStringLiteral("cancel"), QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    buttons->addButton(kv::t(QStringLiteral("ok"), QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

std::optional<QDate> pickDayInRange(QWidget* parent, const QDate& initial, const QDate& first, const QDate& last)
{
    OwnedDialog<QDialog> dialog(parent);
    dialog->setObjectName(QStringLiteral("glDatePicker"));
    auto* calendar = new QCalendarWidget(dialog.get());
    // An initial day outside first to last is moved to the nearer end: 2019-05-01 against a first
    // day of 2020-01-01 opens on 2020-01-01.
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(initial);
    QObject::connect(calendar, &QCalendarWidget::activated, dialog.get(), &QDialog::accept);
    if (!runPicker(dialog, calendar))
        return std::nullopt;
    return calendar->selectedDate();
}

std::optional<QTime> pickTimeOfDay(QWidget* parent, const QTime& initial)
{
    OwnedDialog<QDialog> dialog(parent);
    dialog->setObjectName(QStringLiteral("glTimePicker"));
    auto* edit = new QTimeEdit(initial, dialog.get());
    // The 24-hour form without AM or PM: three in the afternoon stands as 15:00.
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    if (!runPicker(dialog, edit))
        return std::nullopt;
    return edit->time();
}
