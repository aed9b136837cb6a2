/*
 * Applies small handwritten changes to a receiving database and checks what is stored when a
 * payload leaves a field out, sends null or sends a value of the wrong kind. Within a test the
 * changes mostly build on each other, so the order of the apply calls and of the case tables
 * matters. A refused change is recognised by a SKIPPED log line for its table and, in several
 * tests, by stored rows that stayed as they were. Fields with a time of their own are checked
 * against the fixture's fixed apply time when the payload gives no usable one.
 */
#include "pulled_apply_fixture.h"

namespace {

class PulledTradeEdgeTest : public PulledApplyTest {
protected:
    // Tells whether a change to the table was skipped since the log was last cleared, then clears
    // it. A second call in a row therefore answers false, and skips of other tables are dropped
    // too, so ask about each table before moving on to the next. The space after the name makes
    // the match cover the whole table name.
    bool skipped(LogCapture& log, const char* table)
    {
        const bool found = !log.matching(QStringLiteral("SKIPPED bad change table=%1 ").arg(QLatin1String(table))).isEmpty();
        LogCapture::lines().clear();
        return found;
    }
    // Lists a parent's line ids by rowid, so that they can be compared with the order of the lines
    // in the payload. Table and column go into the SQL text because names can't be bound; the
    // parent id is bound.
    QStringList lineIds(const QString& table, const QString& column, const QString& parent)
    {
        QStringList ids;
        for (const auto& row :
             db().customSelect(QStringLiteral("SELECT id FROM \"%1\" WHERE \"%2\" = ? ORDER BY rowid").arg(table, column),
                               {parent})
                 .rows)
            ids.append(row[0].toText());
        return ids;
    }
};

TEST_F(PulledTradeEdgeTest, PaymentStatusNullDiffersBySalesAndPurchasesAndAbsentKeepsTheStoredOne)
{
    struct Case {
        const char* table;
        const char* payload;
        const char* status;
    };
    // The order counts, since later cases update rows made by earlier ones. A new sales invoice
    // without the field becomes paid (d-2), but with null it becomes unpaid (d-1). When d-1 is
    // then sent with only a total it stays unpaid, which shows that the default for a missing
    // field applies to new rows only. The purchase invoice likewise keeps partial in the last
    // case.
    const Case cases[] = {
        {"sales_invoices", R"({"id":"d-1","invoice_number":"1","payment_status":null})", "unpaid"},
        {"purchase_invoices", R"({"id":"d-1","invoice_number":"1","payment_status":null})", "paid"},
        {"service_invoices", R"({"id":"d-1","invoice_number":"1","payment_status":null})", "paid"},
        {"sales_invoices", R"({"id":"d-2","invoice_number":"2"})", "paid"},
        {"sales_invoices", R"({"id":"d-1","total":5})", "unpaid"},
        {"purchase_invoices", R"({"id":"d-1","payment_status":"partial"})", "partial"},
        {"purchase_invoices", R"({"id":"d-1","total":5})", "partial"},
    };
    for (const Case& c : cases) {
        apply(QString::fromLatin1(c.table), c.payload);
        // The payload is parsed here only to learn which row to look up.
        const QJsonObject payload = jsonObject(c.payload);
        EXPECT_EQ(value(c.table, payload.value("id").toString(), "payment_status"), SqlValue(c.status)) << c.payload;
    }
}

TEST_F(PulledTradeEdgeTest, NumbersAHeaderNeedsDecideBetweenAnUpdateAndASkip)
{
    LogCapture log;
    apply("sales_invoices", R"({"id":"si-1","invoice_number":"INV-1","total":10})");
    // No invoice number is needed here because si-1 is already stored; si-2 below has neither a
    // number nor a stored row, so it is skipped.
    apply("sales_invoices", R"({"id":"si-1","total":12})");
    EXPECT_FALSE(skipped(log, "sales_invoices"));
    EXPECT_EQ(value("sales_invoices", "si-1", "total"), SqlValue(12.0));
    apply("sales_invoices", R"({"id":"si-2","total":12})");
    EXPECT_TRUE(skipped(log, "sales_invoices"));

    // A sales return needs its number on every write, a purchase return only when it is new.
    apply("sales_returns", R"({"id":"sr-1","return_no":"SR-1","net_amount":5})");
    apply("sales_returns", R"({"id":"sr-1","net_amount":9})");
    EXPECT_TRUE(skipped(log, "sales_returns"));
    // Still the 5 of the first write: the skipped change left no part of itself behind.
    EXPECT_EQ(value("sales_returns", "sr-1", "net_amount"), SqlValue(5.0));
    apply("purchase_returns", R"({"id":"pr-1","return_no":"PR-1","net_amount":5})");
    apply("purchase_returns", R"({"id":"pr-1","net_amount":9})");
    EXPECT_FALSE(skipped(log, "purchase_returns"));
    EXPECT_EQ(value("purchase_returns", "pr-1", "net_amount"), SqlValue(9.0));
}

TEST_F(PulledTradeEdgeTest, APurchaseLinesReceivedQuantityFollowsItsDocumentsTransitStatus)
{
    // A new purchase without a transit status counts as fully received, so the line's received
    // quantity is its quantity, 6.
    apply("purchase_invoices", R"({"id":"pi-1","invoice_number":"P-1","supplier_id":"s-1","total":60,
        "items":[{"product_id":"p-1","quantity":6}]})");
    EXPECT_EQ(db().customSelect("SELECT received_qty FROM purchase_invoice_items WHERE invoice_id = 'pi-1'").rows[0][0],
              SqlValue(6.0));
    struct Case {
        const char* name;
        const char* payload;
        std::vector<double> received;
    };
    // Each change replaces the lines of pi-1, so the expected numbers belong to that payload
    // alone. Under done or partial a line without received_qty gets 0, while one that states 1.5
    // keeps it. Under received, a null status or no status the quantity stands in, so 4 and 2 are
    // stored although the second line sends received_qty as null. An empty line has no quantity
    // and gives 0.
    const Case cases[] = {
        {"done: nothing received but what the line says",
         R"({"id":"pi-1","transit_status":"done","items":[{"product_id":"p-1","quantity":6},{"quantity":2,"received_qty":1.5}]})",
         {0, 1.5}},
        {"partial", R"({"id":"pi-1","transit_status":"partial","items":[{"quantity":6}]})", {0}},
        {"received",
         R"({"id":"pi-1","transit_status":"received","items":[{"quantity":4},{"received_qty":null,"quantity":2}]})",
         {4, 2}},
        {"status null counts as received", R"({"id":"pi-1","transit_status":null,"items":[{"quantity":3},{}]})", {3, 0}},
        {"no status", R"({"id":"pi-1","items":[{"quantity":7}]})", {7}},
    };
    for (const Case& c : cases) {
        apply("purchase_invoices", c.payload);
        std::vector<double> got;
        for (const auto& row : db().customSelect("SELECT received_qty FROM purchase_invoice_items WHERE invoice_id = 'pi-1' "
                                                 "ORDER BY rowid")
                                   .rows)
            got.push_back(row[0].toReal());
        EXPECT_EQ(got, c.received) << c.name;
    }
    // The header kept what the changes left out; a status that is no text fails the change whole.
    EXPECT_EQ(value("purchase_invoices", "pi-1", "supplier_id"), SqlValue("s-1"));
    EXPECT_EQ(value("purchase_invoices", "pi-1", "total"), SqlValue(60.0));
    // The payloads carry no updated_at, so the stamp is the time of the apply.
    EXPECT_EQ(value("purchase_invoices", "pi-1", "updated_at"), SqlValue(kApplyTime.toSecsSinceEpoch()));
    LogCapture log;
    // The empty items list would clear the lines if the change went through, so the one line still
    // counted below, from the last case, shows that nothing of it was applied.
    apply("purchase_invoices", R"({"id":"pi-1","transit_status":2,"items":[]})");
    EXPECT_TRUE(skipped(log, "purchase_invoices"));
    EXPECT_EQ(count("purchase_invoice_items", "invoice_id = 'pi-1'"), 1);
}

