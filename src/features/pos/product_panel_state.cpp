#include "features/pos/product_panel_state.h"

#include "base/localization/translate.h"
#include "features/pos/pos_screen_state.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

QString keyOf(const std::optional<QString>& value)
{
    return value ? value->trimmed().toLower() : QString();
}

void index(QHash<QString, QList<int>>& map, const QString& key, int position)
{
    if (!key.isEmpty())
        map[key].append(position);
}

} // namespace

QDateTime ProductPanelState::now() const
{
    return m_hooks.clock ? m_hooks.clock() : QDateTime::currentDateTime();
}

void ProductPanelState::setProducts(QList<Product> products)
{
    m_all = std::move(products);
    m_loaded = true;
    m_search.reset(m_all);
    m_byBarcode.clear();
    m_bySku.clear();
    m_byCodeKey.clear();
    m_byName.clear();
    for (int i = 0; i < m_all.size(); ++i) {
        const Product& product = m_all[i];
        index(m_byBarcode, keyOf(product.barcode), i);
        index(m_bySku, keyOf(product.sku), i);
        if (product.barcode)
            index(m_byCodeKey, codeKey(*product.barcode), i);
        const QString name = product.nameEn.trimmed().toLower();
        const QString second = keyOf(product.nameAr);
        index(m_byName, name, i);
        if (second != name)
            index(m_byName, second, i);
    }
    m_hitsValid = false;
    refilter();
}

void ProductPanelState::setFilter(const QString& query, const std::optional<QString>& categoryId)
{
    if (query == m_query && categoryId == m_categoryId)
        return;
    m_query = query;
    m_categoryId = categoryId;
    refilter();
}

void ProductPanelState::refilter()
{
    const QList<int>* narrowed = nullptr;
    QList<int> hits;
    if (!m_query.isEmpty()) {
        // A text that holds the last one can only match among the last one's products.
        if (m_hitsValid && !m_hitsNeedle.isEmpty() && m_query.contains(m_hitsNeedle))
            narrowed = &m_hits;
        if (!(m_hitsValid && m_query == m_hitsNeedle)) {
            hits = m_search.containing(m_query, narrowed);
            m_hits = std::move(hits);
            m_hitsNeedle = m_query;
            m_hitsValid = true;
        }
    }
    m_visible.clear();
    if (m_query.isEmpty()) {
        for (int i = 0; i < m_all.size(); ++i) {
            if (!m_categoryId || m_all[i].categoryId == m_categoryId)
                m_visible.append(i);
        }
        return;
    }
    if (!m_categoryId) {
        m_visible = m_hits;
        return;
    }
    for (const int i : std::as_const(m_hits)) {
        if (m_all[i].categoryId == m_categoryId)
            m_visible.append(i);
    }
}

QList<Product> ProductPanelState::productsAt(const QList<int>& indexes) const
{
    QList<Product> products;
    products.reserve(indexes.size());
    for (const int i : indexes)
        products.append(m_all[i]);
    return products;
}

QList<Product> ProductPanelState::visibleProducts() const
{
    return productsAt(m_visible);
}

bool ProductPanelState::isCodeLike(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:[0-9]{6,}|[0-9A-Za-z._-]{8,})$"));
    return pattern.match(text).hasMatch();
}

QString ProductPanelState::codeKey(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString key = text.trimmed().toLower();
    if (!digits.match(key).hasMatch())
        return key;
    const qsizetype firstNonZero = key.indexOf(QRegularExpression(QStringLiteral("[^0]")));
    return firstNonZero < 0 ? QStringLiteral("0") : key.mid(firstNonZero);
}

QList<Product> ProductPanelState::matches(const QString& text) const
{
    const QString q = text.toLower();
    for (const auto* tier : {&m_byBarcode, &m_bySku}) {
        const auto found = tier->constFind(q);
        if (found != tier->constEnd())
            return productsAt(*found);
    }
    if (const auto found = m_byCodeKey.constFind(codeKey(q)); found != m_byCodeKey.constEnd())
        return productsAt(*found);
    if (const auto found = m_byName.constFind(q); found != m_byName.constEnd())
        return productsAt(*found);
    if (m_query.trimmed() == q)
        return visibleProducts();
    return {};
}

