#pragma once

#include "ui/state/hidden_columns.h"

#include <QHash>

// A list screen's stored preferences held in memory: what the screen loads and saves.
struct MemoryPrefs {
    QHash<QString, QString> values;
    HiddenColumns::Load load()
    {
        return [this](const QString& key) -> std::optional<QString> {
            if (!values.contains(key))
                return std::nullopt;
            return values.value(key);
        };
    }
    HiddenColumns::Save save()
    {
        return [this](const QString& key, const QString& value) { values.insert(key, value); };
    }
};
