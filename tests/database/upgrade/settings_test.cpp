/*
 * Runs the settings read, the settings write and two repair routines against the fixture's
 * database, checking both the rows left behind and the sync records queued. Rows are seeded
 * straight into the table, which queues nothing, so the exact record counts measure only the
 * routine under test. Results are read back in id order and queue records in rowid order, so the
 * tests can compare by position. Each repair is also run a second time on repaired data to show
 * that it then does nothing.
 */
#include "database/pos_settings_repair.h"
#include "database/pos_settings_store.h"
#include "support/business_file.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The defaulted comparison covers all four fields, so whole vectors of rows can be matched at
// once. An optional value keeps a null setting distinct from an empty string, a difference the
// repair tests depend on.
struct Row {
    QString id;
    QString tenant;
    QString key;
    std::optional<QString> value;
    bool operator==(const Row&) const = default;
};

class SettingsTest : public BusinessFileTest {
protected:
    void put(const QString& id, const QString& tenant, const QString& key, const std::optional<QString>& value)
    {
        PosSettingsCompanion row = PosSettingsCompanion::insert(id, tenant, key);
        row.settingValue = value;
        db().posSettings().insert(row);
    }

    std::vector<Row> rows()
    {
        std::vector<Row> out;
        // Ids are text, so the tests pad them ("01" to "09") or use single letters to make this
        // order predictable, whatever order the rows were inserted in.
        for (const PosSetting& s : db().posSettings().select(Query{.orderBy = QStringLiteral("\"id\"")}))
            out.push_back({s.id, s.tenantId, s.settingKey, s.settingValue});
        return out;
    }

    // SQLite normally hands out rising rowids, so this order is the order in which the changes
    // were queued.
    std::vector<SyncRecord> queued() { return db().syncRecords().select(Query{.orderBy = QStringLiteral("rowid")}); }
};

// Malformed JSON, or JSON that isn't an object, gives an empty object here, so a bad payload shows
// up as a failed comparison in the caller.
QJsonObject payloadOf(const SyncRecord& record)
{
    return QJsonDocument::fromJson(record.payload.toUtf8()).object();
}

TEST_F(SettingsTest, ReadsTakeTheFirstRowOfTheKeyInIdOrderWhateverTheTenant)
{
    // "b" goes in before "a" on purpose: a read that followed insertion order would return "B-".
    put(QStringLiteral("b"), QStringLiteral("t2"), QStringLiteral("invoice_prefix"), QStringLiteral("B-"));
    put(QStringLiteral("a"), QStringLiteral("t1"), QStringLiteral("invoice_prefix"), QStringLiteral("A-"));
    EXPECT_EQ(readPosSetting(db(), QStringLiteral("invoice_prefix")), QStringLiteral("A-"));
    // Keys match by exact letter case, and a key without a row reads as nullopt.
    EXPECT_EQ(readPosSetting(db(), QStringLiteral("Invoice_Prefix")), std::nullopt);
}

TEST_F(SettingsTest, AWriteUpdatesTheFirstRowOrInsertsOneAndQueuesIt)
{
    put(QStringLiteral("b"), QStringLiteral("t2"), QStringLiteral("invoice_prefix"), QStringLiteral("B-"));
    put(QStringLiteral("a"), QStringLiteral("t1"), QStringLiteral("invoice_prefix"), QStringLiteral("A-"));
    // The tenant t9 belongs to neither seeded row, so it is visible where the argument is used: in
    // the queued record for an update, and in the row itself for an insert.
    writePosSetting(db(), QStringLiteral("invoice_prefix"), QStringLiteral("N-"), QStringLiteral("t9"));
    writePosSetting(db(), QStringLiteral("tax_rate"), QStringLiteral("5"), QStringLiteral("t9"));

    const auto all = rows();
    ASSERT_EQ(all.size(), 3u);
    // The new row's id is generated, so its place in the id order is unknown. It is picked out by
    // key instead of by index.
    std::optional<Row> inserted;
    std::vector<Row> prefixes;
    for (const Row& r : all) {
        if (r.key == QStringLiteral("tax_rate"))
            inserted = r;
        else
            prefixes.push_back(r);
    }
    const std::vector<Row> expectedPrefixes
        = {{"a", "t1", "invoice_prefix", QStringLiteral("N-")}, {"b", "t2", "invoice_prefix", QStringLiteral("B-")}};
    EXPECT_EQ(prefixes, expectedPrefixes) << "the first row changes and keeps its tenant";
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->tenant, QStringLiteral("t9"));
    EXPECT_EQ(inserted->value, QStringLiteral("5"));
    EXPECT_EQ(inserted->id.size(), 36);

    const auto records = queued();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].operation, QStringLiteral("update"));
    EXPECT_EQ(records[0].recordId, QStringLiteral("a"));
    EXPECT_EQ(records[0].tenantId, QStringLiteral("t9"));
    // Comparing the raw text also pins the field order and the absence of the tenant from the
    // payload.
    EXPECT_EQ(records[0].payload, QStringLiteral(R"({"id":"a","setting_key":"invoice_prefix","setting_value":"N-"})"));
    EXPECT_EQ(records[1].recordId, inserted->id);
}

