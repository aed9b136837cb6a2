#include "features/stock/imei_screen_state.h"

#include "base/localization/translate.h"
#include "base/log.h"
#include "database/app_database.h"
#include "domain/stock/imei_service.h"

#include <exception>

ImeiScreenState::ImeiScreenState(StockEnvironment env)
    : m_env(std::move(env))
{
}

ImeiScreenState::~ImeiScreenState()
{
    *m_alive = false;
    if (m_list)
        m_list->cancel();
}

void ImeiScreenState::changed() const
{
    if (m_onChange)
        m_onChange();
}

void ImeiScreenState::loadProducts()
{
    const auto db = m_env.openDatabase();
    if (!db)
        return;
    std::vector<Product> rows;
    try {
        rows = imeiTrackedProducts(*db, m_env.tenant());
    } catch (const std::exception& error) {
        logWarning("Stock", QStringLiteral("the tracked products were not read: ") + QString::fromUtf8(error.what()));
        return;
    }
    m_products = QList<Product>(rows.begin(), rows.end());
    m_loading = false;
    changed();
}

const Product* ImeiScreenState::productOf(const QString& productId) const
{
    for (const Product& product : m_products)
        if (product.id == productId)
            return &product;
    return nullptr;
}

QString ImeiScreenState::productName(const QString& productId) const
{
    const Product* product = productOf(productId);
    return product ? product->nameEn : productId;
}

void ImeiScreenState::setTab(ImeiTab tab)
{
    m_tab = tab;
    changed();
}

ImeiTab ImeiScreenState::effectiveTab(bool canAdd) const
{
    return m_tab == ImeiTab::add && !canAdd ? ImeiTab::available : m_tab;
}

QStringList ImeiScreenState::statusesOf(ImeiTab tab)
{
    if (tab == ImeiTab::out)
        return {QStringLiteral("sold"), QStringLiteral("damaged")};
    return {QStringLiteral("available")};
}

void ImeiScreenState::setProductFilter(std::optional<QString> productId)
{
    m_productFilter = std::move(productId);
    m_page = 0;
    resubscribe();
}

void ImeiScreenState::setStatusFilter(std::optional<QString> status)
{
    m_statusFilter = std::move(status);
    m_page = 0;
    resubscribe();
}

void ImeiScreenState::setSearch(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == m_search)
        return;
    m_search = trimmed;
    m_page = 0;
    resubscribe();
}

void ImeiScreenState::setPage(int page)
{
    m_page = std::max(0, page);
    resubscribe();
}

void ImeiScreenState::watchList(bool canAdd)
{
    const ImeiTab tab = effectiveTab(canAdd);
    if (tab == ImeiTab::add) {
        if (m_list)
            m_list->cancel();
        m_list.reset();
        return;
    }
    if (tab != m_shownTab)
        m_page = 0;
    m_shownTab = tab;
    resubscribe();
}

void ImeiScreenState::resubscribe()
{
    if (m_list)
        m_list->cancel();
    m_list.reset();
    const auto db = m_env.openDatabase();
    if (!db)
        return;
    ImeiPageQuery query;
    query.statuses = statusesOf(m_shownTab);
    query.productId = m_productFilter;
    if (m_shownTab == ImeiTab::out)
        query.status = m_statusFilter;
    query.search = m_search;
    query.page = m_page;
    const std::shared_ptr<bool> alive = m_alive;
    m_list = watchImeiPage(*db, m_env.tenant(), query, [this, alive](const ImeiPage& page) {
        if (!*alive)
            return;
        // Rows deleted past the page asked for: the last page there is.
        m_page = page.page;
        m_listPage = page;
        changed();
    });
}

QString ImeiScreenState::referenceText(const ProductImei& row)
{
    const QString reference = row.referenceNo.value_or(QString()).trimmed();
    return reference.isEmpty() ? QStringLiteral("—") : reference;
}

std::optional<QString> ImeiScreenState::referenceRoute(const ProductImei& row)
{
    const QString reference = row.referenceNo.value_or(QString()).trimmed();
    if (reference.isEmpty() || row.status != QLatin1String("sold") || !row.referenceId || row.referenceId->isEmpty())
        return std::nullopt;
    return QStringLiteral("/sales/") + *row.referenceId + QStringLiteral("/print");
}

ImeiScreenState::ActionOutcome ImeiScreenState::deleteImei(const QString& id)
{
    const auto db = m_env.openDatabase();
    if (!db)
        return {false, kv::t(QStringLiteral("error"))};
    try {
        ImeiService(*db, m_env.tenant(), m_env.clock).deleteImei(id);
    } catch (...) {
        return {false, failureText(std::current_exception())};
    }
    m_env.push();
    return {};
}

ImeiScreenState::ActionOutcome ImeiScreenState::markDamaged(const QString& id, const QString& note)
{
    const auto db = m_env.openDatabase();
    if (!db)
        return {false, kv::t(QStringLiteral("error"))};
    const QString trimmed = note.trimmed();
    try {
        ImeiService(*db, m_env.tenant(), m_env.clock)
            .markDamaged(id, trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed));
    } catch (...) {
        return {false, failureText(std::current_exception())};
    }
    m_env.push();
    return {};
}

ImeiScreenState::ActionOutcome ImeiScreenState::renameImei(const QString& id, const QString& text)
{
    const auto db = m_env.openDatabase();
    if (!db)
        return {false, kv::t(QStringLiteral("error"))};
    bool renamed = false;
    try {
        renamed = ImeiService(*db, m_env.tenant(), m_env.clock).renameImei(id, text);
    } catch (...) {
        return {false, failureText(std::current_exception())};
    }
    if (!renamed)
        return {false, kv::t(QStringLiteral("imeiExists"))};
    m_env.push();
    return {};
}

ImeiScreenState::StageOutcome ImeiScreenState::stageScan(const QString& text)
{
    const QString number = ImeiService::normalize(text);
    if (number.isEmpty())
        return {StageOutcome::Kind::empty, {}};
    if (m_pending.contains(number))
        return {StageOutcome::Kind::duplicate, number};
    m_pending << number;
    changed();
    return {StageOutcome::Kind::staged, number};
}

void ImeiScreenState::removePending(int index)
{
    if (index < 0 || index >= m_pending.size())
        return;
    m_pending.removeAt(index);
    changed();
}

ImeiScreenState::SaveOutcome ImeiScreenState::savePending(const std::function<bool(PermAction)>& guard)
{
    if (!m_addProduct || m_pending.isEmpty() || m_saving)
        return {};
    if (guard && !guard(PermAction::add))
        return {SaveOutcome::Kind::refused};
    const auto db = m_env.openDatabase();
    if (!db)
        return {};
    m_saving = true;
    changed();
    const std::shared_ptr<bool> alive = m_alive;
    SaveOutcome outcome{SaveOutcome::Kind::saved};
    try {
        const AddImeisResult result = ImeiService(*db, m_env.tenant(), m_env.clock).addImeis(m_pending, *m_addProduct);
        outcome.added = result.added;
        outcome.duplicates = int(result.duplicates.size());
        m_env.push();
    } catch (...) {
        outcome = {SaveOutcome::Kind::failed, 0, 0, failureText(std::current_exception())};
    }
    if (!*alive)
        return outcome;
    m_saving = false;
    if (outcome.kind == SaveOutcome::Kind::saved)
        m_pending.clear();
    changed();
    return outcome;
}
