/*
 * Builds the purchase and point of sale tabs from shared controls. Each control starts with a
 * value from the tab's state object and writes user input back through edit; nothing is stored
 * here, since the section's save reads the rows from the state. In the point of sale tab the
 * state's changed signal leads to refresh, which updates hints, visibility and the warehouse
 * choice. A live query on the warehouses table feeds showWarehouses, which rebuilds that choice
 * when the list differs.
 */
#include "features/settings/trade_tabs.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/settings/settings_controls.h"
#include "features/settings/system_tab_queries.h"
#include "ui/theme/theme_colors.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
namespace trade_tabs {

// Takes ownership of the items, which must not be null, and returns a box without a parent that
// the caller has to place.
QWidget* stacked(const QList<QWidget*>& items, int spacing)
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

// Starts hidden and without a parent; stacked gives it one before showHint can make it visible.
QLabel* hintLabel(const QString& name, const QColor& colour)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    label->hide();
    return label;
}

// An empty key means there is nothing to say: the text is cleared and the label gives up its
// space.
void showHint(QLabel* label, const QString& key)
{
    label->setText(key.isEmpty() ? QString() : kv::t(key));
    label->setVisible(!key.isEmpty());
}

} // namespace trade_tabs
} // namespace

_PurchaseTab::_PurchaseTab(const GetSettingBool& getBool, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("purchaseTab"));
    m_state = new PurchaseTabState(getBool, this);
    // The callbacks hold the state, not the tab; the state is a child of the tab.
    PurchaseTabState* state = m_state;
    auto* transit = new _Toggle(kv::t(QStringLiteral("defaultPurchasesToTransit")), kv::t(QStringLiteral("defaultPurchasesToTransitDesc")),
                                m_state->fields().defaultToTransit,
                                [state](bool on) { state->edit([&](PurchaseTabState::Fields& f) { f.defaultToTransit = on; }); });
    auto* b2b = new _Toggle(kv::t(QStringLiteral("b2bMode")), kv::t(QStringLiteral("b2bModeDesc")), m_state->fields().b2b,
                            [state](bool on) { state->edit([&](PurchaseTabState::Fields& f) { f.b2b = on; }); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new _SettingsPart(QStringLiteral("🚚"), kv::t(QStringLiteral("purchaseSettings")),
                                        kv::t(QStringLiteral("purchaseSettingsDesc")), {transit, b2b}, this));
}

