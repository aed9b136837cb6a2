/*
 * Derives Qt's application-wide layout direction from the locale pod, on each change signal and
 * once at the start.
 */
#include "ui/shell/layout_direction.h"

#include "platform/localization/writing_direction.h"
#include "session/app_state.h"

#include <QGuiApplication>

namespace {

void applyDirection()
{
    const bool rtl = isRightToLeft(localePod().get(), std::nullopt);
    QGuiApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
}

} // namespace

void followInterfaceLanguageDirection(QObject* context)
{
    QObject::connect(&localePod(), &StateNode::changed, context, &applyDirection);
    // The signal covers later changes only; this applies the language already set.
    applyDirection();
}
