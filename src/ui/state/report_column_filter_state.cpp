/*
 * Keeps the list of report columns the user hid and rebuilds it from stored text. load holds on to
 * the raw value and parses it against the current columns. setColumns parses it again when the
 * columns change, until a toggle drops it.
 */
#include "ui/state/report_column_filter_state.h"

ReportColumnFilterState::ReportColumnFilterState(QStringList columns, QSet<QString> forcedHidden)
    : m_columns(std::move(columns))
    , m_forced(std::move(forcedHidden))
{
}

QStringList ReportColumnFilterState::offered() const
{
    QStringList out;
    for (const QString& label : m_columns)
        if (!m_forced.contains(label))
            out.append(label);
    return out;
}

QSet<QString> ReportColumnFilterState::_effective() const
{
    return hiddenSet() | m_forced;
}

bool ReportColumnFilterState::load(const std::optional<QString>& stored)
{
    m_stored = stored;
    return apply(stored);
}

bool ReportColumnFilterState::setColumns(QStringList columns)
{
    m_columns = std::move(columns);
    // The outer optional is empty before load and after a toggle, and then the list stays; a held
    // inner none still applies the defaults.
    return m_stored ? apply(*m_stored) : false;
}

bool ReportColumnFilterState::apply(const std::optional<QString>& stored)
{
    if (!stored) {
        if (m_defaults.isEmpty() || m_hidden == m_defaults)
            return false;
        m_hidden = m_defaults;
        return true;
    }
    if (stored->isEmpty())
        return false;
    QStringList kept;
    for (const QString& part : stored->split(QLatin1Char(',')))
        if (m_columns.contains(part) && !kept.contains(part))
            kept.append(part);
    // With columns A and B, "B,X,B" keeps just B; text that names no current column leaves the
    // list as it was.
    if (kept.isEmpty() || kept == m_hidden)
        return false;
    m_hidden = kept;
    return true;
}

QString ReportColumnFilterState::toggle(const QString& label)
{
    if (m_forced.contains(label) || !m_columns.contains(label))
        return storedText(); // never offered, never stored
    if (!m_hidden.removeOne(label))
        m_hidden.append(label);
    m_stored.reset();
    return storedText();
}

bool ReportColumnFilterState::setForcedHidden(QSet<QString> forced)
{
    if (forced == m_forced)
        return false;
    m_forced = std::move(forced);
    return true;
}
