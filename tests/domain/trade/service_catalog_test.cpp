/*
 * Saves, edits and deletes services through the catalogue service and checks that the stored row,
 * the record queued for the cloud and the error shown to the user agree. A new catalogue object is
 * built for each call, so what one step leaves for the next lies in the tables. Refused and failed
 * calls are framed by row counts taken before and after, to show that nothing was half written.
 * Planting a row runs the real save, so it queues a record too and adds to the number of records a
 * test expects.
 */
#include "base/exception_text.h"
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "database/sync_payloads.h"
#include "domain/accounting/services/posting_fixture.h"
#include "domain/trade/service_catalog_service.h"


#include <cmath>
#include <limits>
#include <map>

namespace {

class ServiceCatalogTest : public PostingTest {
protected:
    // Fixed in UTC, so the expected payload text, 08:15:42.000Z, is the same in whatever time zone
    // the tests run.
    const QDateTime savedAt = QDateTime(QDate(2026, 3, 9), QTime(8, 15, 42), Qt::UTC);

    void TearDown() override
    {
        // A failed ASSERT leaves the test body early and skips a reset written there. Clearing the
        // hook here keeps one test's language out of the next.
        kv::setTranslateHook({});
        PostingTest::TearDown();
    }

    // An empty tenant stands for the fixture's own. The clock lambda captures the fixture by
    // pointer, so a catalogue must not outlive the test.
    ServiceCatalogService catalog(const QString& tenantId = {})
    {
        return ServiceCatalogService(db(), tenantId.isEmpty() ? tenant : tenantId, [this] { return savedAt; });
    }

    QString plant(const QString& name, bool deleted = false, const QString& tenantId = {})
    {
        const QString id = catalog(tenantId).save(std::nullopt, name, std::nullopt, std::nullopt, 10);
        // Deleting goes through the service as well, so a planted deleted row leaves two queued
        // records, not one.
        if (deleted)
            catalog(tenantId).delete_(id);
        return id;
    }

    // Ordered by rowid, that is by insertion, so tests can index the records in the order of their
    // calls. Records of other tenants are included.
    std::vector<SyncRecord> queued()
    {
        return db().syncRecords().select(
            Query{.where = QStringLiteral("\"entity_table\" = 'services'"), .orderBy = QStringLiteral("rowid")});
    }

    std::map<QString, qint64> catalogRowCounts()
    {
        // A delete only marks the row and leaves the table's total as it was; the separate count
        // of live rows is what reveals it.
        return {{QStringLiteral("services"), db().services().count()},
                {QStringLiteral("sync_records"), db().syncRecords().count()},
                {QStringLiteral("live"), db().services().count(Query{.where = QStringLiteral("\"is_deleted\" = 0")})}};
    }

    static std::vector<QString> namesOf(const std::vector<Service>& rows)
    {
        std::vector<QString> names;
        for (const Service& row : rows)
            names.push_back(row.name);
        return names;
    }
};

// The payload the cloud reads: exactly these keys in this order, no tenant and no creation time,
// the time in UTC with milliseconds.
TEST_F(ServiceCatalogTest, PayloadIsTheServiceWithoutItsTenant)
{
    const QString id = catalog().save(std::nullopt, QStringLiteral("  Oil change "), QStringLiteral("u-1"), QStringLiteral("cur-EUR"), 12.5);
    const auto rows = queued();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].operation, "create");
    EXPECT_EQ(rows[0].recordId, id);
    EXPECT_EQ(rows[0].tenantId, tenant);
    EXPECT_EQ(rows[0].payload, QStringLiteral("{\"id\":\"%1\",\"name\":\"Oil change\",\"unit_id\":\"u-1\",\"currency_id\":\"cur-EUR\","
                                              "\"rate\":12.5,\"is_deleted\":false,\"updated_at\":\"2026-03-09T08:15:42.000Z\"}")
                                   .arg(id));
    EXPECT_EQ(rows[0].payload, syncPayload(*catalog().byId(id)).toJson());
}

