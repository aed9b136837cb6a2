/*
 * Gives GoogleTest PrintTo overloads, picked by argument type, so a failed comparison shows quoted
 * text, the letters of the granted actions in braces, or the encoded map with its size.
 */
#pragma once
// Readable failure messages for the Qt and permission types these tests compare.

#include "base/perm_action_set.h"
#include "base/permission_catalogue.h"
#include "base/permission_map.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(QLatin1StringView text, std::ostream* out)
{
    *out << '"' << std::string(text.data(), static_cast<size_t>(text.size())) << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const PermActionSet& actions, std::ostream* out)
{
    *out << '{';
    // Walks kPermActions rather than the set, so the letters come out in that order however the
    // set was filled; an empty set prints {}.
    for (const PermAction action : kPermActions) {
        if (actions.contains(action))
            *out << letter(action).toLatin1();
    }
    *out << '}';
}

inline void PrintTo(const PermissionMap& map, std::ostream* out)
{
    *out << encodePermissions(map).toStdString() << " (" << map.size() << " modules)";
}
