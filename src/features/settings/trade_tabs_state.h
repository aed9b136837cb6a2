#pragma once

#include "features/settings/settings_state.h"
#include "features/settings/system_section_state.h"

#include <QObject>
#include <QString>

#include <functional>

// Whether new purchases start in transit and whether pickers list customers and vendors together.
class PurchaseTabState : public QObject, public _SavablePart {
    Q_OBJECT
public:
    struct Fields {
        bool defaultToTransit = false;
        bool b2b = false;
    };
    PurchaseTabState(GetSettingBool getBool, QObject* parent = nullptr);
    const Fields& fields() const { return m_fields; }
    void edit(const std::function<void(Fields&)>& change);

    QString partTitleKey() const override { return QStringLiteral("purchaseSettings"); }
    QList<std::pair<QString, QString>> settingsToSave() const override;

signals:
    void changed();

private:
    Fields m_fields;
};

// The selling defaults: payment method, warehouse, discount and its ceiling, customer required,
// the default tax rate and whether prices include tax.
class PosTabState : public QObject, public _SavablePart {
    Q_OBJECT
public:
    struct Fields {
        QString defaultPayment;
        QString maxDiscount;
        QString defaultWarehouse;
        QString defaultTaxRate;
        bool allowDiscount = true;
        bool requireCustomer = false;
        bool taxInclusive = false;
    };
    PosTabState(GetSetting get, GetSettingBool getBool, QObject* parent = nullptr);
    const Fields& fields() const { return m_fields; }
    void edit(const std::function<void(Fields&)>& change);

    // "settingPercentInvalid" under a percentage that is no number from 0 to 100 (the sale
    // editor reads the tax rate as a number); empty when it is fine.
    static QString percentHint(const QString& typed);
    // The ceiling is judged only while discounts are allowed: hidden, it is kept as it is.
    QString maxDiscountHint() const { return m_fields.allowDiscount ? percentHint(m_fields.maxDiscount) : QString(); }
    QString taxRateHint() const { return percentHint(m_fields.defaultTaxRate); }
    // The warehouse the drop-down shows: the first of the list while none is chosen.
    QString shownWarehouse(const QStringList& warehouseIds) const;

    QString partTitleKey() const override { return QStringLiteral("posBehavior"); }
    QList<std::pair<QString, QString>> settingsToSave() const override;
    QString saveRefusal() const override;

signals:
    void changed();

private:
    Fields m_fields;
};
