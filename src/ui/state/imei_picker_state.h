#pragma once

#include "database/schema_tables.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The IMEI picker without widgets: the offered rows in the caller's order, the search text and
// the ticked ids. Numbers are compared upper-case, as the register stores them.
class ImeiPickerState {
public:
    ImeiPickerState(QList<ProductImei> options, const QStringList& initialSelectedIds = {});

    const QList<ProductImei>& options() const { return m_options; }
    const QString& query() const { return m_query; }
    bool isSelected(const QString& id) const { return m_selected.contains(id); }
    qsizetype selectedCount() const { return m_selected.size(); }

    // Text as the entry may hold it: spaces, tabs and line breaks dropped.
    static QString entryText(const QString& typed);
    void setQuery(const QString& entry) { m_query = entry.trimmed(); }
    // The rows shown for the query, in offered order.
    QList<ProductImei> visible() const;
    void toggle(const QString& id);

    // Enter in the entry (a scanner types a number and Enter): the exact number, else the one
    // visible row, is ticked or unticked. True when a row matched; the caller then empties
    // the entry.
    bool submitScan(const QString& entry);
    // Every ticked row, in offered order.
    QList<ProductImei> chosen() const;

private:
    QList<ProductImei> m_options;
    QString m_query;
    QSet<QString> m_selected;
};
