#pragma once

#include "session/fiscal_year_view.h"
#include "ui/state/hidden_columns.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// What an invoice register (the sales and the purchases list) keeps besides its rows: the
// editor's form mode, the search, the status and party filters, the date range, the number
// order, the page and its filter key, the chosen fiscal year and the hidden columns with their
// stored order. Each list says how its own differs through the options.
class RegisterListState {
public:
    struct Options {
        QString stateClass;
        // The columns as the column menu names them; asked again when the stored ones are read.
        std::function<QStringList()> columns;
        // Between the two days of the range label.
        QString rangeSeparator;
        // A range with one end missing is dropped whole.
        bool wholeRangeOnly = false;
        // Flipping the order also goes back to the first page at once.
        bool sortGoesToFirstPage = false;
        // An empty or missing stored value leaves the columns as they are; otherwise reading the
        // preferences always starts the columns afresh.
        bool keepColumnsUnlessStored = false;
    };

    RegisterListState(Options options, HiddenColumns::Load load, HiddenColumns::Save save);
    virtual ~RegisterListState() = default;

    // The stored columns ("hidden_cols_" + the state class) and order ("sort_asc_" + it).
    void loadColumnPrefs();

    // Form mode: the editor instead of the list; a new invoice, or closed, the editor holds none.
    bool form() const { return m_form; }
    void openNew();
    void closeForm();
    // After a save the editor closes; each list also lets its selection go, so that it shows the
    // fresh invoice.
    virtual void saved() { closeForm(); }

    // Filters.
    const std::optional<QString>& chosenStatus() const { return m_status; }
    void chooseStatus(std::optional<QString> status) { m_status = std::move(status); }
    const QString& search() const { return m_search; }
    void setSearch(const QString& text) { m_search = text.toLower(); }
    const std::optional<QString>& partyFilter() const { return m_partyFilter; }
    void setPartyFilter(std::optional<QString> id) { m_partyFilter = std::move(id); }
    const std::optional<QDateTime>& rangeFrom() const { return m_rangeFrom; }
    const std::optional<QDateTime>& rangeTo() const { return m_rangeTo; }
    bool hasRange() const { return m_rangeFrom || m_rangeTo; }
    void setRange(std::optional<QDateTime> from, std::optional<QDateTime> to);
    // The two days ("dd/MM/yyyy") with the separator, or the translation of "dateRange" while an
    // end is missing.
    QString rangeLabel() const;
    bool sortAsc() const { return m_sortAsc; }
    // Flips the order and stores the direction.
    void toggleSort();

    // Columns.
    const QSet<QString>& hiddenCols() const { return m_columns->hidden(); }
    bool isHidden(const QString& column) const { return m_columns->hidden().contains(column); }
    void toggleColumn(const QString& column) { m_columns->toggle(column); }
    QStringList visibleColumns() const;

    // The fiscal year: a closed year chosen to look back at makes the list read-only.
    const std::optional<FiscalYear>& fiscalYear() const { return m_fiscalYear; }
    virtual void chooseFiscalYear(std::optional<FiscalYear> year);
    // The view of every redraw; a chosen year that is no longer closed gives way to the current one.
    void setFiscalYearView(FiscalYearView view);
    const FiscalYearView& fiscalYearView() const { return m_fyView; }
    bool readOnly() const { return m_fiscalYear.has_value(); }

    // The key whose change sends the list back to its first page.
    QString filterKey() const;
    // The page to ask for: the first one when the filter key changed since the last time.
    int pageToLoad();
    void setPage(int page) { m_page = page; }
    int page() const { return m_page; }

protected:
    // Opens the editor unless a closed year covers the date or allowEdit refuses (it reports the
    // refusal itself); answers whether the editor opened.
    bool openForm(const QDateTime& invoiceDate, const std::function<bool()>& allowEdit);
    void setForm(bool form) { m_form = form; }
    // The invoice the editor was opened on is let go.
    virtual void forgetEditing() {}

private:
    QString orderPrefKey() const { return QStringLiteral("sort_asc_") + m_options.stateClass; }

    Options m_options;
    HiddenColumns::Load m_load;
    HiddenColumns::Save m_save;
    std::unique_ptr<HiddenColumns> m_columns;

    bool m_form = false;
    QString m_search;
    std::optional<QString> m_status;
    std::optional<QString> m_partyFilter;
    std::optional<QDateTime> m_rangeFrom;
    std::optional<QDateTime> m_rangeTo;
    bool m_sortAsc = false;
    std::optional<FiscalYear> m_fiscalYear;
    FiscalYearView m_fyView;
    int m_page = 0;
    QString m_pageKey;
};
