/*
 * Builds the inventory settings page and keeps it in step with an InventoryTabState. Controls
 * start from the state's fields and write back through edit(); the state's changed() signal then
 * leads to refresh(), which updates the cards, the label fields and the threshold hint. Once the
 * page is built, a worker reads which stock data is in use and hands it to the state.
 */
#include "features/settings/inventory_tab.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/settings/settings_controls.h"
#include "features/settings/settings_option_card.h"
#include "features/settings/system_tab_queries.h"
#include "ui/theme/theme_colors.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace {

// The box becomes the parent of the items and so owns them. It has no parent itself until the
// caller places it.
QWidget* stacked(const QList<QWidget*>& items, int spacing = 8)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (QWidget* item : items) {
        item->setParent(box);
        column->addWidget(item);
    }
    return box;
}

} // namespace

_InventoryTab::_InventoryTab(const SettingsEnvironment& env, const GetSetting& get, const GetSettingBool& getBool, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("inventoryTab"));
    m_state = new InventoryTabState(get, getBool, this);
    // A local copy of the pointer lets the callbacks below capture the state alone instead of the
    // whole tab.
    InventoryTabState* state = m_state;
    const InventoryTabState::Fields& f = m_state->fields();
    using Fields = InventoryTabState::Fields;

    QList<QWidget*> methods{new _GroupLabel(kv::t(QStringLiteral("inventoryCostingMethod")))};
    // The stored value and the translation key can differ: the third card stores "average" but is
    // labelled by "averageCost" and described by "averageCostDesc".
    for (const auto& [value, label] : {std::pair{"fifo", "fifo"}, std::pair{"lifo", "lifo"}, std::pair{"average", "averageCost"}}) {
        // The inner callable captures the new value by reference, so it relies on edit() running
        // it before returning. The same holds for the other controls.
        auto* card = new _OptionCard(QLatin1String(value), kv::t(QLatin1String(label)), kv::t(QLatin1String(label) + QStringLiteral("Desc")),
                                     f.costingMethod == QLatin1String(value),
                                     [state](const QString& v) { state->edit([&](Fields& fields) { fields.costingMethod = v; }); });
        m_methodCards.append(card);
        methods.append(card);
    }

    m_thresholdHint = new QLabel;
    m_thresholdHint->setObjectName(QStringLiteral("thresholdHint"));
    m_thresholdHint->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ThemeColors::of(this).danger.name()));
    auto* thresholdInput = new _Inp(f.threshold, QStringLiteral("5"), InpKeyboard::number,
                                    [state](const QString& t) { state->edit([&](Fields& fields) { fields.threshold = t; }); });
    thresholdInput->setObjectName(QStringLiteral("thresholdInput"));
    auto* threshold = new _Field(kv::t(QStringLiteral("defaultLowStockThreshold")), stacked({thresholdInput, m_thresholdHint}, 4));

    // One builder serves all the switches: the pointer to member says which flag to write, and the
    // title is both translation key and object name, as in "useBatchToggle". A null subtitle gives
    // an empty text.
    const auto toggle = [state](const char* title, const char* subtitle, bool value, bool Fields::*field) -> QWidget* {
        auto* row = new _Toggle(kv::t(QLatin1String(title)), subtitle ? kv::t(QLatin1String(subtitle)) : QString(), value,
                                [state, field](bool on) { state->edit([&](Fields& fields) { fields.*field = on; }); });
        row->setObjectName(QLatin1String(title) + QStringLiteral("Toggle"));
        return row;
    };
    QList<QWidget*> features{new _GroupLabel(kv::t(QStringLiteral("productFeatureToggles")))};
    features += _separated({toggle("useBatch", "useBatchDesc", f.useBatch, &Fields::useBatch),
                            toggle("useExpiry", "useExpiryDesc", f.useExpiry, &Fields::useExpiry),
                            toggle("useImei", "useImeiDesc", f.useImei, &Fields::useImei),
                            toggle("showBrand", nullptr, f.showBrand, &Fields::showBrand),
                            toggle("showCategory", nullptr, f.showCategory, &Fields::showCategory),
                            toggle("showManufacturer", nullptr, f.showManufacturer, &Fields::showManufacturer),
                            toggle("showGenericName", "showGenericNameDesc", f.showGenericName, &Fields::showGenericName)});

    QList<QWidget*> custom{new _GroupLabel(kv::t(QStringLiteral("customFieldsCount")), kv::t(QStringLiteral("customFieldsCountDesc")))};
    // The count is kept as text, so these values are compared and stored as strings. Value "2"
    // takes its texts from "customFields2" and "customFields2Desc".
    for (const char* value : {"0", "1", "2", "3"}) {
        const QString key = QStringLiteral("customFields") + QLatin1String(value);
        auto* card = new _OptionCard(QLatin1String(value), kv::t(key), kv::t(key + QStringLiteral("Desc")), f.customFieldsCount == QLatin1String(value),
                                     [state](const QString& v) { state->edit([&](Fields& fields) { fields.customFieldsCount = v; }); });
        m_countCards.append(card);
        custom.append(card);
    }
    // Ties the loop index to a field: index 0 edits customField1Label and its input is named
    // "customFieldLabel1Input".
    QString Fields::*labels[] = {&Fields::customField1Label, &Fields::customField2Label, &Fields::customField3Label};
    // All three inputs are built whatever the count is, and refresh() only shows or hides them, so
    // raising the count needs no new widgets.
    for (int i = 0; i < 3; ++i) {
        QString Fields::*field = labels[i];
        auto* input = new _Inp(f.*field, kv::t(QStringLiteral("customFieldLabelHint")), InpKeyboard::text,
                               [state, field](const QString& t) { state->edit([&](Fields& fields) { fields.*field = t; }); });
        input->setObjectName(QStringLiteral("customFieldLabel%1Input").arg(i + 1));
        auto* labelled = new _Field(kv::t(QStringLiteral("customFieldLabel%1").arg(i + 1)), input);
        m_labelInputs.append(labelled);
        custom.append(labelled);
    }

    auto* part = new _SettingsPart(QStringLiteral("📦"), kv::t(QStringLiteral("inventoryCosting")), kv::t(QStringLiteral("inventoryCostingDesc")),
                                   {stacked(methods), threshold, toggle("allowNegativeStock", "allowNegativeStockDesc", f.allowNeg, &Fields::allowNeg),
                                    toggle("autoDeductOnSale", "autoDeductDesc", f.autoDeduct, &Fields::autoDeduct), stacked(features, 0),
                                    stacked(custom)},
                                   this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(part);
    connect(m_state, &InventoryTabState::changed, this, &_InventoryTab::refresh);
    // No change has been signalled yet, so this first call sets which label fields show and
    // whether the hint does.
    refresh();

    if (env.runOnWorker) {
        // Shared by both callables, so the worker has somewhere to write even if the tab is closed
        // before it finishes.
        auto inUse = std::make_shared<StockDataInUse>();
        QPointer<_InventoryTab> alive(this);
        const QString tenant = env.tenant();
        env.runOnWorker([inUse, tenant](AppDatabase& db) { *inUse = loadStockDataInUse(db, tenant); },
                        [alive, inUse](std::exception_ptr error) {
                            if (!alive)
                                return;
                            // After a failed read the state is not given data in use, but m_read
                            // is set all the same: it marks that the read has ended, not that it
                            // succeeded.
                            if (!error)
                                alive->m_state->setDataInUse(*inUse);
                            alive->m_read = true;
                        });
    }
}

void _InventoryTab::refresh()
{
    // Leaves the text inputs and switches alone. They are where the edits come from, and rewriting
    // a field during typing could move the cursor.
    const InventoryTabState::Fields& f = m_state->fields();
    // Every card gets the chosen value, not just the new one, so the card chosen before can drop
    // its mark.
    for (_OptionCard* card : m_methodCards)
        card->setGroupValue(f.costingMethod);
    for (_OptionCard* card : m_countCards)
        card->setGroupValue(f.customFieldsCount);
    // With 2 label inputs wanted, indexes 0 and 1 show and index 2 is hidden.
    const int shown = m_state->labelInputs();
    for (int i = 0; i < m_labelInputs.size(); ++i)
        m_labelInputs[i]->setVisible(i < shown);
    // The state gives a translation key, not a finished text; an empty key means there is nothing
    // to warn of, and the label is hidden so it takes no room.
    const QString hint = m_state->thresholdHint();
    m_thresholdHint->setText(hint.isEmpty() ? QString() : kv::t(hint));
    m_thresholdHint->setVisible(!hint.isEmpty());
}