TEST_F(SettingsTest, TheLegacyAddressMovesUnlessAddressAlreadyHoldsOne)
{
    struct Case {
        const char* name;
        std::optional<QString> address; // nullopt: no address row at all
        std::optional<QString> legacy;
        std::optional<QString> expected; // nullopt: no address row afterwards
    };
    const Case cases[] = {
        {"no address row", std::nullopt, QStringLiteral("1 Main St"), QStringLiteral("1 Main St")},
        {"empty address row", QStringLiteral(""), QStringLiteral("1 Main St"), QStringLiteral("1 Main St")},
        {"address already set", QStringLiteral("Own St"), QStringLiteral("1 Main St"), QStringLiteral("Own St")},
        {"legacy of spaces still moves", std::nullopt, QStringLiteral("  "), QStringLiteral("  ")},
        {"empty legacy only deleted", std::nullopt, QStringLiteral(""), std::nullopt},
        {"null legacy only deleted", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one database, so both tables are emptied to keep rows and queue records
        // from leaking into the next case.
        db().posSettings().deleteAll();
        db().syncRecords().deleteAll();
        if (c.address)
            put(QStringLiteral("addr"), QStringLiteral("t1"), QStringLiteral("address"), c.address);
        put(QStringLiteral("legacy"), QStringLiteral("t2"), QStringLiteral("business_address"), c.legacy);

        repairLegacyBusinessAddressKey(db());

        const auto all = rows();
        EXPECT_EQ(readPosSetting(db(), QStringLiteral("business_address")), std::nullopt);
        for (const Row& r : all)
            EXPECT_NE(r.key, QStringLiteral("business_address"));
        if (!c.expected) {
            EXPECT_TRUE(all.empty());
        } else {
            ASSERT_EQ(all.size(), 1u);
            EXPECT_EQ(all[0].value, c.expected);
            // The tenant shows which row holds the result: t1 means an existing address row was
            // kept or filled, t2 means the value carried the legacy row's tenant along.
            EXPECT_EQ(all[0].tenant, c.address ? QStringLiteral("t1") : QStringLiteral("t2"));
        }
        // Every change reaches the other devices: the delete of the legacy row always.
        const auto records = queued();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().operation, QStringLiteral("delete"));
        EXPECT_EQ(records.back().recordId, QStringLiteral("legacy"));
        // Comparing the optionals counts a missing row as different from any text. With no address
        // row and legacy "1 Main St" there are two records, a write and then the delete; with "Own
        // St" already set, only the delete.
        const bool valueChanged = c.expected && c.expected != c.address;
        EXPECT_EQ(records.size(), valueChanged ? 2u : 1u);

        const auto before = rows();
        const auto queuedBefore = records.size();
        repairLegacyBusinessAddressKey(db());
        EXPECT_EQ(rows(), before) << "a second run changes nothing";
        EXPECT_EQ(queued().size(), queuedBefore);
    }
}

