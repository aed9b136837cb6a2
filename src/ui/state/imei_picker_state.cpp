/*
 * Filters the offered rows by the query and keeps ticks as a set of ids, apart from the rows. A
 * tick therefore survives a query that hides its row, and chosen returns it all the same.
 */
#include "ui/state/imei_picker_state.h"

ImeiPickerState::ImeiPickerState(QList<ProductImei> options, const QStringList& initialSelectedIds)
    : m_options(std::move(options))
    , m_selected(initialSelectedIds.begin(), initialSelectedIds.end())
{
}

QString ImeiPickerState::entryText(const QString& typed)
{
    QString text;
    text.reserve(typed.size());
    for (const QChar c : typed) {
        if (!c.isSpace())
            text.append(c);
    }
    return text;
}

QList<ProductImei> ImeiPickerState::visible() const
{
    if (m_query.isEmpty())
        return m_options;
    // Only the query is upper-cased, so a row whose number held lower-case letters would not be
    // found by them.
    const QString upper = m_query.toUpper();
    QList<ProductImei> rows;
    for (const ProductImei& row : m_options) {
        if (row.imei.contains(upper))
            rows.append(row);
    }
    return rows;
}

void ImeiPickerState::toggle(const QString& id)
{
    if (!m_selected.remove(id))
        m_selected.insert(id);
}

bool ImeiPickerState::submitScan(const QString& entry)
{
    const QString number = entry.trimmed().toUpper();
    if (number.isEmpty())
        return false;
    const ProductImei* match = nullptr;
    for (const ProductImei& row : m_options) {
        if (row.imei == number) {
            match = &row;
            break;
        }
    }
    // The fallback row comes from the stored query, not from the entry passed in, so setQuery must
    // have run for the current text first.
    const QList<ProductImei> shown = visible();
    if (!match && shown.size() == 1) {
        for (const ProductImei& row : m_options) {
            if (row.id == shown.first().id)
                match = &row;
        }
    }
    if (!match)
        return false;
    // Scanning the same number twice ticks the row and then unticks it.
    toggle(match->id);
    // Clearing the query shows the full list for the next scan; a failed scan leaves it as it was.
    m_query.clear();
    return true;
}

QList<ProductImei> ImeiPickerState::chosen() const
{
    QList<ProductImei> rows;
    // Walking the options gives the offered order and leaves out selected ids that match no
    // offered row.
    for (const ProductImei& row : m_options) {
        if (m_selected.contains(row.id))
            rows.append(row);
    }
    return rows;
}
