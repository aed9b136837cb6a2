#pragma once

#include "base/page_slice.h"
#include "database/schema_tables.h"
#include "print/estimate_pdf.h"
#include "ui/state/list_frame_state.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class AppDatabase;

// What one read of the estimates list asks: the tenant's estimates of a status (none: all), in a
// range (whole seconds, both ends included), whose number or customer holds the lower-cased
// search; today's bounds for the first figure; the estimate in view read afresh.
struct EstimatesFilter {
    QString tenantId;
    QString search;
    std::optional<QString> status;
    std::optional<qint64> fromSecs;
    std::optional<qint64> toSecs;
    qint64 todayFrom = 0;
    qint64 todayTo = 0;
    std::optional<QString> chosenId;
};

struct EstimatesPage {
    PageSlice<Estimate> slice; // total = the estimates the filter leaves
    qint64 allCount = 0;       // every estimate of the tenant, before any filter
    double todayBase = 0.0;    // today's estimates in the base currency (at their stored rates)
    double allBase = 0.0;      // every estimate in the base currency
    std::optional<QString> chosenAsked;
    std::optional<Estimate> chosen; // none when it is gone
};

// Newest estimate date first; filters, order, page and figures in SQL with bound values.
EstimatesPage loadEstimatesPage(AppDatabase& db, const EstimatesFilter& filter, int page);
// Every estimate the filter leaves, in the list's order (the CSV export).
std::vector<Estimate> loadEstimatesForExport(AppDatabase& db, const EstimatesFilter& filter);
// The lines of one estimate of the tenant, in stored order.
std::vector<EstimateItem> loadEstimateItems(AppDatabase& db, const QString& tenantId, const QString& estimateId);
// The tenant's bank accounts that are not deleted, for a conversion paid by bank.
std::vector<Account> loadEstimateBanks(AppDatabase& db, const QString& tenantId);
// The customer's account row of a print, none when it is gone.
std::optional<Account> loadEstimateParty(AppDatabase& db, const QString& tenantId, const std::optional<QString>& customerId);

// "؋ 350.00": the symbol, a blank and two decimals; a right-to-left symbol keeps its figure after it.
QString estimateMoneyText(const QString& symbol, double amount);

// An amount with the symbol it is shown in.
struct EstimateMoney {
    QString symbol;
    double amount = 0.0;
    QString formatted() const { return estimateMoneyText(symbol, amount); }
};

// An estimate's amount as the list shows it: in its own currency with no display currency
// ("Original"), else in the display currency through the base (the stored rate, 1 without one;
// a display rate of 0 counts as 1).
EstimateMoney displayMoney(const Estimate& estimate, const std::optional<QString>& displayCurrencyId,
                           const std::vector<Currency>& currencies, const QString& baseSymbol, double amount);

// "05/03/2025"; the em dash without a moment.
QString fmtDateShort(const std::optional<QDateTime>& moment);

// The three key figures, over every estimate of the tenant.
struct EstimateFigures {
    QString today;
    QString count;
    QString totalValue;
};
EstimateFigures estimateFigures(const EstimatesPage& page, const std::optional<QString>& displayCurrencyId,
                                const std::vector<Currency>& currencies, const QString& baseSymbol);

// How a status is shown: its key's text and its tone; any other status as stored, muted.
enum class EstimateTone { draft, converted, cancelled, muted };
EstimateTone estimateTone(const QString& status);
QString estimateStatusText(const QString& status);

// "3 Box", "2.50": whole quantities without decimals, the trimmed unit name after a blank.
QString estimateQuantityText(double quantity, const std::optional<QString>& unitName);

// Which actions the detail panel offers.
struct EstimateActions {
    bool actionRow = false;
    bool edit = false;
    bool convert = false;
    bool cancel = false;
};
EstimateActions estimateActions(const Estimate& estimate, bool mayEdit, bool mayDelete, bool mayAddInvoices,
                                bool conversionOpen);

// The CSV of the estimates: "#" and the visible columns, "1500.00" for amounts, no line feed
// after the last record; values a spreadsheet would run or split are quoted.
QString estimatesCsvText(const std::vector<Estimate>& rows, const QStringList& hidden);
// "Estimates_2025-03-05.csv": one name a day, so a second export replaces the first (after asking).
QString estimatesCsvName(const QDate& today);

// The print of a stored estimate: its own fields, "Walk-in" without a customer name, the unit
// name of a line only when the line names both its unit and a unit name.
EstimatePdfInput estimatePrintInput(const Estimate& estimate, const std::vector<EstimateItem>& items,
                                    const std::optional<Account>& party, InvoicePrintRef ref);

// A notice for the user, in the user's language; none when nothing is to be said.
struct EstimateNotice {
    enum class Kind { none, error, warning, success };
    Kind kind = Kind::none;
    QString text;
    static EstimateNotice error(QString text) { return {Kind::error, std::move(text)}; }
    static EstimateNotice warning(QString text) { return {Kind::warning, std::move(text)}; }
    static EstimateNotice success(QString text) { return {Kind::success, std::move(text)}; }
};

