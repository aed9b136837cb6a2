/*
 * Cancels a sales return through SaleReturnService and turns failures into text for the user.
 */
#include "features/sales/sales_returns_state.h"

#include "base/domain_exceptions.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/trade/sale_return_service.h"

#include <stdexcept>

namespace {

// The base gets the English text; message() translates at the time it is called.
class ReturnNotFound : public DomainException {
public:
    ReturnNotFound()
        : DomainException(QStringLiteral("Return not found"))
    {
    }
    QString message() const override { return kv::t(QStringLiteral("returnNotFound"), QStringLiteral("Return not found")); }
};

bool stillThere(AppDatabase& db, const QString& tenantId, const QString& returnId)
{
    return db.salesReturns().count(Query{.where = QStringLiteral("id = ? AND tenant_id = ?"), .args = {returnId, tenantId}}) > 0;
}

} // namespace

void cancelSalesReturn(AppDatabase& db, const QString& tenantId, const QString& userId, const QString& returnId)
{
    try {
        // An empty user id reaches the service as nullopt, not as an empty string.
        SaleReturnService(db, tenantId, userId.isEmpty() ? std::nullopt : std::optional<QString>(userId)).cancelReturn(returnId);
    } catch (const std::invalid_argument&) {
        // An invalid_argument alone does not say whether the return is gone, so its row is counted
        // again; if it exists, the service's own exception goes on unchanged.
        if (!stillThere(db, tenantId, returnId))
            throw ReturnNotFound();
        throw;
    }
}

QString salesReturnFailureText(const std::exception& error)
{
    if (const auto* domain = dynamic_cast<const DomainException*>(&error))
        return domain->message();
    return QString::fromUtf8(error.what());
}