TEST_F(PulledTradeEdgeTest, LinesAreReplacedWithNewIdsKeptWhenAbsentAndAFailingLineUndoesTheChange)
{
    // These lines carry no ids, so every apply makes new ones. Sending the same sale twice must
    // still leave two lines, not four, and neither of the first two ids.
    const char* sale
        = R"({"id":"si-1","invoice_number":"INV-1","items":[{"product_id":"p-1","quantity":1},{"product_id":"p-2"}]})";
    apply("sales_invoices", sale);
    const QStringList first = lineIds("sales_invoice_items", "invoice_id", "si-1");
    apply("sales_invoices", sale);
    const QStringList second = lineIds("sales_invoice_items", "invoice_id", "si-1");
    ASSERT_EQ(second.size(), 2);
    EXPECT_FALSE(second.contains(first[0]) || second.contains(first[1]));

    // Service lines bring their own ids, which are stored as sent, so applying the same document
    // again gives the same two ids.
    const char* service = R"({"id":"sv-1","invoice_number":"SV-1","items":[{"id":"svi-1"},{"id":"svi-2"}]})";
    apply("service_invoices", service);
    apply("service_invoices", service);
    EXPECT_EQ(lineIds("service_invoice_items", "invoice_id", "sv-1"), (QStringList{"svi-1", "svi-2"}));
    LogCapture log;
    // A service line without an id can't be stored. The change fails, and the two lines it would
    // have replaced are still there.
    apply("service_invoices", R"({"id":"sv-1","items":[{"name_en":"no id"}]})");
    EXPECT_TRUE(skipped(log, "service_invoices"));
    EXPECT_EQ(lineIds("service_invoice_items", "invoice_id", "sv-1"), (QStringList{"svi-1", "svi-2"}));

    // Without an items key the lines aren't touched, down to their ids; the empty list further
    // down removes them all.
    apply("sales_invoices", R"({"id":"si-1","notes":"kept lines"})");
    EXPECT_EQ(lineIds("sales_invoice_items", "invoice_id", "si-1"), second);
    // The first line is good and the second isn't an object. Header, old lines and the good new
    // line have to be undone together, which is why both the notes and the ids are checked
    // afterwards.
    apply("sales_invoices", R"({"id":"si-1","notes":"changed","items":[{"product_id":"p-9"},"stray text"]})");
    EXPECT_TRUE(skipped(log, "sales_invoices"));
    EXPECT_EQ(value("sales_invoices", "si-1", "notes"), SqlValue("kept lines"));
    EXPECT_EQ(lineIds("sales_invoice_items", "invoice_id", "si-1"), second);
    apply("sales_invoices", R"({"id":"si-1","items":[]})");
    EXPECT_EQ(count("sales_invoice_items", "invoice_id = 'si-1'"), 0);

    // A transit with items and no expenses replaces the items and keeps its expenses.
    apply("transits",
          R"({"id":"tr-1","transit_number":"T-1","items":[{"product_id":"p-1"}],"expenses":[{"amount":5},{"amount":6}]})");
    apply("transits", R"({"id":"tr-1","items":[{"product_id":"p-2"},{"product_id":"p-3"}]})");
    // Two and not three: the line from the first change is gone. The expenses of 5 and 6 stay,
    // since the second change has no expenses key.
    EXPECT_EQ(count("transit_items", "transit_id = 'tr-1'"), 2);
    EXPECT_EQ(count("transit_expenses", "transit_id = 'tr-1'"), 2);
}

