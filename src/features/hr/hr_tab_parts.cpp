/*
 * Builds row buttons, a scrolling card holder and a delete question for the short HR lists.
 */
#include "features/hr/hr_tab_parts.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/depot_form.h"

#include <QFrame>
#include <QLabel>
#include <QMetaObject>
#include <QScrollArea>
#include <QVBoxLayout>

DepotEditDeleteButtons* hrRowButtons(QObject* owner, std::function<void()> edit, std::function<void()> remove,
                                     const std::function<bool(PermAction)>& can, QWidget* parent)
{
    // Wraps an action so that a click merely posts it: the queued call runs after the button's
    // signal has returned, when a redraw may replace the button. Qt drops a posted call whose
    // owner is gone, but the owner pointer itself must still be valid at the click.
    const auto later = [owner](std::function<void()> action) {
        return [owner, action = std::move(action)] { QMetaObject::invokeMethod(owner, action, Qt::QueuedConnection); };
    };
    return new DepotEditDeleteButtons({.print = {}, .edit = later(std::move(edit)), .remove = later(std::move(remove))}, can, parent);
}

QScrollArea* hrScrolledCard(QWidget* card, QWidget* page)
{
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget(scroll);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    card->setParent(holder);
    column->addWidget(card);
    // The stretch takes the spare height, so a short card stays at the top instead of growing.
    column->addStretch(1);
    scroll->setWidget(holder);
    return scroll;
}

bool hrConfirmDeleteUsed(const HrEnvironment& env, QWidget* parent, int employeeCount, const PermissionTest& guard)
{
    QString message = kv::t(QStringLiteral("cannotBeUndone"));
    // A count of 3 adds a second line with {count} replaced by 3; zero leaves the first line
    // alone.
    if (employeeCount > 0)
        message += u'\n' + kv::t(QStringLiteral("usedByEmployees")).replace(QStringLiteral("{count}"), QString::number(employeeCount));
    return env.confirmDeleteSaying ? env.confirmDeleteSaying(parent, message, guard)
                                   : confirmDeleteAction(parent, message, kv::t(QStringLiteral("deleteThisEntry")), guard);
}
