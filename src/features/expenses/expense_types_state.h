#pragma once

#include "base/page_slice.h"
#include "database/schema_accounting.h"

#include <QList>
#include <QString>

#include <optional>

// The expense types tab without widgets: the trimmed search over name and description, the
// page of 15, and the side panel with its two inputs and its busy flag.
class ExpenseTypesState {
public:
    static inline const QString kStateClass = QStringLiteral("_ExpenseTypesScreenState");

    void setTypes(QList<ExpenseType> types);
    bool loaded() const { return m_loaded; }
    const QList<ExpenseType>& types() const { return m_types; }

    const QString& search() const { return m_search; }
    // The typed text trimmed; back to the first page.
    void setSearch(const QString& text);
    QList<ExpenseType> filtered() const;
    // The page of the filtered list, clamped; the page kept is the slice's.
    PageSlice<ExpenseType> paged();
    void setPage(int page) { m_page = page; }
    int page() const { return m_page; }

    // The panel.
    bool panelShown() const { return m_creating || m_editing.has_value(); }
    bool creating() const { return m_creating; }
    const std::optional<ExpenseType>& editing() const { return m_editing; }
    bool isEditing(const QString& id) const { return m_editing && m_editing->id == id; }
    void openCreate();
    void openEdit(const ExpenseType& type);
    void closePanel();
    // The panel's type went away (deleted here or elsewhere): the panel closes.
    void forget(const QString& id);

    QString name;
    QString description;
    bool saving = false;

private:
    QList<ExpenseType> m_types;
    bool m_loaded = false;
    QString m_search;
    int m_page = 0;
    bool m_creating = false;
    std::optional<ExpenseType> m_editing;
};
