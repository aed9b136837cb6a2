/*
 * Carts live in one list with an index to the active one, and amounts are worked out from the
 * lines at each call, so no total can go stale. The constructor puts in a first cart and closeTab
 * keeps the last, because activeCart indexes without a check. addProduct counts an existing line
 * again, or reads the units and then appends a line; serial-tracked products go on to pickImeis.
 * Reads and dialogs can outlast what they started from, so isShown is asked and lines are found
 * again by id.
 */
#include "features/pos/pos_screen_state.h"

#include "base/localization/translate.h"
#include "base/log.h"
#include "database/app_database.h"
#include "domain/accounting/system_cash_account.h"
#include "domain/stock/imei_service.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

double CartLine::unitFactor() const
{
    return unit.factor > 0 ? unit.factor : 1.0;
}

double CartTab::subtotal() const
{
    double sum = 0.0;
    for (const CartLine& line : lines)
        sum += line.qty * line.unitPrice;
    return sum;
}

// 10 percent of 250 takes 25; a fixed 300 on 250 is held to 250, so the total stays at 0. The
// upper bound is itself kept at 0 or above, since std::clamp needs its bounds in order.
double CartTab::discountAmount() const
{
    const double sub = subtotal();
    const double raw = discountIsPercent ? sub * discountValue / 100.0 : discountValue;
    return std::clamp(raw, 0.0, std::max(sub, 0.0));
}

double CartTab::received() const
{
    bool ok = false;
    const double value = receivedText.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

double CartTab::change() const
{
    const double paid = received();
    const double due = total();
    return paid > due ? paid - due : 0.0;
}

int CartTab::itemCount() const
{
    double count = 0.0;
    for (const CartLine& line : lines)
        count += std::trunc(line.qty);
    return static_cast<int>(count);
}

int CartTab::indexOfProduct(const QString& productId) const
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].product.id == productId)
            return static_cast<int>(i);
    }
    return -1;
}

PosScreenState::PosScreenState(PosEnvironment environment)
    : m_env(std::move(environment))
{
    tabs.push_back(newCart(kv::t(QStringLiteral("cartNumbered"), {{QStringLiteral("number"), QStringLiteral("1")}})));
}

CartTab PosScreenState::newCart(const QString& name) const
{
    CartTab cart;
    cart.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    cart.name = name;
    cart.currency = currency;
    return cart;
}

// The cart operations such as setQty and closeTab do not come through here, so their caller has to
// redraw. addProduct, pickImeis and loadCurrency do, since their change may arrive later.
void PosScreenState::changed() const
{
    if (onChanged)
        onChanged();
}

std::optional<QString> PosScreenState::shownCashId() const
{
    return shownCashAccountId(cashAccounts, activeCart().cashAccountId, defaultCashId);
}

QString PosScreenState::floatingCartText() const
{
    const CartTab& cart = activeCart();
    if (cart.lines.empty())
        return {};
    return QString::number(cart.itemCount()) + QStringLiteral(" · ") + cart.currency + QLatin1Char(' ')
        + QString::number(cart.total(), 'f', 2);
}

void PosScreenState::addTab()
{
    tabs.push_back(newCart(kv::t(QStringLiteral("cartNumbered"), {{QStringLiteral("number"), QString::number(tabs.size() + 1)}})));
    activeIndex = static_cast<int>(tabs.size()) - 1;
    cartOpen = true;
}

void PosScreenState::switchTab(int index)
{
    if (index < 0 || index >= static_cast<int>(tabs.size()))
        return;
    activeIndex = index;
    cartOpen = true;
}

void PosScreenState::closeTab(int index)
{
    if (tabs.size() <= 1 || index < 0 || index >= static_cast<int>(tabs.size()))
        return;
    tabs.erase(tabs.begin() + index);
    // Closing the last of three while it is active moves the index from 2 to 1, so it still points
    // at a cart.
    if (activeIndex >= static_cast<int>(tabs.size()))
        activeIndex = static_cast<int>(tabs.size()) - 1;
}

void PosScreenState::removeAt(int index)
{
    auto& lines = activeCart().lines;
    if (index >= 0 && index < static_cast<int>(lines.size()))
        lines.erase(lines.begin() + index);
}

void PosScreenState::onCartReorder(int oldIndex, int newIndex)
{
    auto& lines = activeCart().lines;
    const int count = static_cast<int>(lines.size());
    if (oldIndex < 0 || oldIndex >= count)
        return;
    // newIndex counts positions while the moved line is still in place, so a move down loses one
    // once it is taken out. Of A B C D, moving 0 to 3 becomes 2 and gives B C A D; a drop at 4
    // becomes 3, the end.
    if (oldIndex < newIndex)
        --newIndex;
    newIndex = std::clamp(newIndex, 0, count - 1);
    CartLine moved = std::move(lines[static_cast<size_t>(oldIndex)]);
    lines.erase(lines.begin() + oldIndex);
    lines.insert(lines.begin() + newIndex, std::move(moved));
}