// Three groups have duplicates. In invoice_prefix the survivor 01 is empty, 02 holds only spaces
// and is passed over, and 03 supplies the value. Removing 02, 03, 04, 06 and 09 gives the returned
// count of 5.
TEST_F(SettingsTest, DuplicatesShrinkToTheFirstRowFilledFromTheFirstLaterValue)
{
    put(QStringLiteral("01"), QStringLiteral("t1"), QStringLiteral("invoice_prefix"), QStringLiteral(""));
    put(QStringLiteral("02"), QStringLiteral("t2"), QStringLiteral("invoice_prefix"), QStringLiteral("  "));
    put(QStringLiteral("03"), QStringLiteral("t1"), QStringLiteral("invoice_prefix"), QStringLiteral(" INV- "));
    put(QStringLiteral("04"), QStringLiteral("t1"), QStringLiteral("invoice_prefix"), QStringLiteral("LATER"));
    put(QStringLiteral("05"), QStringLiteral("t1"), QStringLiteral("tax"), QStringLiteral("5"));
    put(QStringLiteral("06"), QStringLiteral("t1"), QStringLiteral("tax"), QStringLiteral("7"));
    put(QStringLiteral("07"), QStringLiteral("t1"), QStringLiteral("Tax"), QStringLiteral("9"));
    put(QStringLiteral("08"), QStringLiteral("t1"), QStringLiteral("note"), std::nullopt);
    put(QStringLiteral("09"), QStringLiteral("t1"), QStringLiteral("note"), QStringLiteral(" "));

    EXPECT_EQ(repairDuplicatePosSettings(db()), 5);
    const std::vector<Row> expected = {
        {"01", "t1", "invoice_prefix", QStringLiteral(" INV- ")}, // taken unchanged, spaces and all
        {"05", "t1", "tax", QStringLiteral("5")},                 // a survivor with a value keeps it
        {"07", "t1", "Tax", QStringLiteral("9")},                 // letter case makes another key
        {"08", "t1", "note", std::nullopt},                       // nothing to fill from
    };
    EXPECT_EQ(rows(), expected);

    const auto records = queued();
    ASSERT_EQ(records.size(), 6u) << "one fill and five deletes";
    EXPECT_EQ(records[0].operation, QStringLiteral("update"));
    EXPECT_EQ(payloadOf(records[0]).value(QStringLiteral("setting_value")).toString(), QStringLiteral(" INV- "));
    QStringList deleted;
    // Starts at 1 because record 0 is the fill, which is queued ahead of the deletes.
    for (size_t i = 1; i < records.size(); ++i) {
        EXPECT_EQ(records[i].operation, QStringLiteral("delete"));
        deleted.append(records[i].recordId);
    }
    EXPECT_EQ(deleted, (QStringList{"02", "03", "04", "06", "09"}));
    // Record 1 is the delete of row 02, whose tenant differs from that of the survivor 01.
    EXPECT_EQ(records[1].tenantId, QStringLiteral("t2")) << "a delete is queued under the row's own tenant";

    EXPECT_EQ(repairDuplicatePosSettings(db()), 0);
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(queued().size(), 6u);
}

// The a_key group is finished first and loses row 02. In b_key, row 03 would take "z" from 04, but
// deleting 05 fails, so 03 must be empty again and 04 must be back.
TEST_F(SettingsTest, AFailingGroupIsRolledBackWholeWhileEarlierGroupsStayRepaired)
{
    put(QStringLiteral("01"), QStringLiteral("t1"), QStringLiteral("a_key"), QStringLiteral("x"));
    put(QStringLiteral("02"), QStringLiteral("t1"), QStringLiteral("a_key"), QStringLiteral("y"));
    put(QStringLiteral("03"), QStringLiteral("t1"), QStringLiteral("b_key"), QStringLiteral(""));
    put(QStringLiteral("04"), QStringLiteral("t1"), QStringLiteral("b_key"), QStringLiteral("z"));
    put(QStringLiteral("05"), QStringLiteral("t1"), QStringLiteral("b_key"), QStringLiteral("w"));
    // RAISE(ABORT) undoes only the failing statement and leaves an open transaction in place, so
    // the group's earlier changes disappear only if the repair itself rolls back.
    db().customStatement(QStringLiteral("CREATE TRIGGER keep_05 BEFORE DELETE ON pos_settings WHEN old.id = '05' "
                                        "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    EXPECT_THROW(repairDuplicatePosSettings(db()), DatabaseException);
    const std::vector<Row> expected = {
        {"01", "t1", "a_key", QStringLiteral("x")},
        {"03", "t1", "b_key", QStringLiteral("")},
        {"04", "t1", "b_key", QStringLiteral("z")},
        {"05", "t1", "b_key", QStringLiteral("w")},
    };
    EXPECT_EQ(rows(), expected);
    // Queue records share the fate of their rows: those of the b_key group vanish with the
    // rollback, leaving the delete of 02.
    EXPECT_EQ(queued().size(), 1u) << "only the first group's delete stays queued";
}

} // namespace