_PosTab::_PosTab(const SettingsEnvironment& env, const GetSetting& get, const GetSettingBool& getBool, QWidget* parent)
    : QWidget(parent)
{
    using namespace trade_tabs;
    setObjectName(QStringLiteral("posTab"));
    m_state = new PosTabState(get, getBool, this);
    PosTabState* state = m_state;
    using Fields = PosTabState::Fields;
    // Used only for the controls' first values; later changes reach the page through refresh.
    const Fields& f = m_state->fields();
    const ThemeColors theme = ThemeColors::of(this);

    // Each option pairs the stored value with its label, and the two can differ: choosing the bank
    // transfer label stores "bank".
    auto* payment = new _DropField(kv::t(QStringLiteral("defaultPaymentMethod")), f.defaultPayment,
                                   {{QStringLiteral("cash"), kv::t(QStringLiteral("cash"))},
                                    {QStringLiteral("bank"), kv::t(QStringLiteral("bankTransfer"))},
                                    {QStringLiteral("credit"), kv::t(QStringLiteral("credit"))}},
                                   [state](const QString& v) { state->edit([&](Fields& fields) { fields.defaultPayment = v; }); });
    payment->setObjectName(QStringLiteral("paymentDrop"));

    // The warehouse choice stands here once a warehouse exists.
    auto* warehouseHolder = new QWidget;
    // The holder keeps the place between the payment method and the discount settings, so a choice
    // that arrives later appears there and not at the end.
    m_warehouseHolder = warehouseHolder;
    warehouseHolder->hide();
    m_warehouseSlot = new QVBoxLayout(warehouseHolder);
    m_warehouseSlot->setContentsMargins(0, 0, 0, 0);

    m_discountHint = hintLabel(QStringLiteral("maxDiscountHint"), theme.danger);
    // The text goes to the state as typed, even when it is not valid; the state's hint and
    // saveRefusal judge it.
    auto* maxInput = new _Inp(f.maxDiscount, QStringLiteral("100"), InpKeyboard::number,
                              [state](const QString& t) { state->edit([&](Fields& fields) { fields.maxDiscount = t; }); });
    maxInput->setObjectName(QStringLiteral("maxDiscountInput"));
    // Keeps the whole field, so refresh hides the title, the input and the hint together.
    m_maxDiscount = new _Field(kv::t(QStringLiteral("maxDiscountPercent")), stacked({maxInput, m_discountHint}, 4));
    auto* allow = new _Toggle(kv::t(QStringLiteral("allowDiscount")), QString(), f.allowDiscount,
                              [state](bool on) { state->edit([&](Fields& fields) { fields.allowDiscount = on; }); });
    allow->setObjectName(QStringLiteral("allowDiscountToggle"));
    auto* customer = new _Toggle(kv::t(QStringLiteral("requireCustomer")), kv::t(QStringLiteral("requireCustomerDesc")), f.requireCustomer,
                                 [state](bool on) { state->edit([&](Fields& fields) { fields.requireCustomer = on; }); });
    m_taxHint = hintLabel(QStringLiteral("taxRateHint"), theme.danger);
    auto* taxInput = new _Inp(f.defaultTaxRate, QStringLiteral("0"), InpKeyboard::number,
                              [state](const QString& t) { state->edit([&](Fields& fields) { fields.defaultTaxRate = t; }); });
    taxInput->setObjectName(QStringLiteral("taxRateInput"));
    auto* tax = new _Field(kv::t(QStringLiteral("defaultTaxRate")), stacked({taxInput, m_taxHint}, 4));
    auto* inclusive = new _Toggle(kv::t(QStringLiteral("taxInclusive")), kv::t(QStringLiteral("taxInclusiveDesc")), f.taxInclusive,
                                  [state](bool on) { state->edit([&](Fields& fields) { fields.taxInclusive = on; }); });

    auto* part = new _SettingsPart(QStringLiteral("🏪"), kv::t(QStringLiteral("posBehavior")), kv::t(QStringLiteral("posBehaviorDesc")),
                                   {payment, warehouseHolder, stacked({allow, m_maxDiscount}, 8), customer, tax, inclusive}, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(part);
    connect(m_state, &PosTabState::changed, this, &_PosTab::refresh);
    // Has to come after the hints and fields are created and placed: refresh uses them without a
    // null check, and showing a label that has no parent would open it as a window.
    refresh();

    // Without a database the warehouse holder stays hidden and the other settings still work.
    if (const std::shared_ptr<AppDatabase> db = env.openDatabase()) {
        QPointer<_PosTab> alive(this);
        const QString tenant = env.tenant();
        // The query captures only the tenant id, and the receiver holds the tab weakly, so neither
        // relies on the tab being alive. The tenant is read once, when the tab is built.
        m_watch = db->watch({QStringLiteral("warehouses")}, [tenant](AppDatabase& d) { return loadTenantWarehouses(d, tenant); },
                            [alive](std::vector<Warehouse> rows) {
                                if (alive)
                                    alive->showWarehouses(std::move(rows));
                            });
    }
}

// Ends the live query with the tab; m_watch is null when no database was opened.
_PosTab::~_PosTab()
{
    if (m_watch)
        m_watch->cancel();
}

void _PosTab::showWarehouses(std::vector<Warehouse> rows)
{
    // The first option has an empty id and stands for no warehouse. It is not in ids, so two
    // warehouses give three options but two ids.
    QList<std::pair<QString, QString>> options{{QString(), kv::t(QStringLiteral("none"))}};
    QStringList ids;
    for (const Warehouse& row : rows) {
        options.append({row.id, row.nameEn});
        ids.append(row.id);
    }
    // An unchanged list leaves the existing drop-down alone. Names are compared too, so a renamed
    // warehouse rebuilds it. The first delivery passes even with no rows, because the stored list
    // is still empty while the new one has the "none" entry.
    if (options == m_warehouseOptions)
        return;
    m_warehouseOptions = options;
    m_warehouseIds = ids;
    // Deleting the widget also takes it out of the slot's layout. The pointer is cleared at once,
    // because the early return below may leave no new field and refresh tests this pointer.
    delete m_warehouseField;
    m_warehouseField = nullptr;
    m_warehouseHolder->setVisible(!ids.isEmpty());
    if (ids.isEmpty())
        return;
    PosTabState* state = m_state;
    _DropField::Options dropOptions;
    for (const auto& [value, label] : options)
        dropOptions.append({value, label});
    // The state decides which entry is shown for these ids, the same way as in refresh, so a
    // rebuild and a refresh agree.
    m_warehouseField = new _DropField(kv::t(QStringLiteral("defaultWarehouse")), m_state->shownWarehouse(ids), dropOptions,
                                      [state](const QString& v) { state->edit([&](PosTabState::Fields& f) { f.defaultWarehouse = v; }); });
    m_warehouseField->setObjectName(QStringLiteral("warehouseDrop"));
    m_warehouseSlot->addWidget(m_warehouseField);
}

// Runs once while the tab is built and then on each changed signal of the state, so it has to work
// before a warehouse list has arrived.
void _PosTab::refresh()
{
    using namespace trade_tabs;
    m_maxDiscount->setVisible(m_state->fields().allowDiscount);
    showHint(m_discountHint, m_state->maxDiscountHint());
    showHint(m_taxHint, m_state->taxRateHint());
    // The cast gives null while there is no warehouse field, and the selection is then left out.
    if (auto* drop = qobject_cast<_DropField*>(m_warehouseField)) {
        const QString shown = m_state->shownWarehouse(m_warehouseIds);
        // Falls back to the "none" entry. With the options none, w1 and w2, the id w2 gives index
        // 2, and an id that is not listed gives 0.
        int index = 0;
        for (int i = 0; i < m_warehouseOptions.size(); ++i) {
            if (m_warehouseOptions[i].first == shown)
                index = i;
        }
        // QComboBox reports a change of index only when it really changes, so the refresh that
        // follows the user's own choice does not start another round here.
        drop->box()->setCurrentIndex(index);
    }
}
