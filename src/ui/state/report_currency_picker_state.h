#pragma once

#include "database/schema_accounting.h"
#include "domain/reports/report_currency_view.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

// One entry of the report currency menu.
struct ReportCurrencyEntry {
    QString id;
    // The symbol, two spaces and the code; the code alone without a symbol.
    QString text;
    bool checked = false;
    bool isBase = false;
    bool operator==(const ReportCurrencyEntry&) const = default;
};

// The report currency chip and its menu, apart from their widgets.
class ReportCurrencyPickerState {
public:
    ReportCurrencyPickerState(std::vector<Currency> currencies, std::optional<QString> chosenId, ReportCurrencyView view);

    // With fewer than two currencies there is nothing to choose and the chip takes no room.
    bool isShown() const { return m_currencies.size() >= 2; }
    // The shown currency's code, or "Currency" while it has none.
    QString chipText() const;
    // A converted report is recognisable at a glance.
    bool isAccented() const { return !m_view.isBase; }
    // The chosen entry is the one of the held id, else the base currency; an id that has gone
    // checks nothing until the user picks again.
    QList<ReportCurrencyEntry> entries() const;
    // What picking the entry stores: none for the base currency, so a later change of base
    // currency is followed without a new choice.
    std::optional<QString> idAfterPicking(const QString& currencyId) const;

private:
    std::vector<Currency> m_currencies;
    std::optional<QString> m_chosenId;
    ReportCurrencyView m_view;
};