bool ProductPanelState::isRepeatSubmit(const QString& text)
{
    const QDateTime at = now();
    const bool repeat = text == m_lastSubmitted && m_lastSubmittedAt.msecsTo(at) < kRepeatWindowMs;
    m_lastSubmitted = text;
    m_lastSubmittedAt = at;
    return repeat;
}

ProductPanelState::KeyResult ProductPanelState::onSearchKey(Key key, const QString& fieldText)
{
    const QString text = fieldText.trimmed();
    switch (key) {
    case Key::enter:
        onSearchSubmitted(text);
        return KeyResult::handled;
    case Key::tab:
        if (!isCodeLike(text))
            return KeyResult::ignored;
        onSearchSubmitted(text);
        return KeyResult::handled;
    case Key::other:
        break;
    }
    return KeyResult::ignored;
}

void ProductPanelState::accept(const Product& product)
{
    if (m_hooks.onAdd)
        m_hooks.onAdd(product);
    if (m_hooks.clearSearch)
        m_hooks.clearSearch();
}

ProductPanelState::Outcome ProductPanelState::onSearchSubmitted(const QString& text)
{
    const QString t = text.trimmed();
    Outcome outcome = Outcome::nothing;
    if (!t.isEmpty() && isRepeatSubmit(t)) {
        // A scanner's echo of the text just handled: the field goes the way the first one
        // went, so that the next scan does not land behind the echo.
        if (m_lastClearedField && m_hooks.clearSearch)
            m_hooks.clearSearch();
    } else if (!t.isEmpty()) {
        const QList<Product> found = matches(t);
        const bool code = isCodeLike(t);
        if (found.size() == 1) {
            accept(found.first());
            outcome = Outcome::accepted;
        } else if (found.size() > 1 && code) {
            QList<Product> shown;
            for (const Product& product : found) {
                const bool isShown = std::any_of(m_visible.cbegin(), m_visible.cend(),
                                                 [&](int i) { return m_all[i].id == product.id; });
                if (isShown)
                    shown.append(product);
            }
            std::optional<Product> chosen;
            if (shown.size() == 1)
                chosen = shown.first();
            else if (m_hooks.chooseAmong)
                chosen = m_hooks.chooseAmong(t, found);
            if (chosen) {
                accept(*chosen);
                outcome = Outcome::accepted;
            } else {
                outcome = Outcome::dismissed;
            }
        } else if (found.isEmpty() && code) {
            if (m_hooks.warn)
                m_hooks.warn(kv::t(QStringLiteral("productNotFound")), t);
            if (m_hooks.clearSearch)
                m_hooks.clearSearch();
            outcome = Outcome::notFound;
        }
        m_lastClearedField = outcome == Outcome::accepted || outcome == Outcome::notFound;
    }
    if (m_hooks.refocusSearch)
        m_hooks.refocusSearch();
    return outcome;
}

int ProductPanelState::columnsFor(double width)
{
    return std::clamp(static_cast<int>(std::ceil(width / (kMaxTileWidth + kTileGap))), 1, 999);
}

double ProductPanelState::tileWidth(double width)
{
    const int n = columnsFor(width);
    return (width - (n - 1) * kTileGap) / n;
}

double ProductPanelState::tileMainAxisExtent(double width)
{
    return tileWidth(width) / 1.3 + 74.0;
}

int ProductPanelState::inCartQty(const std::vector<CartLine>& lines, const QString& productId)
{
    for (const CartLine& line : lines) {
        if (line.product.id == productId)
            return static_cast<int>(std::trunc(line.qty));
    }
    return 0;
}

QString ProductPanelState::choiceLabel(const Product& product)
{
    const QString sku = product.sku.value_or(QString()).trimmed();
    return sku.isEmpty() ? product.nameEn : product.nameEn + QStringLiteral(" · ") + sku;
}
