#pragma once

#include "features/production/auto_production_state.h"
#include "features/production/production_environment.h"
#include "ui/widgets/permission_guard.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class AutoProductionForm;
class BackgroundReader;
class QDialog;
class LaterRender;
class ListFrame;
class ListFrameReader;

// "Automatic Production": the register of the tenant's automatic runs, 15 a page in the order
// of their numbers (the order kept on this computer), filtered by a date range and a currency,
// each row with its item, produced and damaged quantities and costs, and delete by the scope's
// right. Every read runs off the interface thread.
class AutomaticProductionScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("production.auto");

    explicit AutomaticProductionScreen(ProductionEnvironment env, QWidget* parent = nullptr);
    ~AutomaticProductionScreen() override;

    AutomaticProductionState& state() { return *m_state; }

    // The actions behind the controls, for the controls and for tests.
    void loadReference();
    void reload();
    void toggleSort();
    void setPage(int page);
    void setRange(std::optional<QDateTime> from, std::optional<QDateTime> to);
    void setCurrencyFilter(std::optional<QString> currencyId);
    void pickRange();
    void deleteEntry(const AutoProductionEntry& entry);
    // A run's detail and its voucher, each reading the run's lines off the interface thread.
    void showDetail(const AutoProductionEntry& entry);
    void printEntry(const AutoProductionEntry& entry);
    QDialog* detail() const { return m_detail; }
    // "New Production": the form, once formulas are held (read again when none is).
    void openNew();
    void leaveForm();
    AutoProductionForm* form() const { return m_form; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    QWidget* statCards(QWidget* parent);
    QWidget* monthlyChart(QWidget* parent);
    void showForm();
    void openDetail(const AutoProductionEntry& entry, const AutoRunLines& lines);
    void openPrint(const AutoProductionEntry& entry, const AutoRunLines& lines, const QString& businessName);
    void afterWrite();
    QWidget* listFilters(QWidget* parent);
    QWidget* entriesTable(const AutoProductionPage& page, QWidget* parent);
    void runWrite(std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done);

    ProductionEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<AutomaticProductionState> m_state;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    BackgroundReader* m_referenceReader = nullptr;
    BackgroundReader* m_prefReader = nullptr;
    BackgroundReader* m_linesReader = nullptr;
    BackgroundReader* m_figuresReader = nullptr;
    int m_shownWidthClass = -1;
    QPointer<QDialog> m_detail;
    LaterRender* m_later = nullptr;
    AutoProductionForm* m_form = nullptr;
    // A reference load asked by "New Production" while no formula was held.
    bool m_openWhenLoaded = false;
};
