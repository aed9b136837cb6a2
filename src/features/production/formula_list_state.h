#pragma once

#include "features/production/formula_queries.h"
#include "ui/state/list_frame_state.h"

#include <QString>

#include <functional>

class AppDatabase;

// The formula list without widgets, on the list frame's state: the search (the frame's, in
// SQL over the name and the main product's name), the page of 15 read off the interface
// thread (loadFormulaPage), the chosen row, and the delete.
class FormulaListState : public ListFrameState {
public:
    static inline const QString kStateClass = QStringLiteral("_ProductionRawRelationScreenState");

    FormulaListFilter filter(const QString& tenantId) const { return {tenantId, search()}; }
    void showPage(FormulaListPage page);
    const FormulaListPage& shown() const { return m_page; }
    bool delivered() const { return m_delivered; }

    // A row's number across pages, from 1.
    int rowNumber(int indexOnPage) const { return m_page.slice.start + indexOnPage + 1; }
    bool showsPager() const { return m_page.slice.pageCount > 1; }
    bool isEmpty() const { return m_page.slice.rows.isEmpty(); }

    struct DeleteOutcome {
        enum class Kind { declined, deleted, failed };
        Kind kind = Kind::declined;
        QString message; // the failure's text in the user's language
    };
    // confirm asks the delete right and the question; the soft delete and its record then run
    // in one transaction. A failure leaves the list as it was.
    DeleteOutcome remove(AppDatabase& db, const QString& tenantId, const QString& formulaId, const std::function<bool()>& confirm,
                         const std::function<QDateTime()>& clock, const std::function<void()>& push);
    // The write of a delete already asked for, and its outcome; safe on the worker (the push is
    // the caller's, after it).
    static DeleteOutcome removeAsked(AppDatabase& db, const QString& tenantId, const QString& formulaId,
                                     const std::function<QDateTime()>& clock);

private:
    FormulaListPage m_page;
    bool m_delivered = false;
};
