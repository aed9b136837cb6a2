#pragma once

#include "domain/reports/ledger_report_tables.h"
#include "features/reports/ledger_view_frame.h"
#include "ui/state/report_filter_dropdown_state.h"

#include <functional>
#include <optional>

class QLabel;
class QToolButton;
class ReportFilterDropdown;
class _SortDirectionButton;

// The general ledger tab: account, group and journal-type filters, the direction toggle and the
// column chooser; total debit, total credit and net movement; the table with a running balance
// per account. It holds no state: every choice goes to the screen, which redraws it.
class _GeneralLedgerView : public LedgerViewFrame {
    Q_OBJECT
public:
    using Choice = std::function<void(std::optional<QString>)>;

    // The steps between the pages the tab reads one at a time.
    struct Pages {
        int page = 1; // one-based
        int count = 1;
        std::function<void()> previous; // none: on the first page
        std::function<void()> next;     // none: on the last page
    };

    // model: the tab's figures with the shown page's rows, its tiles and the totals of every row
    // the choices admit.
    _GeneralLedgerView(const std::vector<CoaAccount>& accounts, std::shared_ptr<const ReportModel> model, Pages pages,
                       std::optional<QString> accountId, std::optional<QString> group, std::optional<QString> journalType,
                       Choice onAccount, Choice onGroup, Choice onJournalType, bool ascending,
                       std::function<void()> onToggleDirection, QSet<QString> hidden,
                       std::function<void(const QSet<QString>&)> onHidden, QWidget* parent = nullptr);

    ReportFilterDropdown* accountFilter() const { return m_account; }
    ReportFilterDropdown* groupFilter() const { return m_group; }
    ReportFilterDropdown* journalTypeFilter() const { return m_journalType; }
    _SortDirectionButton* directionButton() const { return m_direction; }
    QToolButton* previousPageButton() const { return m_previous; }
    QToolButton* nextPageButton() const { return m_next; }
    QLabel* pageText() const { return m_pageText; }

    // The account choices: the ledger's accounts by code, "code — name".
    static QList<ReportFilterOption> accountOptions(const std::vector<CoaAccount>& accounts);

private:
    ReportFilterDropdown* m_account = nullptr;
    ReportFilterDropdown* m_group = nullptr;
    ReportFilterDropdown* m_journalType = nullptr;
    _SortDirectionButton* m_direction = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QLabel* m_pageText = nullptr;
};
