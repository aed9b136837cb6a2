#include "base/user_names.h"

#include "base/localization/translate.h"

QString defaultAdminName()
{
    return kv::t(QStringLiteral("admin"), QStringLiteral("Admin"));
}

QString shownUserName(const QString& stored)
{
    // Only the untouched English default: a name the owner typed is theirs.
    return stored.trimmed() == u"Admin" ? defaultAdminName() : stored;
}
