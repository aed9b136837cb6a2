/*
 * Maps a stored payment status to a colour and label by exact, case-sensitive comparison, so
 * "Paid" with a capital falls through to the last return and shows untranslated.
 */
#include "ui/state/register_status.h"

#include "base/localization/translate.h"

RegisterChipStyle paymentStatusStyle(const QString& status, const QColor& muted, const QString& cancelledKey)
{
    if (status == u"paid")
        return {kRegisterSuccess, kv::t(QStringLiteral("paid"))};
    if (status == u"unpaid")
        return {kRegisterDanger, kv::t(QStringLiteral("unpaid"))};
    if (status == u"partial")
        return {kRegisterWarning, kv::t(QStringLiteral("partial"))};
    if (status == u"cancelled")
        return {muted, kv::t(cancelledKey)};
    return {muted, status};
}
