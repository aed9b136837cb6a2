/*
 * Publishes the products near or past expiry as one value that is loading, failed or filled. A
 * live query on the products table delivers rows or an error, and both go through setValue, which
 * stores the value and tells the watchers. Attaching replaces the query, and invalidating runs the
 * existing one again.
 */
#include "session/expiring_products_provider.h"

#include "base/exception_text.h"
#include "base/log.h"
#include "database/app_database.h"
#include "platform/business_files/active_account.h"
#include "session/signed_in_session.h"

ExpiringProductsProvider::ExpiringProductsProvider(Clock clock, QObject* parent)
    : StateNode(parent)
    , m_clock(std::move(clock))
{
}

ExpiringProductsProvider::~ExpiringProductsProvider()
{
    // The callbacks of the watch capture this, so it is cancelled before the object goes away.
    if (m_watch)
        m_watch->cancel();
}

void ExpiringProductsProvider::attach(const std::shared_ptr<AppDatabase>& db, const QString& tenantId)
{
    // The old watch is stopped before the value is reset, so that rows of the former tenant do not
    // land on the new state.
    if (m_watch)
        m_watch->cancel();
    m_watch.reset();
    // A default Value is loading with no rows, and with a null database it stays that way.
    setValue(Value{});
    if (!db)
        return;
    m_watch = db->watch(
        {QStringLiteral("products")}, [tenantId](AppDatabase& database) { return loadProductsWithExpiry(database, tenantId); },
        [this](const std::vector<Product>& products) {
            const QDate today = (m_clock ? m_clock() : QDateTime::currentDateTime()).date();
            setValue(Value{false, std::nullopt, expiringProductsOn(products, today)});
        },
        [this](std::exception_ptr error) {
            const QString text = exceptionText(error);
            logWarning("Inventory", QStringLiteral("expiring products could not be read: %1").arg(text));
            // The error replaces the earlier rows; they are not kept beside it.
            setValue(Value{false, text, {}});
        });
}

void ExpiringProductsProvider::dropCachedValue()
{
    // Invalidating reads again at once; invalidate() itself tells the watchers afterwards.
    if (!m_watch)
        return;
    // Silences setValue for a result delivered during run(), since the invalidation notifies by
    // itself and watchers would otherwise be told twice. A result that arrives later notifies as
    // usual.
    m_rereading = true;
    m_watch->run();
    m_rereading = false;
}

void ExpiringProductsProvider::setValue(Value value)
{
    m_value = std::move(value);
    if (!m_rereading)
        notifyChanged();
}

ExpiringProductsProvider& expiringProductsProvider()
{
    static ExpiringProductsProvider* provider = [] {
        auto* made = new ExpiringProductsProvider();
        const auto follow = [made] { made->attach(ActiveAccount::db(), tenantIdProvider().get()); };
        QObject::connect(&ActiveAccount::generation(), &StateNode::changed, made, follow);
        QObject::connect(&tenantIdProvider(), &StateNode::changed, made, follow);
        follow();
        return made;
    }();
    return *provider;
}
