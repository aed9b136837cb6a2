#pragma once

#include "features/gl/coa_screen_state.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class LiveQuery;
class QScrollArea;
class QVBoxLayout;

// The chart of accounts on "/coa": the tree by type with live balances, the summary cards, the
// entries behind a balance and the balance fix. Runs in the scope of "accounts.coa".
class CoaScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeaderOneRowFrom = 900;
    static constexpr int kFourCardsFrom = 600;
    static constexpr int kTableWidth = 720;

    explicit CoaScreen(GlEnvironment env, QWidget* parent = nullptr);
    ~CoaScreen() override;

    CoaScreenState& state() { return m_state; }

    // The actions behind the controls, for the controls and for tests.
    void loadAll();
    void toggleExpanded(const QString& accountId);
    void expandAll();
    void collapseAll();
    void showAccountEntries(const CoaNode& node);
    void fixBalances();

    // The dialogs while they are open.
    QDialog* entriesDialog() const { return m_entriesDialog; }
    QDialog* fixDialog() const { return m_fixDialog; }
    // The width the page lays out for (the widget's own when it has been shown).
    int layoutWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void watch();
    void render();
    QWidget* buildHeader(int width);
    QWidget* buildSummaryCards(int width);
    QWidget* buildTable(int width);
    QWidget* buildTableBody();
    void addRows(QVBoxLayout* rows, const CoaNode& node, int depth, QWidget* parent);
    QWidget* buildRow(const CoaNode& node, int depth, QWidget* parent);
    QWidget* headerButton(const QString& label, const QString& name, bool busy, QRgb color, const QString& iconKey,
                          std::function<void()> action, QWidget* parent);
    void openFixDialog(const std::vector<BalanceCorrection>& adjustments);

    CoaScreenState m_state;
    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<LiveQuery> m_balancesQuery;
    std::shared_ptr<LiveQuery> m_accountsQuery;
    QScrollArea* m_scroll = nullptr;
    QPointer<QDialog> m_entriesDialog;
    QPointer<QDialog> m_fixDialog;
    int m_renderedWidth = -1;
};
