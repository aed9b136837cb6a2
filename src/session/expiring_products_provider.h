#pragma once

#include "base/state_node.h"
#include "domain/stock/expiring_products.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

class LiveQuery;

// The live list of the signed-in tenant's products near or past expiry. Rebuilt when another
// business is opened or another user signs in, re-read when products change and when it is
// invalidated; the window is taken against the clock's date at each reading, so midnight
// alone changes nothing.
class ExpiringProductsProvider : public StateNode {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    struct Value {
        bool loading = true;
        std::optional<QString> error;
        std::vector<ExpiringProduct> items;
    };

    explicit ExpiringProductsProvider(Clock clock = {}, QObject* parent = nullptr);
    ~ExpiringProductsProvider() override;

    // Follows this database and tenant; null stops following.
    void attach(const std::shared_ptr<AppDatabase>& db, const QString& tenantId);
    const Value& value() const { return m_value; }
    // The rows, empty while loading or after an error.
    const std::vector<ExpiringProduct>& items() const { return m_value.items; }

protected:
    void dropCachedValue() override;

private:
    void setValue(Value value);

    Clock m_clock;
    std::shared_ptr<LiveQuery> m_watch;
    Value m_value;
    bool m_rereading = false;
};

// The application's instance, following the open business and the signed-in tenant.
ExpiringProductsProvider& expiringProductsProvider();
