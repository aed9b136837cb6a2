/*
 * The full list stays untouched in its given order; the search is applied afresh on each read and
 * the page is cut from the result. The open and close calls set m_creating and m_editing together,
 * so creating and editing never hold at once.
 */
#include "features/expenses/expense_types_state.h"

#include "base/text_fold.h"

void ExpenseTypesState::setTypes(QList<ExpenseType> types)
{
    m_types = std::move(types);
    m_loaded = true;
}

void ExpenseTypesState::setSearch(const QString& text)
{
    m_search = text.trimmed();
    m_page = 0;
}

QList<ExpenseType> ExpenseTypesState::filtered() const
{
    if (m_search.isEmpty())
        return m_types;
    const QString query = foldForSearch(m_search);
    QList<ExpenseType> kept;
    for (const ExpenseType& type : m_types)
        if (foldForSearch(type.nameEn).contains(query) || foldForSearch(type.description.value_or(QString())).contains(query))
            kept.append(type);
    return kept;
}

PageSlice<ExpenseType> ExpenseTypesState::paged()
{
    // setTypes leaves m_page alone, so a shorter list can put it past the end until this writes
    // the clamped page back.
    PageSlice<ExpenseType> slice = PageSlice<ExpenseType>::of(filtered(), m_page);
    m_page = slice.page;
    return slice;
}

void ExpenseTypesState::openCreate()
{
    name.clear();
    description.clear();
    m_editing.reset();
    m_creating = true;
}

void ExpenseTypesState::openEdit(const ExpenseType& type)
{
    name = type.nameEn;
    description = type.description.value_or(QString());
    m_editing = type;
    m_creating = false;
}

void ExpenseTypesState::closePanel()
{
    // The inputs keep their text; either open call overwrites them.
    m_editing.reset();
    m_creating = false;
}

void ExpenseTypesState::forget(const QString& id)
{
    if (isEditing(id))
        closePanel();
}