void PosScreenState::setQty(int index, double value)
{
    auto& lines = activeCart().lines;
    if (index < 0 || index >= static_cast<int>(lines.size()))
        return;
    if (value > 0)
        lines[static_cast<size_t>(index)].qty = value;
    else
        removeAt(index);
}

bool PosScreenState::imeiMode(const Product& product) const
{
    return product.trackImei && PosEnvironment::isOn(m_env.useImei);
}

std::shared_ptr<AppDatabase> PosScreenState::database() const
{
    return m_env.database();
}

// In serial mode the count follows the chosen serials, so the dialog opens and pickImeis sets the
// quantity.
void PosScreenState::countAgain(CartLine& line, const Product& product)
{
    if (imeiMode(product))
        pickImeis(line.id);
    else
        line.qty += 1.0;
}

void PosScreenState::addProduct(const Product& product)
{
    {
        CartTab& cart = activeCart();
        const int existing = cart.indexOfProduct(product.id);
        if (existing >= 0) {
            countAgain(cart.lines[static_cast<size_t>(existing)], product);
            changed();
            return;
        }
    }
    // The product is copied into the closure because lineRead may run it after the caller's
    // reference is gone.
    auto read = [this, product] {
        QList<UnitOption> options;
        try {
            options = loadUnitOptions(*database(), product);
        } catch (const std::exception& error) {
            logDebug("Pos", QStringLiteral("units not read: ") + QString::fromUtf8(error.what()));
            return;
        }
        if (options.isEmpty() || !isShown())
            return;
        // Another add of the same product may have made its line while the units were read:
        // that one counts again instead of a second line.
        CartTab& cart = activeCart();
        const int existing = cart.indexOfProduct(product.id);
        if (existing >= 0) {
            countAgain(cart.lines[static_cast<size_t>(existing)], product);
            changed();
            return;
        }
        CartLine line;
        // Ids come from one counter for all carts, so findLine cannot meet two alike.
        line.id = m_nextLineId++;
        line.product = product;
        line.unitOptions = options;
        line.unit = options.first();
        // A selling price of 10 and a unit factor of 12 give a unit price of 120; the quantity
        // starts at 1.
        line.unitPrice = product.sellingPrice * line.unit.factor;
        cart.lines.push_back(line);
        cartOpen = true;
        const int id = line.id;
        // The line is shown before the serial dialog waits; cancelling that dialog leaves it with
        // quantity 1.
        changed();
        if (imeiMode(product))
            pickImeis(id);
    };
    if (m_env.lineRead)
        m_env.lineRead(std::move(read));
    else
        read();
}

// The pointer goes into a vector, so adding or removing lines or carts can invalidate it; keep the
// id across a dialog or read.
CartLine* PosScreenState::findLine(int lineId)
{
    for (CartTab& cart : tabs) {
        for (CartLine& line : cart.lines) {
            if (line.id == lineId)
                return &line;
        }
    }
    return nullptr;
}

void PosScreenState::pickImeis(int lineId)
{
    const CartLine* line = findLine(lineId);
    if (!line || !m_env.chooseImeis)
        return;
    const Product product = line->product;
    QStringList selected;
    for (const ProductImei& imei : line->imeis)
        selected.append(imei.id);
    QList<ProductImei> available;
    try {
        const auto rows = ImeiService(*database(), m_env.tenant()).availableFor(product.id);
        available = QList<ProductImei>(rows.begin(), rows.end());
    } catch (const std::exception& error) {
        logDebug("Pos", QStringLiteral("serials not read: ") + QString::fromUtf8(error.what()));
        return;
    }
    if (!isShown())
        return;
    const auto chosen = m_env.chooseImeis(context, available, product.nameEn, selected);
    if (!chosen || !isShown())
        return;
    // The dialog waited: the line may have moved or gone meanwhile.
    CartLine* target = findLine(lineId);
    if (!target)
        return;
    // An empty choice clears the serials but leaves the quantity; three serials make it 3.
    target->imeis = *chosen;
    if (!chosen->isEmpty())
        target->qty = static_cast<double>(chosen->size());
    changed();
}

void PosScreenState::loadCurrency()
{
    if (!m_env.baseCurrencySymbol)
        return;
    QString symbol;
    try {
        symbol = m_env.baseCurrencySymbol();
    } catch (const std::exception&) {
        return;
    }
    if (!isShown() || symbol.isEmpty())
        return;
    // newCart takes its label from here, while open carts hold their own copy, so both are set.
    currency = symbol;
    for (CartTab& cart : tabs)
        cart.currency = symbol;
    changed();
}
