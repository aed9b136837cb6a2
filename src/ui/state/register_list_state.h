#pragma once

#include "session/fiscal_year_view.h"
#include "ui/state/hidden_columns.h"
#include "ui/state/list_frame_state.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// What an invoice register (the sales and the purchases list) keeps besides its rows, on top
// of the list frame's state (the search, the status as its chip, the date range, the number
// order, the page and its filter key): the editor's form mode, the party filter, the chosen
// fiscal year and the hidden columns with their stored order. Each list says how its own
// differs through the options.
class RegisterListState : public ListFrameState {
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

    // The stored columns ("hidden_cols_" + the state class) and order ("sort_asc_" + it).
    void loadColumnPrefs();

    // Form mode: the editor instead of the list; a new invoice, or closed, the editor holds none.
    bool form() const { return m_form; }
    void openNew();
    void closeForm();
    // After a save the editor closes; each list also lets its selection go, so that it shows the
    // fresh invoice.
    virtual void saved() { closeForm(); }

    // Filters: the status is the frame's chip.
    const std::optional<QString>& chosenStatus() const { return chip(); }
    void chooseStatus(std::optional<QString> status) { chooseChip(std::move(status)); }
    const std::optional<QString>& partyFilter() const { return m_partyFilter; }
    void setPartyFilter(std::optional<QString> id) { m_partyFilter = std::move(id); }
    // The two days ("dd/MM/yyyy") with the separator, or the translation of "dateRange" while an
    // end is missing.
    QString rangeLabel() const;
    // Flips the order and stores the direction.
    void toggleSort() override;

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

protected:
    // The party filter and the fiscal year.
    QStringList filterKeyParts() const override;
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
    std::optional<QString> m_partyFilter;
    std::optional<FiscalYear> m_fiscalYear;
    FiscalYearView m_fyView;
};
