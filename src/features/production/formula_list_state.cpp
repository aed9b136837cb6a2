/*
 * Holds the page of formulas on display and carries out a formula's delete, turning exceptions
 * into an outcome with a text to show. remove puts the question before the static removeAsked and
 * the push after it.
 */
#include "features/production/formula_list_state.h"

#include "base/domain_input_error.h"
#include "base/exception_text.h"
#include "domain/production/production_formula_service.h"

void FormulaListState::showPage(FormulaListPage page)
{
    m_page = std::move(page);
    // Read from m_page because the parameter has already been moved from on the line above.
    setPage(m_page.slice.page);
    m_delivered = true;
}

FormulaListState::DeleteOutcome FormulaListState::remove(AppDatabase& db, const QString& tenantId, const QString& formulaId,
                                                         const std::function<bool()>& confirm,
                                                         const std::function<QDateTime()>& clock,
                                                         const std::function<void()>& push)
{
    // Without a confirm callback the answer counts as no: the default outcome is declined and the
    // database is not touched.
    if (!confirm || !confirm())
        return {};
    const DeleteOutcome outcome = removeAsked(db, tenantId, formulaId, clock);
    if (outcome.kind == DeleteOutcome::Kind::deleted && push)
        push();
    return outcome;
}

FormulaListState::DeleteOutcome FormulaListState::removeAsked(AppDatabase& db, const QString& tenantId, const QString& formulaId,
                                                              const std::function<QDateTime()>& clock)
{
    try {
        // The last argument does nothing, since remove does its own push, and only after a deleted
        // outcome.
        ProductionFormulaService(db, tenantId, clock, [] {}).deleteFormula(formulaId);
    } catch (const DomainInputError& error) {
        return {DeleteOutcome::Kind::failed, error.message()};
    } catch (const std::exception& error) {
        return {DeleteOutcome::Kind::failed, exceptionText(error)};
    }
    return {DeleteOutcome::Kind::deleted, {}};
}
