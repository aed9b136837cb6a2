#pragma once

#include <QString>

#include <optional>

// The name a role is shown by wherever a user's role appears: the built-in roles in the
// user's language, any other by the name stored with it; a role whose row is gone (no name)
// reads as an unknown role, never as its id.
QString roleDisplayName(const QString& roleId, const std::optional<QString>& storedName);
