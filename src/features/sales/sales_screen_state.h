#pragma once

#include "base/csv_writer.h"
#include "features/sales/sales_list_queries.h"
#include "session/fiscal_year_view.h"
#include "ui/state/account_dropdown_state.h"
#include "ui/state/hidden_columns.h"
#include "ui/state/register_list_state.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// An amount in the currency it is shown in.
struct SalesMoney {
    QString symbol;
    double amount = 0.0;
    // "AFN 1250.50": the symbol, a blank, two decimals, no grouping.
    QString formatted() const;
};

// The sales invoice list without widgets: the filters, the number order, the page, the chosen
// fiscal year, the display currency, the selection and the ticks of select mode, the editor's
// form mode, the two stored preferences and the export's text. The rows, counts and statistics
// come from the list's queries with the filter this state gives.
class SalesScreenState : public RegisterListState {
public:
    static inline const QString kStateClass = QStringLiteral("_SalesScreenState");
    static inline const QStringList kColumns{QStringLiteral("Invoice#"), QStringLiteral("Date"), QStringLiteral("Customer"),
                                             QStringLiteral("Amount"),   QStringLiteral("Paid"), QStringLiteral("Status")};
    static QString colPrefKey() { return HiddenColumns::prefKey(kStateClass); }
    static QString sortPrefKey() { return QStringLiteral("sort_asc_") + kStateClass; }
    // The status chips' values in order: "" stands for every status but cancelled.
    static inline const QStringList kStatuses{QString(), QStringLiteral("paid"), QStringLiteral("unpaid"),
                                              QStringLiteral("partial"), QStringLiteral("cancelled")};

    SalesScreenState(bool form, HiddenColumns::Load load, HiddenColumns::Save save);

    // Form mode: the editor instead of the list.
    const std::optional<SalesInvoice>& editing() const { return m_editing; }
    // Opens the invoice in the editor unless a closed year covers its date or allowEdit refuses
    // (it reports the refusal itself); answers whether the editor opened.
    bool openEdit(const SalesInvoice& invoice, const std::function<bool()>& allowEdit);
    // After a save the editor and the panel close, so that the list shows the fresh invoice.
    void saved() override;

    // Filters (the search, the range, the order, the columns, the page and the fiscal year are
    // the register's): the range keeps both ends or none and "dd/MM/yyyy - dd/MM/yyyy" labels it;
    // flipping the order goes to the first page.
    QString status() const { return chosenStatus().value_or(QString()); }
    void setStatus(const QString& status) { chooseStatus(status); }
    const std::optional<QString>& customerFilter() const { return partyFilter(); }
    void setCustomerFilter(std::optional<QString> id) { setPartyFilter(std::move(id)); }

    // Choosing a closed year also leaves select mode.
    void chooseFiscalYear(std::optional<FiscalYear> year) override;
    static SalesYearWindow yearWindow(const FiscalYearView& view);

    // The list's query for this tenant.
    SalesListFilter filter(const QString& tenantId) const;
    void setResult(SalesListPage page);
    const SalesListPage& result() const { return m_result; }
    bool loaded() const { return m_loaded; }
    void setCounts(const SalesListCounts& counts);
    const SalesListCounts& counts() const { return m_counts; }
    bool countsLoaded() const { return m_countsLoaded; }

    // Currencies.
    void setCurrencies(std::vector<Currency> currencies);
    const std::vector<Currency>& currencies() const { return m_currencies; }
    void setBaseSymbol(const QString& symbol) { m_baseSymbol = symbol; }
    // "PKR" until the base currency's symbol is known.
    QString baseSymbol() const { return m_baseSymbol.isEmpty() ? QStringLiteral("PKR") : m_baseSymbol; }
    const std::optional<QString>& displayCurrencyId() const { return m_displayCurrencyId; }
    void setDisplayCurrencyId(std::optional<QString> id) { m_displayCurrencyId = std::move(id); }
    // The statistics' symbol and divisor: a chosen currency other than the base, at its rate
    // (0 counting as 1); else the base symbol and 1.
    QString statsSymbol() const;
    double statsDivisor() const;
    // The symbol, a blank and two decimals.
    QString statsText(double amount) const;
    // The currency row shows with more than one currency.
    bool showsCurrencyRow() const { return m_currencies.size() > 1; }

    // An invoice amount as a row shows it (see SalesMoney).
    static SalesMoney displayMoney(const SalesInvoice& invoice, const std::optional<QString>& displayCurrencyId,
                                   const QHash<QString, Currency>& currencies, const QString& baseSymbol, double amount);
    SalesMoney displayMoney(const SalesInvoice& invoice, double amount) const;

    // Selection and select mode.
    const std::optional<SalesInvoice>& selected() const { return m_selected; }
    bool isSelected(const SalesInvoice& invoice) const { return m_selected && m_selected->id == invoice.id; }
    // In select mode a tap ticks; otherwise it selects, or clears the selection of the selected one.
    void tap(const SalesInvoice& invoice);
    void clearSelection() { m_selected.reset(); }
    bool selectMode() const { return m_selectMode; }
    // Does nothing while read-only; leaving the mode clears the ticks.
    void toggleSelectMode();
    const QSet<QString>& tickedIds() const { return m_tickedIds; }
    void toggleRow(const QString& id);

    // The customer filter's entries: the walk-in entry, then the customers.
    static QList<PickableAccount> customerEntries(const std::vector<Account>& customers);
    // The name a print carries: "walkIn" without customer, the account's name, else "—".
    static QString printCustomerName(const SalesInvoice& invoice, const QHash<QString, QString>& names);
    // The name a row shows: "walkIn" without customer, the account's name, else "—".
    static QString rowCustomerName(const SalesInvoice& invoice, const QHash<QString, QString>& names)
    {
        return printCustomerName(invoice, names);
    }

    // The export's text over the rows it holds (see loadSalesExportRows); empty without rows.
    CsvWriter exportCsv(const std::vector<SalesInvoice>& rows, const QHash<QString, QString>& accountNames) const;
    // "Sales_2026-12-17".
    static QString exportStamp(const QDate& day);

private:
    void forgetEditing() override { m_editing.reset(); }

    std::optional<SalesInvoice> m_editing;
    std::optional<SalesInvoice> m_selected;
    std::optional<QString> m_displayCurrencyId;
    bool m_selectMode = false;
    QSet<QString> m_tickedIds;

    std::vector<Currency> m_currencies;
    QString m_baseSymbol;
    SalesListPage m_result;
    bool m_loaded = false;
    SalesListCounts m_counts;
    bool m_countsLoaded = false;
};
