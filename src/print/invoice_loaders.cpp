/*
 * Reads what an invoice prints beyond its own stored figures: product, brand and unit details for
 * the lines, the user's name and the party's earlier balance. The line details are loaded once
 * into hash maps, and docLine then joins each item to them without another query. The balance is
 * summed from the party's ledger rows in one currency. Details that cannot be found stay empty, so
 * a line whose product is unknown still prints.
 */
#include "print/invoice_loaders.h"

#include "base/user_names.h"
#include "database/app_database.h"
#include "domain/stock/inventory_rules.h"
#include "print/invoice_layout.h"

#include <QSet>

namespace {

// "?, ?, ?" for an "IN" list of bound values.
QString placeholders(qsizetype count)
{
    // A count of 0 gives an empty text, so the callers here test for an empty id list before they
    // build a query.
    QStringList marks;
    marks.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

SqlArgs argsOf(const QStringList& values)
{
    SqlArgs args;
    args.reserve(values.size());
    for (const QString& value : values)
        args.push_back(value);
    return args;
}

// Text made of blanks only counts as none, so it cannot pass for a real value further on.
std::optional<QString> trimmedOrNone(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Party types whose balance grows with credits. Every other type, "customer" among them, grows
// with debits.
bool isCreditNormal(const QString& partyType)
{
    static const QStringList types
        = {QStringLiteral("vendor"), QStringLiteral("loan"), QStringLiteral("shareholder"), QStringLiteral("other_income")};
    return types.contains(partyType);
}

} // namespace

std::optional<Product> InvoiceLineExtras::product(const std::optional<QString>& productId) const
{
    if (!productId)
        return std::nullopt;
    const auto found = products.constFind(*productId);
    return found == products.cend() ? std::nullopt : std::optional<Product>(*found);
}

std::optional<QString> InvoiceLineExtras::unitName(const std::optional<QString>& unitId) const
{
    if (!unitId)
        return std::nullopt;
    const auto found = unitNames.constFind(*unitId);
    return found == unitNames.cend() ? std::nullopt : std::optional<QString>(*found);
}

QList<InvoiceDocLine::UnitPart> InvoiceLineExtras::unitBreakdownOf(const std::optional<QString>& productId, double baseQty) const
{
    const std::optional<Product> row = product(productId);
    if (!row)
        return {};
    const QList<UnitLevel> levels
        = unitHierarchy(ProductUnits{row->unitId, row->unit2Id, row->unit2Factor, row->unit3Id, row->unit3Factor});
    if (levels.size() < 2)
        return {};
    QList<InvoiceDocLine::UnitPart> parts;
    // A level whose unit has no known name is left out, so the list can be shorter than the
    // hierarchy; unitBreakdownLine prints nothing once fewer than two parts remain.
    for (const UnitQuantity& level : breakdown(levels, baseQty)) {
        if (const std::optional<QString> name = unitName(level.unitId))
            parts.push_back({level.qty, *name});
    }
    return parts;
}

InvoiceDocLine InvoiceLineExtras::docLine(const Item& item) const
{
    // Without a product row the line keeps the item's own figures, and only the product's details
    // stay empty.
    const std::optional<Product> row = product(item.productId);
    InvoiceDocLine line;
    line.name = item.name;
    line.quantity = item.quantity;
    line.rate = item.rate;
    line.total = item.total;
    line.unit = unitName(item.unitId);
    // Covers both an item without a unit and one whose unit id is not in the table.
    if (!line.unit && row)
        line.unit = unitName(row->unitId);
    line.batch = item.batch;
    line.taxAmount = item.taxAmount;
    line.taxPercent = item.taxPercent;
    line.imeis = item.imeis;
    if (row) {
        if (row->brandId) {
            const auto brand = brandNames.constFind(*row->brandId);
            if (brand != brandNames.cend())
                line.brand = *brand;
        }
        line.genericName = trimmedOrNone(row->nameAr);
        line.expiry = row->expiryDate;
        line.custom1 = row->customField1;
        line.custom2 = row->customField2;
        line.custom3 = row->customField3;
        // The breakdown starts from the base quantity, so 2 units with a factor of 12 are passed
        // as 24.
        line.unitBreakdown = unitBreakdownOf(item.productId, item.quantity * item.unitFactor);
    }
    return line;
}

InvoiceLineExtras loadInvoiceLineExtras(AppDatabase& db, const QList<std::optional<QString>>& productIds)
{
    // Missing and repeated ids are dropped here, so a product used on several lines is bound to
    // the query once.
    QStringList ids;
    QSet<QString> seen;
    for (const std::optional<QString>& id : productIds) {
        if (id && !seen.contains(*id)) {
            seen.insert(*id);
            ids << *id;
        }
    }

    InvoiceLineExtras extras;
    if (!ids.isEmpty()) {
        for (Product& row : db.products().select(
                 Query{.where = QStringLiteral("\"id\" IN (%1)").arg(placeholders(ids.size())), .args = argsOf(ids)}))
            extras.products.insert(row.id, std::move(row));
    }

    QStringList brandIds;
    QSet<QString> seenBrands;
    for (const Product& row : std::as_const(extras.products)) {
        if (row.brandId && !seenBrands.contains(*row.brandId)) {
            seenBrands.insert(*row.brandId);
            brandIds << *row.brandId;
        }
    }
    if (!brandIds.isEmpty()) {
        for (const Brand& brand : db.brands().select(
                 Query{.where = QStringLiteral("\"id\" IN (%1)").arg(placeholders(brandIds.size())), .args = argsOf(brandIds)}))
            extras.brandNames.insert(brand.id, brand.nameEn);
    }

    for (const Unit& unit : db.units().select())
        extras.unitNames.insert(unit.id, unit.nameEn);
    return extras;
}

QString loadInvoiceUserName(const InvoicePrintRef& ref, const std::optional<QString>& userId)
{
    // Testing the ids before database() lets a print without any user return an empty name, where
    // database() could throw.
    if (!userId && !ref.userId)
        return {};
    return loadInvoiceUserName(ref.database(), userId, ref.userId);
}

QString loadInvoiceUserName(AppDatabase& db, const std::optional<QString>& userId, const std::optional<QString>& signedInUserId)
{
    // A given id wins even when its user cannot be found: the name is then empty and does not fall
    // back to the signed-in user.
    const std::optional<QString> id = userId ? userId : signedInUserId;
    if (!id)
        return {};
    const std::optional<User> user = db.users().findByKey(*id);
    return user ? shownUserName(user->name) : QString();
}

std::optional<double> loadPreviousBalance(AppDatabase& db, const PreviousBalanceRequest& request)
{
    std::optional<QString> currencyId = request.currencyId;
    if (!currencyId) {
        const std::optional<Currency> base = invoice_print::readBaseCurrency(db, request.tenantId);
        if (!base)
            return std::nullopt;
        currencyId = base->id;
    }
    const std::vector<CurrencyLedgerEntry> rows = db.currencyLedgerEntries().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"entity_type\" = ? AND \"entity_id\" = ? AND \"currency_id\" = ?"),
              .args = {request.tenantId, request.partyType, request.accountId, *currencyId},
              .orderBy = QStringLiteral("\"created_at\"")});
    // No rows at all gives none, while rows that are all skipped below give 0; the caller can tell
    // the two apart.
    if (rows.empty())
        return std::nullopt;

    const bool creditNormal = isCreditNormal(request.partyType);
    double balance = 0.0;
    for (const CurrencyLedgerEntry& row : rows) {
        if (request.cutOff && row.createdAt >= *request.cutOff)
            continue;
        // Leaves out the document's own entries even when they are stamped before the cut-off.
        if (request.excludedDocumentId && row.referenceId == request.excludedDocumentId)
            continue;
        const bool debit = row.direction == QLatin1String("debit");
        // The amount is subtracted when its direction runs against the party's normal side; a
        // direction other than "debit" counts as credit. A debit of 100 and a credit of 30 give 70
        // for a customer and -70 for a vendor.
        balance += debit == creditNormal ? -row.amount : row.amount;
    }
    return balance;
}

InvoiceDocLine additionalServiceDocLine(const SaleAdditionalService& service)
{
    InvoiceDocLine line;
    line.name = service.description;
    line.quantity = service.qty;
    line.rate = service.salePrice;
    // The line total is worked out from quantity and price, so 3 at 50 give 150.
    line.total = service.qty * service.salePrice;
    line.unit = service.unitName;
    return line;
}

QStringList splitImeiNumbers(const std::optional<QString>& stored)
{
    QStringList numbers;
    if (!stored)
        return numbers;
    // Splitting at the bare comma and trimming reads "111, 222" and "111,222" alike, and a
    // trailing comma adds no number.
    for (const QString& part : stored->split(QLatin1Char(','))) {
        const QString number = part.trimmed();
        if (!number.isEmpty())
            numbers << number;
    }
    return numbers;
}
