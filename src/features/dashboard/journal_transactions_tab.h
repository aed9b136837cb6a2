#pragma once

#include "features/dashboard/journal_transactions_state.h"

#include <QWidget>

class QAbstractButton;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QTableView;
class QToolButton;
class JournalTransactionsModel;
struct JournalTransactionsPdfInput;
class SortOrderButton;

// The dashboard's second tab: every journal entry of a period with its lines as one table, in
// the base currency or another, printed or saved as an A4 list.
class JournalTransactionsTab : public QWidget {
    Q_OBJECT
public:
    explicit JournalTransactionsTab(JournalTransactionsEnvironment env, QWidget* parent = nullptr);
    ~JournalTransactionsTab() override;

    JournalTransactionsTabState& state() { return *m_state; }
    QTableView* table() const { return m_table; }
    // Reads the list in date order and opens its print preview.
    void openPrintPreview();
    // Reads the list in date order and hands it to the print service as "Journal_Entries".
    void print();
    // Reads the list in date order and shares it as "journal_entries_" and today's date.
    void share();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void layOutHeader();
    void rebuildCurrencyChips();
    void openDateRangeDialog();
    void resizeColumns();
    // Sets the busy flag and reads the list in date order, then hands ready the document's
    // input; a failed read is reported under failKey and clears the flag.
    void readForPdf(const QString& failKey, std::function<void(const JournalTransactionsPdfInput&)> ready);
    void endPdfJob(const QString& failKey, const QString& error);

    JournalTransactionsTabState* m_state = nullptr;
    JournalTransactionsModel* m_model = nullptr;
    QGridLayout* m_header = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_count = nullptr;
    QWidget* m_actions = nullptr;
    SortOrderButton* m_sort = nullptr;
    QToolButton* m_print = nullptr;
    QToolButton* m_share = nullptr;
    QWidget* m_chipStrip = nullptr;
    QHBoxLayout* m_chips = nullptr;
    QString m_chipSignature;
    QToolButton* m_dateChip = nullptr;
    QToolButton* m_clearRange = nullptr;
    QStackedWidget* m_body = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_footer = nullptr;
    QLabel* m_totalLabel = nullptr;
    QLabel* m_debitTotal = nullptr;
    QLabel* m_creditTotal = nullptr;
    bool m_wide = true;
    QString m_listed; // the range and order of the rows shown
    ReportJob m_printRead;
};
