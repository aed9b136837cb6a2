#pragma once

#include "base/perm_action.h"
#include "database/schema_tables.h"
#include "domain/accounting/currency_catalogue.h"
#include "features/gl/gl_environment.h"
#include "ui/state/currency_edit_dialog_state.h"

#include <QString>

#include <optional>
#include <vector>

// The tenant's currencies in stored order.
std::vector<Currency> loadCurrencyRows(AppDatabase& db, const QString& tenantId);

// The cross-rate table without widgets: the list, the two chosen currencies, the rates and the
// decisions of the add, edit and delete flows around the dialogs the screen shows.
class CurrenciesState {
public:
    static inline const QString kModule = QStringLiteral("accounts.currencies");

    explicit CurrenciesState(GlEnvironment environment);
    const GlEnvironment& environment() const { return m_env; }

    bool loading() const { return m_loading; }
    // A new list: the choices are mended so that neither points past the end and, with two
    // currencies or more, they differ.
    void setList(std::vector<Currency> list);
    const std::vector<Currency>& list() const { return m_list; }
    int first() const { return m_first; }
    int second() const { return m_second; }
    void setFirst(int index) { m_first = index; }
    void setSecond(int index) { m_second = index; }

    // A stored rate of 0 counts as 1.
    double erOf(int index) const;
    // Units of the chosen currency one unit of the row's is worth.
    double rate(int row, int chosen) const;
    static QString rateText(double rate);
    // The code the dialog's rate line names: the first base, else the first currency, else "".
    QString baseCode() const;

    bool can(PermAction action) const;
    bool guard(PermAction action) const;

    // What the save of a dialog's answer needs asked first.
    struct SavePlan {
        bool wasBase = false;
        bool baseMoves = false; // another currency becomes the base
    };
    SavePlan planSave(const std::optional<Currency>& edited, const CurrencyDialogResult& answer) const;
    struct Outcome {
        bool done = false;
        QString title;
        QString message;
    };
    Outcome save(const std::optional<Currency>& edited, const CurrencyDialogResult& answer, bool baseMoves);
    Outcome remove(const Currency& currency);
    Outcome restore(const Currency& currency);

private:
    GlEnvironment m_env;
    bool m_loading = true;
    std::vector<Currency> m_list;
    int m_first = 0;
    int m_second = 1;
};
