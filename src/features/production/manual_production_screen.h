#pragma once

#include "features/production/manual_production_form.h"
#include "features/production/manual_production_state.h"
#include "features/production/production_environment.h"
#include "ui/widgets/permission_guard.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class BackgroundReader;
class LaterRender;
class ListFrame;
class ListFrameReader;
class QDialog;

// "Manual Production": the register of the tenant's posted runs, 15 a page in the order of
// their numbers (the order kept on this computer), each row with its costs and difference and
// its print, edit and delete buttons by the scope's rights; a row opens the run's detail, print
// opens its voucher. "New Production" and edit show the entry form on the frame's form page.
// Every read runs off the interface thread.
class ManualProductionScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("production.manual");

    explicit ManualProductionScreen(ProductionEnvironment env, QWidget* parent = nullptr);
    ~ManualProductionScreen() override;

    ManualProductionState& state() { return *m_state; }
    ManualProductionForm* form() const { return m_form; }
    QDialog* detailDialog() const { return m_detail; }

    // The actions behind the controls, for the controls and for tests.
    void loadReference();
    void toggleSort();
    void setPage(int page);
    void reload();
    void openNew();
    void showDetail(const ProductionEntry& entry);
    void printEntry(const ProductionEntry& entry);
    void startEdit(const ProductionEntry& entry);
    void deleteEntry(const ProductionEntry& entry);
    void leaveForm();

private:
    void render();
    void renderList();
    void showForm();
    QWidget* entryTile(const ManualProductionRow& row, QWidget* parent);
    void openDetail(const ProductionEntry& entry, const ManualRunLines& lines);
    void openPrint(const ProductionEntry& entry, const ManualRunLines& lines, const QString& businessName);
    void runWrite(std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done);
    void afterWrite();

    ProductionEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<ManualProductionState> m_state;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    BackgroundReader* m_referenceReader = nullptr;
    BackgroundReader* m_prefReader = nullptr;
    BackgroundReader* m_linesReader = nullptr;
    LaterRender* m_later = nullptr;
    QPointer<ManualProductionForm> m_form;
    QPointer<QDialog> m_detail;
};
