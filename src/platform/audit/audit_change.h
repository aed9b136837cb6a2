#pragma once

#include "base/ordered_json.h"

#include <QString>

#include <optional>
#include <vector>

// One changed field of an audit entry: its column and the old and new values as shown.
struct AuditChange {
    QString field;
    std::optional<QString> oldValue;
    std::optional<QString> newValue;

    // {"f": field, "o": old, "n": new}, unknown values as null.
    OrderedJson toJson() const;
    // The stored changes text read back; anything but an array of such objects (with text or
    // null under each key) gives an empty list.
    static std::vector<AuditChange> decode(const std::optional<QString>& text);

    friend bool operator==(const AuditChange&, const AuditChange&) = default;
};

// The changes as the entry stores them: a JSON array in list order.
QString encodeAuditChanges(const std::vector<AuditChange>& changes);
