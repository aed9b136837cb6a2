#pragma once

#include "features/services/services_environment.h"
#include "features/services/services_screen_state.h"
#include "ui/widgets/permission_guard.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class DepotFormHeader;
class DepotSaveCancel;
class DepotTextField;
class CurrencyChipPicker;
class LiveQuery;
class ListFrame;
class ListFrameReader;
class QLabel;
class QVBoxLayout;
class SearchablePickerField;

// The service catalogue in one of its two settings (ServicesMode): the form of a service
// (name, unit, currency, rate and its worth in the base currency) and, in list mode, the
// search with the tenant's services a page at a time as a table (700 px and wider) or as
// cards, each with its edit and delete buttons. Runs in the scope of "sales.services".
class ServicesScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("sales.services");
    static constexpr int kMargin = 20;

    ServicesScreen(ServicesEnvironment env, ServicesMode mode, QWidget* parent = nullptr);
    ~ServicesScreen() override;

    ServicesScreenState& state() { return *m_state; }
    bool isWide() const { return m_wide; }

    // The actions behind the controls, for the controls and for tests.
    void save();
    void startEdit(const Service& service);
    void deleteService(const Service& service);
    void resetForm();
    void setSearch(const QString& text);
    void setPage(int page);
    void reload();

    DepotTextField* nameField() const { return m_nameField; }
    DepotTextField* rateField() const { return m_rateField; }
    SearchablePickerField* unitPicker() const { return m_unitPicker; }
    CurrencyChipPicker* currencyPicker() const { return m_currencyPicker; }
    QLabel* baseChip() const { return m_chip; }
    ListFrame* frame() const { return m_frame.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildForm(QWidget* parent);
    void showForm();
    void renderList();
    void scheduleRender();
    void refreshChip();
    void refreshUnits();
    QWidget* buildTable(const PageSlice<Service>& slice, QWidget* parent);
    QWidget* buildCards(const PageSlice<Service>& slice, QWidget* parent);
    QWidget* rowActions(const Service& service, QWidget* parent);

    ServicesEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<ServicesScreenState> m_state;
    std::shared_ptr<LiveQuery> m_units;
    std::shared_ptr<LiveQuery> m_currencies;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    bool m_wide = true;
    bool m_renderQueued = false;
    QString m_loadError;

    QVBoxLayout* m_column = nullptr;
    // The form is made once and lives with the screen; the list's content is made afresh.
    QPointer<QWidget> m_formSection;
    QPointer<QWidget> m_editHeader;
    QPointer<QWidget> m_listHost;
    DepotTextField* m_nameField = nullptr;
    DepotTextField* m_rateField = nullptr;
    SearchablePickerField* m_unitPicker = nullptr;
    CurrencyChipPicker* m_currencyPicker = nullptr;
    QLabel* m_chip = nullptr;
    DepotSaveCancel* m_saveCancel = nullptr; // replaced on each redraw of the form
    QPointer<QWidget> m_saveHost;
};

// The register tab: the form for a new service only.
class ServicesRegisterTab : public ServicesScreen {
    Q_OBJECT
public:
    explicit ServicesRegisterTab(ServicesEnvironment env, QWidget* parent = nullptr);
};

// The list tab: the search and the pages, the form in their place while editing.
class AllServicesTab : public ServicesScreen {
    Q_OBJECT
public:
    explicit AllServicesTab(ServicesEnvironment env, QWidget* parent = nullptr);
};