TEST_F(ServiceCatalogTest, NamesClashByTheirKeyAmongTheTenantsLiveServicesOnly)
{
    struct Case {
        const char* name;
        // Held as a function because the loop empties the table before each case; planting while
        // the array is built would be undone.
        std::function<void()> plantFirst;
        const char* typed;
        bool clashes;
    };
    const Case cases[] = {
        {"case and blanks differ only", [&] { plant(QStringLiteral("Oil Change")); }, "  oil   CHANGE ", true},
        {"a tab between the words", [&] { plant(QStringLiteral("Oil Change")); }, "Oil\tchange", true},
        {"a deleted service never clashes", [&] { plant(QStringLiteral("Oil Change"), true); }, "oil change", false},
        {"another business's service never clashes", [&] { plant(QStringLiteral("Oil Change"), false, QStringLiteral("tenant-b")); },
         "oil change", false},
        {"another name", [&] { plant(QStringLiteral("Oil Change")); }, "Oil Changes", false},
    };
    for (const Case& c : cases) {
        // This empties the services but not the outbox, which keeps growing from case to case. The
        // counts are therefore compared with a snapshot taken after planting, not with fixed
        // numbers.
        db().services().deleteAll();
        c.plantFirst();
        const auto before = catalogRowCounts();
        try {
            catalog().save(std::nullopt, QString::fromLatin1(c.typed), std::nullopt, std::nullopt, 5);
            EXPECT_FALSE(c.clashes) << c.name << ": saved";
        } catch (const ServiceValidationException& error) {
            EXPECT_TRUE(c.clashes) << c.name << ": refused";
            EXPECT_EQ(error.key(), "serviceNameExists") << c.name;
            // Only the outer blanks go: "  oil   CHANGE " is reported as "oil   CHANGE", although
            // the comparison also ignored the case and the inner run of blanks.
            EXPECT_EQ(error.name(), QString::fromLatin1(c.typed).trimmed()) << c.name << ": the name as typed, trimmed";
            EXPECT_EQ(catalogRowCounts(), before) << c.name;
        }
    }
}

TEST_F(ServiceCatalogTest, AnEditMayKeepItsOwnNameOrChangeItsCase)
{
    const QString id = plant(QStringLiteral("Delivery"));
    plant(QStringLiteral("Fitting"));
    // The clash check has to skip the row being edited, or each of these would collide with
    // itself. The stored name follows what was typed, so "DELIVERY " is kept as "DELIVERY".
    for (const char* name : {"Delivery", "DELIVERY ", "delivery"}) {
        EXPECT_EQ(catalog().save(id, QString::fromLatin1(name), std::nullopt, std::nullopt, 7), id) << name;
        EXPECT_EQ(catalog().byId(id)->name, QString::fromLatin1(name).trimmed()) << name;
    }
    EXPECT_THROW(catalog().save(id, QStringLiteral("fitting"), std::nullopt, std::nullopt, 7), ServiceValidationException)
        << "the edit may not take another service's name";
    const auto rows = queued();
    // Two creates from planting and three accepted edits make five; the refused edit queued
    // nothing.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.back().operation, "update");
}

TEST_F(ServiceCatalogTest, RefusesABlankNameAndARateThatIsNotAnAmount)
{
    struct Case {
        const char* name;
        const char* typed;
        double rate;
        const char* key; // none: saved
    };
    const Case cases[] = {
        {"rate 0 is allowed", "Check-up", 0.0, nullptr},
        {"rate -1", "Check-up", -1.0, "serviceRateInvalid"},
        {"rate not a number", "Check-up", std::nan(""), "serviceRateInvalid"},
        {"rate infinite", "Check-up", std::numeric_limits<double>::infinity(), "serviceRateInvalid"},
        {"a name of blanks", " \t ", 5.0, "serviceNameRequired"},
    };
    for (const Case& c : cases) {
        db().services().deleteAll();
        const auto before = catalogRowCounts();
        QStringList texts;
        for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
            // The code is captured by value, because the hook is stored and called later, during
            // the save and while the error text is built.
            kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
            try {
                const QString id = catalog().save(std::nullopt, QString::fromLatin1(c.typed), std::nullopt, std::nullopt, c.rate);
                EXPECT_FALSE(c.key) << c.name << ": saved";
                EXPECT_DOUBLE_EQ(catalog().byId(id)->rate, c.rate) << c.name;
                // Without this the second language would save "Check-up" again and be refused for
                // a clashing name.
                db().services().deleteAll();
            } catch (const ServiceValidationException& error) {
                ASSERT_TRUE(c.key) << c.name;
                EXPECT_EQ(error.key(), QString::fromLatin1(c.key)) << c.name;
                // std::current_exception() yields the error only inside the handler, and the text
                // must be built while this language's hook is still set.
                texts << exceptionText(std::current_exception());
            }
        }
        kv::setTranslateHook({});
        if (c.key) {
            ASSERT_EQ(texts.size(), 2) << c.name;
            EXPECT_EQ(texts[1], BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QString::fromLatin1(c.key))) << c.name;
            EXPECT_NE(texts[0], texts[1]) << c.name;
            EXPECT_EQ(catalogRowCounts(), before) << c.name;
        }
    }
}