TEST_F(PulledTradeEdgeTest, ValuesOfTheWrongKindFailTheirChangeWhereTheMappingSaysSo)
{
    struct Case {
        const char* table;
        const char* payload;
        bool skip;
    };
    // The same mistake can be fatal in one table and harmless in another: a date sent as a number
    // fails a sales invoice but not a service invoice. A whole number must arrive as one, so "2",
    // "3" and 3.5 are all refused. The stock row and the lot are new and lack ids such as the
    // product's, so they are skipped as well.
    const Case cases[] = {
        {"sales_invoices", R"({"id":"si-1","invoice_number":"1","invoice_date":1700000000})", true},
        {"service_invoices", R"({"id":"sv-1","invoice_number":"1","invoice_date":1700000000})", false},
        {"sale_additional_services", R"({"id":"sa-1","sort_order":"2"})", true},
        {"products", R"({"id":"p-1","name":"Tea","expiry_alert_months":3.5})", true},
        {"products", R"({"id":"p-1","name":"Tea","expiry_alert_months":"3"})", true},
        {"product_warehouse_stock", R"({"id":"pws-1","warehouse_id":"w-1","quantity":1})", true},
        {"inventory_lots", R"({"id":"lot-9","qty_remaining":1})", true},
        {"estimates", R"({"id":"es-1","estimate_no":"E-1","valid_until":"someday","estimate_date":"soon"})", false},
    };
    LogCapture log;
    for (const Case& c : cases) {
        apply(QString::fromLatin1(c.table), c.payload);
        // The call also clears the log, so each case is judged on its own change.
        EXPECT_EQ(skipped(log, c.table), c.skip) << c.payload;
    }
    // An unreadable date that doesn't fail the change is replaced: the invoice date and the
    // estimate date become the apply time, while valid_until becomes null.
    EXPECT_EQ(value("service_invoices", "sv-1", "invoice_date"), SqlValue(kApplyTime.toSecsSinceEpoch()));
    EXPECT_EQ(value("estimates", "es-1", "valid_until"), SqlValue());
    EXPECT_EQ(value("estimates", "es-1", "estimate_date"), SqlValue(kApplyTime.toSecsSinceEpoch()));
}

