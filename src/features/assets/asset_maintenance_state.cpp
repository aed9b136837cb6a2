/*
 * Holds the input of a maintenance record while it is edited and turns it into what the service
 * takes. A form begins with startNew() or startEdit(), which wipe the earlier input and end in
 * markOpened(); input() checks and converts it, and snapshot() puts it into strings that can be
 * compared.
 */
#include "features/assets/asset_maintenance_state.h"

#include "domain/assets/asset_exceptions.h"
#include "domain/assets/asset_rules.h"
#include "features/assets/asset_acquisition_state.h"

QString maintenanceTypeKey(const QString& type)
{
    if (type == MaintenanceType::repair)
        return QStringLiteral("maintRepair");
    if (type == MaintenanceType::inspection)
        return QStringLiteral("maintInspection");
    if (type == MaintenanceType::upgrade)
        return QStringLiteral("maintUpgrade");
    // The plain service type ends here, and so does any type not known above, so a label is always
    // found.
    return QStringLiteral("maintService");
}

QStringList maintenanceTypes()
{
    return {QString(MaintenanceType::service), QString(MaintenanceType::repair), QString(MaintenanceType::inspection),
            QString(MaintenanceType::upgrade)};
}

void MaintenanceForm::chooseType(const QString& type)
{
    m_type = type;
    // An upgrade switches capitalize on, but the user may switch it off again afterwards.
    if (type == MaintenanceType::upgrade)
        capitalize = true;
}

void MaintenanceForm::startNew(const QString& number, const QDateTime& now)
{
    *this = MaintenanceForm{};
    maintenanceNo = number;
    date = now;
    // Comes last, so that the number and date filled in above belong to the opened state.
    markOpened();
}

void MaintenanceForm::startEdit(const AssetMaintenance& record)
{
    *this = MaintenanceForm{};
    editingId = record.id;
    maintenanceNo = record.maintenanceNo.value_or(QString());
    description = record.description.value_or(QString());
    // Always two decimals and no grouping: 1250.5 becomes "1250.50".
    cost = QString::number(record.cost, 'f', 2);
    performedBy = record.performedBy.value_or(QString());
    date = record.maintenanceDate;
    nextDueDate = record.nextDueDate;
    assetId = record.assetId;
    counterAccountId = record.counterAccountId;
    vendorAccountId = record.vendorAccountId;
    vendorName = record.vendorName.value_or(QString());
    capitalize = record.capitalize;
    // Set directly and not through chooseType(), so an upgrade saved without capitalize opens just
    // that way.
    m_type = record.maintenanceType;
    markOpened();
}

AssetMaintenanceInput MaintenanceForm::input(bool post) const
{
    // Checked before the cost, so a form lacking both asks for the asset first.
    if (!assetId)
        throw AssetVoucherException(QStringLiteral("selectAssetFirst"));
    // Text that is no number asks for an amount; the negative one is the service's to refuse.
    const std::optional<double> typed = typedAmount(cost);
    if (!typed)
        throw AssetVoucherException(QStringLiteral("enterValidAmount"));
    return {.id = editingId,
            .assetId = *assetId,
            .maintenanceDate = date,
            .maintenanceType = m_type,
            .description = description.trimmed(),
            .cost = *typed,
            .vendorName = vendorName,
            .vendorAccountId = vendorAccountId,
            .performedBy = performedBy.trimmed(),
            .nextDueDate = nextDueDate,
            .capitalize = capitalize,
            .counterAccountId = counterAccountId,
            .post = post};
}

QStringList MaintenanceForm::snapshot() const
{
    // Absent ids and dates become empty strings, so the list has the same length and order each
    // time.
    return {editingId.value_or(QString()),
            description,
            cost,
            performedBy,
            date.toString(Qt::ISODate),
            nextDueDate ? nextDueDate->toString(Qt::ISODate) : QString(),
            assetId.value_or(QString()),
            counterAccountId.value_or(QString()),
            vendorAccountId.value_or(QString()),
            capitalize ? QStringLiteral("1") : QStringLiteral("0"),
            m_type};
}
