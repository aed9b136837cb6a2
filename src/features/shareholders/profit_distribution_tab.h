#pragma once

#include "features/shareholders/profit_distribution_state.h"
#include "features/shareholders/shareholders_environment.h"

#include <QWidget>

#include <memory>

class BackgroundReader;
class ListFrameReader;
class QVBoxLayout;
class ShEntriesList;

// "profitDistribution": the period's profit and loss, what was distributed of it and what is
// left, split by the shareholders' balances in a chosen currency and posted whole. The figures
// are read on the worker; a reply that is not the newest, or that comes after the tab has gone,
// changes nothing.
class ProfitDistributionTab : public QWidget {
    Q_OBJECT
public:
    explicit ProfitDistributionTab(ShareholdersEnvironment env, QWidget* parent = nullptr);
    ~ProfitDistributionTab() override;

    ProfitDistributionState& state() { return m_state; }
    ShEntriesList* entries() const { return m_entries; }

    void save();
    void loadNumber();
    void applyCurrency(const std::optional<QString>& currencyId);
    void recomputeProfit();
    void setPeriod(const QDateTime& from, const QDateTime& to);
    void render();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadLists();
    QWidget* profitCard(QWidget* parent) const;
    QWidget* sharesView(QWidget* parent, bool narrow) const;
    bool narrow() const;

    ShareholdersEnvironment m_env;
    ProfitDistributionState m_state;
    std::unique_ptr<ListFrameReader> m_listsReader;
    BackgroundReader* m_numberReader = nullptr;
    BackgroundReader* m_currencyReader = nullptr;
    BackgroundReader* m_figuresReader = nullptr;
    BackgroundReader* m_writer = nullptr;
    QVBoxLayout* m_formLayout = nullptr;
    QWidget* m_formHolder = nullptr;
    QWidget* m_form = nullptr;
    ShEntriesList* m_entries = nullptr;
    bool m_drawnNarrow = false;
    int m_drawnWidth = -1;
    bool m_redrawQueued = false;
};
