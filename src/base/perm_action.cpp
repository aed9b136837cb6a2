/*
 * Maps each action to its stored letter and its label key; encodePermissions writes these letters
 * and decodePermissions looks for them, so a changed letter would no longer match texts already
 * stored.
 */
#include "base/perm_action.h"

QChar letter(PermAction action)
{
    switch (action) {
    case PermAction::view:
        return u'v';
    case PermAction::add:
        return u'a';
    case PermAction::edit:
        return u'e';
    case PermAction::delete_:
        return u'd';
    }
    return {};
}

QString labelKey(PermAction action)
{
    switch (action) {
    case PermAction::view:
        return QStringLiteral("permRead");
    case PermAction::add:
        return QStringLiteral("permAdd");
    case PermAction::edit:
        return QStringLiteral("permWrite");
    case PermAction::delete_:
        return QStringLiteral("permDelete");
    }
    return {};
}
