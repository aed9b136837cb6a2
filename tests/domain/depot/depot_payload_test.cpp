// What the depot sends to other devices, each payload compared as whole text: the keys, their
// order and nothing more (no tenant, no creation time).
#include "database/schema_accounting.h"
#include "database/schema_inventory.h"
#include "database/sync_payloads.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

QDateTime depotPayloadMoment()
{
    // No time zone is given, so this is local time, and the expected 14:30 holds whatever zone the
    // test runs in. The missing milliseconds show as .000 in the text.
    return QDateTime(QDate(2025, 3, 5), QTime(14, 30, 0));
}

} // namespace

// The records are filled with more than a payload may carry. A field that slips into the text, or
// a key that changes place, then fails the comparison.
TEST(DepotPayloads, EachRecordSendsItsKeysInOrder)
{
    // The currency is left unset and has to appear as null, not drop out. The deleted flag is set
    // to true so that it differs from an untouched record.
    DepotItem item;
    item.id = QStringLiteral("item-1");
    item.tenantId = QStringLiteral("tenant-a");
    item.name = QStringLiteral("Paper");
    item.unit = QStringLiteral("ream");
    item.isDeleted = true;
    item.createdAt = depotPayloadMoment();

    // The details are left unset, so the key must still be sent, with null.
    DepotStockIn stockIn;
    stockIn.id = QStringLiteral("in-1");
    stockIn.tenantId = QStringLiteral("tenant-a");
    stockIn.entryDate = depotPayloadMoment();
    stockIn.accountId = QStringLiteral("acc-1");
    stockIn.itemId = QStringLiteral("item-1");
    stockIn.currencyId = QStringLiteral("cur-USD");
    stockIn.billNo = QStringLiteral("B-7");
    stockIn.unit = QStringLiteral("ream");
    // A whole number keeps its decimal in the payload: 4.0 and not 4.
    stockIn.qty = 4.0;
    stockIn.cost = 2.5;
    stockIn.createdAt = depotPayloadMoment();

    DepotStockOut stockOut;
    stockOut.id = QStringLiteral("out-1");
    stockOut.tenantId = QStringLiteral("tenant-a");
    stockOut.entryDate = depotPayloadMoment();
    stockOut.itemId = QStringLiteral("item-1");
    stockOut.qty = 1.5;
    stockOut.expenseTypeId = QStringLiteral("type-1");
    stockOut.details = QStringLiteral("office");
    stockOut.createdAt = depotPayloadMoment();

    // The bank account and the employee are given values on purpose: left empty, their absence
    // from the payload would not show that they are held back.
    Expense expense;
    expense.id = QStringLiteral("exp-1");
    expense.tenantId = QStringLiteral("tenant-a");
    expense.expenseTypeId = QStringLiteral("type-1");
    expense.amount = 7.5;
    expense.paymentMethod = QStringLiteral("depot");
    expense.bankAccountId = QStringLiteral("bank-1");
    // The middle dot must reach the payload as it is, not as an escape sequence.
    expense.notes = QStringLiteral("Depot out · Paper");
    expense.referenceNo = QStringLiteral("out-1");
    expense.employeeName = QStringLiteral("Ahmad");
    expense.exchangeRateAtEntry = 1.0;
    expense.expenseDate = depotPayloadMoment();
    expense.createdAt = depotPayloadMoment();

    // Both texts are held as QString, so building the table already makes the payloads and the
    // loop has just to compare them.
    struct Case {
        const char* what;
        QString payload;
        QString expected;
    };
    // The expense goes through syncDepotPayload while the depot's own records use syncPayload. A
    // deletion is built from the id alone, so it needs no record.
    const Case cases[] = {
        {"an item: id, name, unit, currency (null for the base) and the deleted flag", syncPayload(item).toJson(),
         QStringLiteral(R"({"id":"item-1","name":"Paper","unit":"ream","currency_id":null,"is_deleted":true})")},
        {"a stock in: its ten fields, the date as local text", syncPayload(stockIn).toJson(),
         QStringLiteral(R"({"id":"in-1","entry_date":"2025-03-05T14:30:00.000","account_id":"acc-1","item_id":"item-1",)"
                        R"("currency_id":"cur-USD","bill_no":"B-7","unit":"ream","qty":4.0,"cost":2.5,"details":null})")},
        {"a stock out: its six fields", syncPayload(stockOut).toJson(),
         QStringLiteral(R"({"id":"out-1","entry_date":"2025-03-05T14:30:00.000","item_id":"item-1","qty":1.5,)"
                        R"("expense_type_id":"type-1","details":"office"})")},
        {"the depot's expense: no bank, cash or employee, the base currency as null", syncDepotPayload(expense).toJson(),
         QStringLiteral(R"({"id":"exp-1","expense_type_id":"type-1","amount":7.5,"payment_method":"depot",)"
                        R"("notes":"Depot out · Paper","reference_no":"out-1","currency_id":null,)"
                        R"("exchange_rate_at_entry":1.0,"expense_date":"2025-03-05T14:30:00.000"})")},
        {"a deletion: the id alone", syncKeyPayload(QStringLiteral("in-1")).toJson(), QStringLiteral(R"({"id":"in-1"})")},
    };
    // Comparing text instead of parsed JSON makes the order of keys and the form of numbers count.
    // The conversion to std::string lets a failure print both payloads readably.
    for (const Case& c : cases)
        EXPECT_EQ(c.payload.toStdString(), c.expected.toStdString()) << c.what;
}
