#pragma once

#include "domain/assets/asset_maintenance_service.h"
#include "features/assets/assets_queries.h"
#include "ui/state/list_frame_state.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The label key of a maintenance type: "maintRepair", "maintInspection", "maintUpgrade", and
// "maintService" for any other value.
QString maintenanceTypeKey(const QString& type);
// The four types in the picker's order.
QStringList maintenanceTypes();

// The maintenance records' list, a page of fifteen with the count.
class AssetMaintenanceState : public ListFrameState {
public:
    AssetListFilter filter(const QString& tenantId) const { return {tenantId}; }
    void setResult(AssetMaintenancePage page)
    {
        setPage(page.slice.page);
        m_result = std::move(page);
    }
    const std::optional<AssetMaintenancePage>& result() const { return m_result; }

private:
    std::optional<AssetMaintenancePage> m_result;
};

// The maintenance form as values.
class MaintenanceForm {
public:
    std::optional<QString> editingId;
    QString maintenanceNo;
    QString description;
    QString cost = QStringLiteral("0");
    QString performedBy;
    QDateTime date;
    std::optional<QDateTime> nextDueDate;
    std::optional<QString> assetId;
    std::optional<QString> counterAccountId;
    std::optional<QString> vendorAccountId;
    // The provider's name as chosen, kept with the record.
    QString vendorName;
    bool capitalize = false;

    MaintenanceForm() { markOpened(); }

    const QString& type() const { return m_type; }
    // "upgrade" ticks capitalise; another type leaves the tick as it is.
    void chooseType(const QString& type);

    // A new record numbered number, dated now, of type "service".
    void startNew(const QString& number, const QDateTime& now);
    // A stored draft as it was saved.
    void startEdit(const AssetMaintenance& record);

    // What the service receives. Refuses a form without asset ("selectAssetFirst") and a cost
    // that is not a finite number ("enterValidAmount"); an empty cost is 0.
    AssetMaintenanceInput input(bool post) const;

    bool changed() const { return snapshot() != m_opened; }
    void markOpened() { m_opened = snapshot(); }

private:
    QStringList snapshot() const;

    QString m_type = QStringLiteral("service");
    QStringList m_opened;
};