// The estimates list without widgets, on the list frame's state (search, status chip, range,
// page, chosen row): display currency, hidden columns, select mode and marks, the estimate in
// view with its lines, the editor switch, cancelling, and the conversion panel.
class EstimatesScreenState : public ListFrameState {
public:
    static inline const QString kStateClass = QStringLiteral("_EstimatesScreenState");
    static const QStringList& columnIds(); // "Estimate#", "Date", "Customer", "Amount", "Status"
    static QString colPrefKey() { return QStringLiteral("hidden_cols_") + kStateClass; }
    static inline const QString kFallbackSymbol = QStringLiteral("AFN");

    EstimatesFilter filter(const QString& tenantId, const QDateTime& now) const;
    void setResult(EstimatesPage page);
    bool loaded() const { return m_loaded; }
    const EstimatesPage& result() const { return m_result; }
    const PageSlice<Estimate>& paged() const { return m_result.slice; }
    // The row number of a page's row: numbering runs on across pages.
    int rowNumber(int position) const { return m_result.slice.start + position + 1; }

    const std::optional<QString>& displayCurrencyId() const { return m_displayCurrencyId; }
    void setDisplayCurrency(std::optional<QString> id) { m_displayCurrencyId = std::move(id); }

    // The base symbol kept: the last one delivered, "AFN" before the first.
    const QString& baseSymbol() const { return m_symbol; }
    void offerSymbol(const std::optional<QString>& symbol);

    // Hidden columns in the order they were hidden; a stored id naming no column stays.
    const QStringList& hiddenColumns() const { return m_hidden; }
    bool isHidden(const QString& column) const { return m_hidden.contains(column); }
    void loadColumnPrefs(const std::optional<QString>& stored);
    // Switches a column; the text to store under colPrefKey.
    QString toggleColumn(const QString& column);

    bool selectMode() const { return m_selectMode; }
    void toggleSelectMode();
    void toggleRow(const QString& id);
    bool isMarked(const QString& id) const { return m_marked.contains(id); }
    int markedCount() const { return int(m_marked.size()); }

    // A tap outside select mode: closes the panel of the estimate in view (true), else asks
    // for the estimate to be viewed (false). In select mode it marks instead (true).
    bool tapHandledWithoutRead(const Estimate& estimate);
    void viewEstimate(const Estimate& estimate, std::vector<EstimateItem> items);
    void clearView();
    const std::optional<Estimate>& viewed() const { return m_viewed; }
    const std::vector<EstimateItem>& viewedItems() const { return m_items; }

    bool editorOpen() const { return m_editorOpen; }
    const std::optional<Estimate>& editing() const { return m_editing; }
    void openEditor(std::optional<Estimate> estimate);
    void closeEditor();
    // After a save the list returns with nothing in view.
    void editorSaved();

    // The panel's currency: the estimate's own when the list of currencies holds it.
    QString panelSymbol(const std::vector<Currency>& currencies) const;

    bool cancelling() const { return m_cancelling; }
    // Cancels the estimate in view (rights and the question come first, from the screen). A
    // failure is said with its text and clears the flag; success lets the estimate go.
    EstimateNotice cancelViewed(AppDatabase& db, const QString& tenantId);

    // The conversion panel; its choices outlive it and the estimate in view.
    bool conversionOpen() const { return m_conversionOpen; }
    void openConversion() { m_conversionOpen = true; }
    void closeConversion() { m_conversionOpen = false; }
    QString method = QStringLiteral("cash");
    std::optional<QString> bankAccountId;
    std::optional<double> amountReceived;
    QString notes;
    std::vector<Account> banks;
    // Parses the amount field: none when it is not a number.
    void setAmountReceivedText(const QString& text);
    bool converting() const { return m_converting; }
    // The change due of a cash payment: received (the total when none) less the total, not below 0.
    double changeDue() const;
    // The invoice is written at the currency's rate of today: the rate and the total in the base
    // currency, or none for an estimate in the base currency.
    std::optional<QString> conversionRateLine(const std::vector<Currency>& currencies) const;

    struct ConversionHooks {
        bool useImei = false;
        // The serial numbers picked for a line; none when the picker was dismissed.
        std::function<std::optional<QList<ProductImei>>(const QList<ProductImei>& options, const QString& productName)>
            chooseImeis;
        // The screen went away meanwhile: stop without a word.
        std::function<bool()> gone;
    };
    // Converts the estimate in view (the add right on sales invoices was checked by the screen).
    EstimateNotice convertViewed(AppDatabase& db, const QString& tenantId, const std::optional<QString>& userId,
                                 const QDateTime& now, const ConversionHooks& hooks);

protected:
    QStringList filterKeyParts() const override { return {}; }

private:
    EstimatesPage m_result;
    bool m_loaded = false;
    std::optional<QString> m_displayCurrencyId;
    QString m_symbol = kFallbackSymbol;
    QStringList m_hidden;
    bool m_selectMode = false;
    QSet<QString> m_marked;
    std::optional<Estimate> m_viewed;
    std::vector<EstimateItem> m_items;
    bool m_editorOpen = false;
    std::optional<Estimate> m_editing;
    bool m_cancelling = false;
    bool m_conversionOpen = false;
    bool m_converting = false;
};
