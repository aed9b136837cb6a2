#pragma once

#include "features/settings/settings_state.h"
#include "features/settings/system_section_state.h"
#include "features/settings/system_tab_queries.h"

#include <QObject>
#include <QString>

#include <functional>

// The stock options as the user edits them: costing method, negative stock, the low-stock
// threshold, the product features in use and the custom product fields with their labels.
class InventoryTabState : public QObject, public _SavablePart {
    Q_OBJECT
public:
    struct Fields {
        QString threshold;
        bool allowNeg = false;
        bool autoDeduct = true;
        QString costingMethod;
        bool useBatch = false;
        bool useExpiry = false;
        bool showBrand = false;
        bool showCategory = true;
        bool showManufacturer = false;
        bool showGenericName = false;
        bool useImei = false;
        QString customFieldsCount;
        QString customField1Label;
        QString customField2Label;
        QString customField3Label;
    };

    InventoryTabState(GetSetting get, GetSettingBool getBool, QObject* parent = nullptr);

    const Fields& fields() const { return m_fields; }
    void edit(const std::function<void(Fields&)>& change);
    // What the business holds now, read once when the tab opens.
    void setDataInUse(const StockDataInUse& inUse) { m_inUse = inUse; }

    // "settingNumberInvalid" under a threshold that is no number of 0 or more.
    QString thresholdHint() const;
    // How many label inputs show: the count's, one for a count outside 0 to 3.
    int labelInputs() const;

    QString partTitleKey() const override { return QStringLiteral("inventoryCosting"); }
    QList<std::pair<QString, QString>> settingsToSave() const override;
    QString saveRefusal() const override { return thresholdHint(); }
    // A new costing method while products hold stock; batches, expiry dates or serial numbers
    // switched off while products carry them.
    QStringList saveWarnings() const override;

signals:
    void changed();

private:
    Fields m_fields;
    Fields m_opened;
    StockDataInUse m_inUse;
};