TEST_F(ServiceCatalogTest, TheClashingNameReadsInTheUsersLanguage)
{
    plant(QStringLiteral("Oil Change"));
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    try {
        // The typed spelling differs from the stored "Oil Change", so the message shows which of
        // the two it quotes: the typed one, trimmed.
        catalog().save(std::nullopt, QStringLiteral(" oil change"), std::nullopt, std::nullopt, 3);
        ADD_FAILURE() << "saved a clashing name";
    } catch (const ServiceValidationException&) {
        const QString text = exceptionText(std::current_exception());
        EXPECT_EQ(text, BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QStringLiteral("serviceNameExists"))
                            .replace(QStringLiteral("{name}"), QStringLiteral("oil change")));
        EXPECT_FALSE(text.contains(QStringLiteral("{name}")));
    }
}

TEST_F(ServiceCatalogTest, TheBaseCurrencyIsStoredAsNoneAndADeleteIsQueuedAsAnUpdate)
{
    const QString id = catalog().save(std::nullopt, QStringLiteral("Labour hour"), std::nullopt, std::nullopt, 40);
    EXPECT_FALSE(catalog().byId(id)->currencyId.has_value());
    // Asks the database itself, because an empty string in the column would also mean "no
    // currency" to a careless reader but is not NULL.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT currency_id IS NULL FROM services WHERE id = ?"), {id}).scalar().toInt(), 1);
    // Saved second but first by name, so the expected lists below prove sorting by name and not by
    // insertion.
    plant(QStringLiteral("Alignment"));

    std::vector<QString> watched;
    // The callback runs once on subscribing, before anything changes, and again within the delete
    // below. It writes to a local declared before the handle, so the handle is destroyed first.
    auto watch = catalog().watchServices([&](std::vector<Service> rows) { watched = namesOf(rows); });
    EXPECT_EQ(watched, (std::vector<QString>{"Alignment", "Labour hour"}));
    catalog().delete_(id);
    EXPECT_EQ(watched, std::vector<QString>{"Alignment"});
    EXPECT_EQ(namesOf(catalog().services()), std::vector<QString>{"Alignment"});
    EXPECT_TRUE(catalog().byId(id)->isDeleted) << "the row stays, marked";
    const auto rows = queued();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].operation, "update");
    EXPECT_EQ(rows[2].recordId, id);
    EXPECT_TRUE(rows[2].payload.contains(QStringLiteral("\"is_deleted\":true")));
    EXPECT_FALSE(rows[2].payload.contains(QStringLiteral("tenant_id")));
}

// The name check and the write share one transaction: a failed outbox write takes the row back.
TEST_F(ServiceCatalogTest, AFailedQueueTakesTheSaveBack)
{
    const QString kept = plant(QStringLiteral("Delivery"));
    // Aborts each insert into the outbox from here on. The row to edit and delete has to be
    // planted before it, since planting queues a record too.
    db().customStatement(QStringLiteral("CREATE TRIGGER refuse_outbox BEFORE INSERT ON sync_records BEGIN SELECT RAISE(ABORT, 'full'); END"));
    const auto before = catalogRowCounts();
    EXPECT_ANY_THROW(catalog().save(std::nullopt, QStringLiteral("Fitting"), std::nullopt, std::nullopt, 5));
    EXPECT_ANY_THROW(catalog().save(kept, QStringLiteral("Delivery van"), std::nullopt, std::nullopt, 5));
    EXPECT_ANY_THROW(catalog().delete_(kept));
    EXPECT_EQ(catalogRowCounts(), before);
    // A rename changes no count, so the name is read back to show that the edit was undone.
    EXPECT_EQ(catalog().byId(kept)->name, "Delivery");
}

// Another business's service can be read (by id) but not changed through this one's catalogue.
TEST_F(ServiceCatalogTest, ChangesReachOnlyTheTenantsOwnServices)
{
    const QString theirs = plant(QStringLiteral("Wash"), false, QStringLiteral("tenant-b"));
    const auto before = catalogRowCounts();
    // A save with another tenant's id neither throws nor falls back to creating a row; equal
    // counts show that it queued nothing either.
    catalog().save(theirs, QStringLiteral("Stolen"), std::nullopt, std::nullopt, 1);
    catalog().delete_(theirs);
    EXPECT_EQ(catalogRowCounts(), before);
    EXPECT_EQ(catalog().byId(theirs)->name, "Wash");
    EXPECT_FALSE(catalog().byId(theirs)->isDeleted);
    EXPECT_TRUE(catalog().services().empty());
}

} // namespace