TEST_F(PulledTradeEdgeTest, UpdateThenInsertStockRowsKeepWhatIsLeftOutAndInsertOrUpdateRowsResetIt)
{
    apply("products", R"({"id":"p-1","name":"Tea","unit2_factor":12})");
    // An update with only a price leaves the name and the factor of 12 alone. The name was sent as
    // name and is stored in name_en.
    apply("products", R"({"id":"p-1","selling_price":3})");
    EXPECT_EQ(value("products", "p-1", "name_en"), SqlValue("Tea"));
    EXPECT_EQ(value("products", "p-1", "unit2_factor"), SqlValue(12.0));
    // Null isn't the same as left out: it resets the factor from 12 to 1 and the name to an empty
    // text.
    apply("products", R"({"id":"p-1","unit2_factor":null,"name_en":null,"name":null})");
    EXPECT_EQ(value("products", "p-1", "unit2_factor"), SqlValue(1.0));
    EXPECT_EQ(value("products", "p-1", "name_en"), SqlValue(""));

    apply("inventory_lots", R"({"id":"lot-1","product_id":"p-1","warehouse_id":"w-1","qty_remaining":5,"unit_cost":2,
        "received_at":"2024-03-05T10:30:00Z","reference_type":"purchase","batch_number":"B1"})");
    // A lot that is already stored can be updated without its product or warehouse, and its batch
    // number stays.
    apply("inventory_lots", R"({"id":"lot-1","qty_remaining":3})");
    EXPECT_EQ(value("inventory_lots", "lot-1", "qty_remaining"), SqlValue(3.0));
    EXPECT_EQ(value("inventory_lots", "lot-1", "batch_number"), SqlValue("B1"));

    apply("product_imeis", R"({"id":"im-1","product_id":"p-1","imei":"1","updated_at":"2024-03-05T10:30:00Z"})");
    apply("product_imeis", R"({"id":"im-1","status":"sold"})");
    // The time from the first payload stays, as the second sends none; here a missing updated_at
    // isn't filled with the apply time.
    EXPECT_EQ(value("product_imeis", "im-1", "updated_at"),
              SqlValue(QDateTime(QDate(2024, 3, 5), QTime(10, 30), Qt::UTC).toSecsSinceEpoch()));

    apply("product_warehouse_stock", R"({"id":"pws-1","product_id":"p-1","warehouse_id":"w-1","quantity":9})");
    // This table goes the other way: the row is written anew, so the quantity left out falls from
    // 9 to 0.
    apply("product_warehouse_stock", R"({"id":"pws-1","product_id":"p-1","warehouse_id":"w-1"})");
    EXPECT_EQ(value("product_warehouse_stock", "pws-1", "quantity"), SqlValue(0.0));

    db().customStatement("UPDATE categories SET is_active = 0, image_path = 'pic.png'");
    apply("categories", R"({"id":"cat-1","name_en":"Drinks","name_ar":"نوشابه"})");
    // Changes two columns that the category payloads don't carry, so the checks below can tell
    // whether applying the category again disturbs them. It doesn't, though name_ar, which the
    // payload could carry and leaves out, becomes null.
    db().customStatement("UPDATE categories SET is_active = 0, image_path = 'pic.png'");
    apply("categories", R"({"id":"cat-1","name_en":"Drinks"})");
    EXPECT_EQ(value("categories", "cat-1", "name_ar"), SqlValue());
    EXPECT_EQ(value("categories", "cat-1", "is_active"), SqlValue(0));
    EXPECT_EQ(value("categories", "cat-1", "image_path"), SqlValue("pic.png"));

    apply("warehouse_transfers", R"({"id":"wt-1","from_warehouse_id":"w-1","to_warehouse_id":"w-2","status":"completed",
        "transfer_date":"2024-03-05T10:30:00Z","notes":"n"})");
    // Leaving out status, notes and date resets all three: completed becomes pending, the notes
    // become null and the transfer date becomes the apply time. A sender therefore has to send the
    // whole transfer each time.
    apply("warehouse_transfers", R"({"id":"wt-1","from_warehouse_id":"w-1","to_warehouse_id":"w-2"})");
    EXPECT_EQ(value("warehouse_transfers", "wt-1", "status"), SqlValue("pending"));
    EXPECT_EQ(value("warehouse_transfers", "wt-1", "notes"), SqlValue());
    EXPECT_EQ(value("warehouse_transfers", "wt-1", "transfer_date"), SqlValue(kApplyTime.toSecsSinceEpoch()));
}

} // namespace
