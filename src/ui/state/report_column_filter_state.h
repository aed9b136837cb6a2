#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The column chooser of a report apart from its widgets: the labels the user hid, in the order
// hidden, and the ones the screen hides itself, which are never offered and never stored. The
// stored value is the user's labels joined with "," as shown; labels that are not columns
// (another language, a renamed column) are dropped when read.
class ReportColumnFilterState {
public:
    ReportColumnFilterState(QStringList columns, QSet<QString> forcedHidden);

    QStringList offered() const;
    const QStringList& hidden() const { return m_hidden; }
    QSet<QString> hiddenSet() const { return {m_hidden.cbegin(), m_hidden.cend()}; }
    QSet<QString> _effective() const;

    // Reads the stored value; true when it changed the user's set.
    bool load(const std::optional<QString>& stored);
    // Hides or shows the label; answers the value to store.
    QString toggle(const QString& label);
    QString storedText() const { return m_hidden.join(QLatin1Char(',')); }

    // True when the forced set differs, as a set, from the one before.
    bool setForcedHidden(QSet<QString> forced);
    // Columns learnt after the stored value was read get that value again, unless the user
    // toggled meanwhile; true when it changed the user's set.
    bool setColumns(QStringList columns);
    // Hidden while nothing is stored; a stored empty value means the user shows them.
    void setDefaultHidden(QStringList labels) { m_defaults = std::move(labels); }

private:
    bool apply(const std::optional<QString>& stored);

    QStringList m_columns;
    QSet<QString> m_forced;
    QStringList m_hidden;
    QStringList m_defaults;
    std::optional<std::optional<QString>> m_stored; // set once read; cleared by a toggle
};
