/*
 * Holds which columns are hidden and keeps that set in step with a stored text. The constructor
 * loads it once; each accepted toggle then saves the whole set again under the same key.
 */
#include "ui/state/hidden_columns.h"

HiddenColumns::HiddenColumns(QString screenStateClass, QStringList columns, Load load, Save save)
    : m_key(prefKey(screenStateClass))
    , m_columns(std::move(columns))
    , m_save(std::move(save))
{
    const std::optional<QString> stored = load ? load(m_key) : std::nullopt;
    if (!stored)
        return;
    for (const QString& key : stored->split(u',', Qt::SkipEmptyParts)) {
        // Keys of columns the screen no longer has are dropped, so they can't count towards the
        // hidden total.
        if (m_columns.contains(key))
            m_hidden.insert(key);
    }
    // A stored value that would hide every column shows them all again.
    if (m_hidden.size() >= m_columns.size())
        m_hidden.clear();
}

void HiddenColumns::toggle(const QString& key)
{
    if (!m_columns.contains(key) || !columnToggleEnabled(m_columns, m_hidden, key))
        return;
    // remove returns false when the key was not hidden, so the one call decides between showing
    // and hiding.
    if (!m_hidden.remove(key))
        m_hidden.insert(key);
    // A QSet has no fixed order; walking the columns gives the same text for the same set.
    QStringList ordered;
    for (const QString& column : std::as_const(m_columns)) {
        if (m_hidden.contains(column))
            ordered.append(column);
    }
    if (m_save)
        m_save(m_key, ordered.join(u','));
}

bool columnToggleEnabled(const QStringList& columns, const QSet<QString>& hidden, const QString& key)
{
    // Of three columns with one hidden, 1 < 2 lets another go; with two hidden, 2 < 2 keeps the
    // last.
    return hidden.contains(key) || hidden.size() < columns.size() - 1;
}
