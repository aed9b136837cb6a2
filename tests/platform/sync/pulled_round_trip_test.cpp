// A business written through the real services on one file, its outbox fed in order to the apply
// step on a second: every trade and stock row of the first has its equal on the second.
#include "business_generator.h"
#include "domain/stock/imei_service.h"
#include "domain/stock/warehouse_transfer_service.h"
#include "domain/trade/purchase_service.h"
#include "domain/trade/sale_service.h"
#include "features/catalogue/product_form_queries.h"
#include "platform/sync/full_backfill.h"
#include "platform/sync/pulled_row_mapping.h"
#include "pulled_apply_fixture.h"

#include <QJsonDocument>

namespace {

// This list is used twice: a SKIPPED log line fails the test only when it names one of these
// tables, and only these tables are compared row by row. A change for a table left out here can be
// skipped or arrive altered without this test noticing.
const QStringList tradeAndStockTables{"sales_invoices",
                                      "sales_invoice_items",
                                      "purchase_invoices",
                                      "purchase_invoice_items",
                                      "sales_returns",
                                      "sales_return_items",
                                      "purchase_returns",
                                      "purchase_return_items",
                                      "estimates",
                                      "estimate_items",
                                      "transits",
                                      "transit_items",
                                      "transit_expenses",
                                      "service_invoices",
                                      "service_invoice_items",
                                      "services",
                                      "sale_additional_services",
                                      "stock_adjustments",
                                      "stock_adjustment_items",
                                      "warehouse_transfers",
                                      "warehouse_transfer_items",
                                      "products",
                                      "product_prices",
                                      "product_warehouse_stock",
                                      "inventory_lots",
                                      "stock_movements",
                                      "product_imeis",
                                      "depot_items",
                                      "depot_stock_ins",
                                      "depot_stock_outs",
                                      "categories",
                                      "brands",
                                      "manufacturers",
                                      "units",
                                      "warehouses"};

// The columns a pulled row carries as the sender wrote them: what the mapping reads from the
// payload, and the tenant and parent; new line ids and the receiver's own clock stamps aside.
QStringList carriedColumns(const QString& table)
{
    // The names come back already wrapped in double quotes, because rowsOf pastes them straight
    // into its SELECT and ORDER BY text.
    QStringList columns;
    for (const PulledRule& rule : pulledMapping(table).rules) {
        // Values of these three kinds come from the receiving side, so comparing them with the
        // sender's would fail even on a correct apply.
        const bool fromPayload
            = rule.kind != PulledKind::ApplyTime && rule.kind != PulledKind::NewId && rule.kind != PulledKind::Supplied;
        if (fromPayload)
            columns.append(QLatin1Char('"') + rule.column + QLatin1Char('"'));
    }
    return columns;
}

// Sorts by every selected column, so two databases holding the same rows compare equal whatever
// order the rows were inserted in. Line ids can't serve as the sort key, since the receiver may
// have made new ones. Rows that tie are identical in all that was selected, so their order among
// themselves changes nothing.
std::vector<std::vector<SqlValue>> rowsOf(AppDatabase& db, const QString& table, const QStringList& columns)
{
    const QString list = columns.join(u',');
    return db.customSelect(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY %1").arg(list, table)).rows;
}

class PulledRoundTripTest : public PulledApplyTest {};

TEST_F(PulledRoundTripTest, ABusinessWrittenByTheServicesArrivesWholeThroughItsOutbox)
{
    GeneratorOptions options;
    options.invoices = 120;
    options.products = 12;
    options.parties = 8;
    options.seed = 11;
    options.path = path(QStringLiteral("sender.db"));
    options.password = QStringLiteral("round-trip");
    options.documentsPerTransaction = 40;
    generateBusiness(options);
    // The reference taken below points into this object, so sender has to live as long as anything
    // uses the database.
    OpenedBusiness sender = openGeneratedBusiness(options.path, options.password, true);
    AppDatabase& a = *sender.db;
    // Returns the first column of every row as text; the queries passed in decide the order.
    auto firstIds = [&](const char* sql) {
        QStringList ids;
        for (const auto& row : a.customSelect(QString::fromLatin1(sql)).rows)
            ids.append(row[0].toText());
        return ids;
    };
    const QStringList units = firstIds("SELECT id FROM units ORDER BY id");
    const QStringList warehouses = firstIds("SELECT id FROM warehouses ORDER BY id");
    // These two checks guard the fixed indexes used further down, units[0] to units[2] and
    // warehouses[0] and [1]. They are ASSERTs because going on with shorter lists would read past
    // their end.
    ASSERT_GE(units.size(), 3);
    ASSERT_GE(warehouses.size(), 2);
    const QStringList others = firstIds("SELECT id FROM currencies WHERE is_base = 0 ORDER BY id");
    ASSERT_FALSE(others.isEmpty());
    // Beyond the generated book: a product in three units priced in a second currency, with
    // opening stock, and a transfer of it between two warehouses.
    ProductSaveRequest product;
    product.newId = AppDatabase::newId();
    product.tenantId = sender.tenantId;
    product.now = QDateTime::currentDateTime();
    product.nameEn = QStringLiteral("Green tea");
    product.barcode = QStringLiteral("880000111");
    // The opening stock of 288 set below divides evenly by both factors: 288 / 12 = 24 and 288 /
    // 144 = 2.
    product.units = ProductUnits{units[0], units[1], 12.0, units[2], 144.0};
    product.purchasePrice = 2.5;
    product.sellingPrice = 4.0;
    product.pricingCurrencyId = others.first();
    product.productType = QStringLiteral("finished_goods");
    addQuantity(product.target, warehouses[0], 288.0);
    const QString productId = saveProductForm(a, product);
    // A batch bought for cash and a sale drawn from that batch's lot, with two IMEI numbers.
    const QDateTime today = QDateTime::currentDateTime();
    PurchaseInvoiceInput purchase;
    purchase.warehouseId = warehouses[0];
    purchase.invoiceDate = today;
    // The figures agree with each other: 10 pieces at 2.0 make the line total of 20.0, which is
    // also the subtotal, the total and the amount paid. The batch number at the end is how the lot
    // is found again, here and on the receiver.
    purchase.lines.push_back(PurchaseLineInput{productId, product.nameEn, std::nullopt, 10, 10, 2.0, std::nullopt, 1.0, 0, 0, 0,
                                               20.0, warehouses[0], std::nullopt, QStringLiteral("B-77")});
    purchase.subtotal = 20.0;
    purchase.total = 20.0;
    purchase.amountPaid = 20.0;
    createPurchaseInvoice(a, sender.tenantId, purchase);
    // With no matching row value(0) gives an empty string rather than reading out of range, and
    // the check below then stops the test.
    const QString lot = firstIds("SELECT id FROM inventory_lots WHERE batch_number = 'B-77'").value(0);
    ASSERT_FALSE(lot.isEmpty());
    ImeiService imeis(a, sender.tenantId);
    // The numbers have to be stored before the sale is built, because the loop below takes its ids
    // from what availableFor returns for this product.
    imeis.addImeis({QStringLiteral("356938035643809"), QStringLiteral("356938035643817")}, productId);
    SalesInvoiceRequest sale;
    SaleLineInput line;
    // Id and number are appended in the same pass, so equal positions in the two lists belong to
    // the same device.
    for (const ProductImei& imei : imeis.availableFor(productId)) {
        line.imeiIds.append(imei.id);
        line.imeiNumbers.append(imei.imei);
    }
    line.productId = productId;
    line.nameEn = product.nameEn;
    line.qty = 3;
    line.baseQty = 3;
    line.unitPrice = 4.0;
    line.lineTotal = 12.0;
    line.warehouseId = warehouses[0];
    // Names the lot of batch B-77 as the source of the 3 pieces; the last check of the test counts
    // on it, 10 bought - 3 sold = 7 left.
    line.lotId = lot;
    sale.lines.push_back(line);
    sale.warehouseId = warehouses[0];
    sale.invoiceDate = today;
    sale.subtotal = 12.0;
    sale.total = 12.0;
    sale.amountPaid = 12.0;
    createSalesInvoice(a, sender.tenantId, sale);
    WarehouseTransferService(a, sender.tenantId)
        .createTransfer({warehouses[0],
                         warehouses[1],
                         QDateTime::currentDateTime(),
                         QStringLiteral("Restock"),
                         {TransferLineInput{productId, product.nameEn, 24.0, units[1], 12.0}}});

    // What the services queued, in order, then what the first link of the business queues: every
    // stored row once, master data the book was seeded with among them.
    const qint64 queuedByServices
        = sender.db->customSelect(QStringLiteral("SELECT COUNT(*) FROM sync_records")).rows[0][0].toInt();
    // Runs after the count above, since it adds rows to the same table and the count has to mark
    // where the services' own rows end.
    backfillFullSync(*sender.db, sender.tenantId);
    // Reading by rowid replays the changes in the order they were queued. The apply step gets them
    // in that order, so a later change to a record lands on top of an earlier one.
    const SqlResult outbox = sender.db->customSelect(
        QStringLiteral("SELECT entity_table, operation, payload, record_id FROM sync_records ORDER BY rowid"));
    // A floor on the services' share, so the test can't pass on an outbox that the backfill alone
    // has filled.
    ASSERT_GT(queuedByServices, 100);
    QJsonArray page;
    LogCapture log;
    // Applies the collected page to the receiver and starts an empty one. The sender's tenant id
    // is passed on because the tenant is among the compared columns.
    auto flush = [&] {
        SyncNotifier::applyChanges(db(), page, sender.tenantId, m_options);
        page = QJsonArray();
    };
    for (size_t i = 0; i < outbox.rows.size(); ++i) {
        const auto& row = outbox.rows[i];
        page.append(QJsonObject{{"table", row[0].toText()},
                                {"op", row[1].toText()},
                                {"payload", QJsonDocument::fromJson(row[2].toText().toUtf8()).object()},
                                {"recordUuid", row[3].toText()}});
        // A page closes at 1000 changes and also exactly where the services' rows end, so no page
        // mixes them with the link's rows. With 1500 queued by the services the pages hold 1 to
        // 1000 and 1001 to 1500, and the next starts at 1501. That clean cut lets the log be
        // cleared between the two parts.
        if (page.size() == 1000 || static_cast<qint64>(i + 1) == queuedByServices) {
            flush();
            // Before the link's rows arrive, a stock update may find no product yet; afterwards nothing fails.
            if (static_cast<qint64>(i + 1) == queuedByServices)
                LogCapture::lines().clear();
        }
    }
    // Sends the last, shorter page, which the loop leaves behind unless the outbox ended right on
    // a page boundary.
    flush();
    for (const QString& line : log.matching("SKIPPED"))
        for (const QString& table : tradeAndStockTables)
            EXPECT_FALSE(line.contains(QStringLiteral("table=%1 ").arg(table))) << line.toStdString();

    // Counts the tables in which the sender has rows. A table empty on both sides passes the
    // comparison without proving anything, so the floor of 21 after the loop keeps the test from
    // passing on mostly empty tables.
    int compared = 0;
    for (const QString& table : tradeAndStockTables) {
        SCOPED_TRACE(table.toStdString());
        const QStringList columns = carriedColumns(table);
        const auto sent = rowsOf(*sender.db, table, columns);
        const auto received = rowsOf(db(), table, columns);
        // Reports a table that is missing altogether by name, apart from the size and content
        // checks that also fail for it.
        if (!sent.empty() && received.empty())
            ADD_FAILURE() << table.toStdString() << " was written on the sender and never arrived";
        EXPECT_EQ(sent.size(), received.size());
        // Equal means the same rows, value by value, in the sorted order rowsOf gives them.
        EXPECT_TRUE(sent == received);
        compared += sent.empty() ? 0 : 1;
    }
    // Sales, purchases, transits, both returns, adjustments, transfers, products, prices and stock.
    EXPECT_GE(compared, 21);
    for (const char* table : {"warehouse_transfers", "warehouse_transfer_items", "product_prices"})
        EXPECT_GT(count(QString::fromLatin1(table)), 0) << table;
    // The last three checks follow the hand-made batch on the receiver: its number copied to the
    // one sale line, both IMEI numbers marked sold, and its lot down from 10 to 7.
    EXPECT_EQ(count("sales_invoice_items", "batch_number = 'B-77'"), 1);
    EXPECT_EQ(count("product_imeis", "status = 'sold' AND imei IN ('356938035643809', '356938035643817')"), 2);
    EXPECT_EQ(count("inventory_lots", "batch_number = 'B-77' AND qty_remaining = 7"), 1);
}

} // namespace
