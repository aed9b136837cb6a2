#include "features/stock/imei_screen_state.h"

#include "base/localization/translate.h"
#include "base/log.h"
#include "database/app_database.h"
#include "domain/stock/imei_service.h"
#include "features/stock/stock_queries.h"
#include "session/background_reader.h"
#include "ui/state/list_frame_reader.h"

#include <exception>

ImeiScreenState::ImeiScreenState(StockEnvironment env)
    : m_env(std::move(env))
    , m_db(m_env.openDatabase())
{
    // A write to the register, made here or anywhere else, reads the page shown again; the
    // product names are searched too.
    m_reader = std::make_unique<ListFrameReader>(&m_owner, m_db,
                                                 QSet<QString>{QStringLiteral("product_imeis"), QStringLiteral("products")},
                                                 [this] { reload(); });
    m_productsReader = new BackgroundReader(&m_owner);
    m_productsReader->readFrom(m_db, BackgroundReader::WithoutWorker::inPlace);
}

ImeiScreenState::~ImeiScreenState()
{
    *m_alive = false;
    m_reader->stop();
    m_productsReader->cancel();
}

void ImeiScreenState::changed() const
{
    if (m_onChange)
        m_onChange();
}

void ImeiScreenState::loadProducts()
{
    if (!m_db)
        return;
    m_productsReader->start(
        [tenant = m_env.tenant()](AppDatabase& db) {
            const std::vector<Product> rows = imeiTrackedProducts(db, tenant);
            return QList<Product>(rows.begin(), rows.end());
        },
        [this](QList<Product> products) {
            m_products = std::move(products);
            m_loading = false;
            changed();
        },
        [](const QString& error) { logWarning("Stock", QStringLiteral("the tracked products were not read: ") + error); });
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
    reload();
}

void ImeiScreenState::setStatusFilter(std::optional<QString> status)
{
    m_statusFilter = std::move(status);
    reload();
}

void ImeiScreenState::setSearch(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.toLower() == search())
        return;
    ListFrameState::setSearch(trimmed);
    reload();
}

void ImeiScreenState::setPage(int page)
{
    ListFrameState::setPage(std::max(0, page));
    reload();
}

QStringList ImeiScreenState::filterKeyParts() const
{
    return {keyPart(m_productFilter), keyPart(m_statusFilter), QString::number(int(m_shownTab))};
}

void ImeiScreenState::watchList(bool canAdd)
{
    const ImeiTab tab = effectiveTab(canAdd);
    m_listing = tab != ImeiTab::add;
    if (!m_listing) {
        // The add tab shows no list: a page in flight is not wanted.
        m_reader->reader().cancel();
        return;
    }
    if (tab != m_shownTab && m_listPage) {
        // The other list's rows are not shown while this one's first page is read.
        m_listPage.reset();
        m_shownTab = tab;
        changed();
    }
    m_shownTab = tab;
    reload();
}

ImeiPageQuery ImeiScreenState::filter() const
{
    ImeiPageQuery query;
    query.statuses = statusesOf(m_shownTab);
    query.productId = m_productFilter;
    if (m_shownTab == ImeiTab::out)
        query.status = m_statusFilter;
    query.search = search();
    return query;
}

void ImeiScreenState::reload()
{
    if (!m_db || !m_listing)
        return;
    m_reader->load(ImeiListFilter{m_env.tenant(), filter()}, pageToLoad(), loadImeiListPage, [this](ImeiPage page) {
        setResult(std::move(page));
        changed();
    });
}

void ImeiScreenState::setResult(ImeiPage page)
{
    // Rows deleted past the page asked for: the last page there is.
    ListFrameState::setPage(page.page);
    m_listPage = std::move(page);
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
    const std::shared_ptr<AppDatabase>& db = m_db;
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
    const std::shared_ptr<AppDatabase>& db = m_db;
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
    const std::shared_ptr<AppDatabase>& db = m_db;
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
    const std::shared_ptr<AppDatabase>& db = m_db;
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
