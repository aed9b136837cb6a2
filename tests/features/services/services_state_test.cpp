/*
 * Exercises ServicesScreenState in its listing and registering modes against a test database. Rows
 * are written through ServiceCatalogService, the state is given text, ids or a page number as a
 * screen would give them, and its answers are compared with what is shown or stored. A changed
 * search or page, or a deleted row, is followed by load before the result is read. Permission and
 * confirmation are passed in as callbacks, so each answer can be chosen without a dialog. The
 * translation hook is shared by the whole process and is put back after use.
 */
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "domain/accounting/services/posting_fixture.h"
#include "domain/trade/service_catalog_service.h"
#include "features/services/services_screen_state.h"

#include <vector>

namespace {

class ServicesStateTest : public PostingTest {
protected:
    QString afn, eur;

    void SetUp() override
    {
        PostingTest::SetUp();
        // AFN is the base currency at 1, and one EUR is worth 85 of it. The tests refer to them by
        // the ids cur-AFN and cur-EUR.
        afn = addCurrency(QStringLiteral("AFN"), 1.0, true);
        eur = addCurrency(QStringLiteral("EUR"), 85.0, false);
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-hour"), tenant, QStringLiteral("Hour")));
    }
    void TearDown() override
    {
        // Cleared here too, so that a test which leaves early while the hook is set cannot pass
        // its language on to the next one.
        kv::setTranslateHook({});
        PostingTest::TearDown();
    }

    // Saves without an id, which makes a new service, and returns the id it was given. An empty
    // tenantId means the fixture's own business; another value plants a row that the tested state
    // must not see.
    QString plant(const QString& name, double rate = 10, std::optional<QString> unit = std::nullopt,
                  std::optional<QString> currency = std::nullopt, const QString& tenantId = {})
    {
        return ServiceCatalogService(db(), tenantId.isEmpty() ? tenant : tenantId).save(std::nullopt, name, unit, currency, rate);
    }

    // The currencies and units are handed over here, but the services are not: a test calls load
    // itself once its rows and search are in place.
    ServicesScreenState listing()
    {
        ServicesScreenState state(ServicesMode::listing);
        state.setCurrencies(db().currencies().select());
        state.setUnits(db().units().select());
        return state;
    }

    // Keeps the order of the rows, so comparing the names checks the sorting as well as the
    // filter.
    static std::vector<QString> shown(const ServicesScreenState& state)
    {
        std::vector<QString> names;
        for (const Service& row : state.result().slice.rows)
            names.push_back(row.name);
        return names;
    }

    static bool allow(PermAction) { return true; }
};

TEST_F(ServicesStateTest, SearchFindsAnyCaseAnywhereAndBlanksShowEverything)
{
    plant(QStringLiteral("engine oil change"));
    plant(QStringLiteral("Brake check"));
    plant(QStringLiteral("Wheel alignment"));
    // This name also matches the "OIL" search, so a load that ignored the business would show it
    // in the first case and raise the count to 4.
    plant(QStringLiteral("Oil filter"), 10, std::nullopt, std::nullopt, QStringLiteral("tenant-b"));
    struct Case {
        const char* name;
        const char* search;
        std::vector<QString> rows;
        std::optional<QString> empty;
    };
    // By name, capitals come before small letters, which puts "engine oil change" after "Wheel
    // alignment". The "%" case would find all three services if the text reached a LIKE pattern as
    // a wildcard.
    const Case cases[] = {
        {"capitals find lower case inside a name", "OIL", {"engine oil change"}, std::nullopt},
        {"only blanks: every service, by name", "   ", {"Brake check", "Wheel alignment", "engine oil change"}, std::nullopt},
        {"nothing matches", "paint", {}, QStringLiteral("noResults")},
        {"a wildcard is a letter", "%", {}, QStringLiteral("noResults")},
    };
    for (const Case& c : cases) {
        ServicesScreenState state = listing();
        state.setSearch(QString::fromLatin1(c.search));
        state.load(db(), tenant);
        EXPECT_EQ(shown(state), c.rows) << c.name;
        EXPECT_EQ(state.emptyKey(), c.empty) << c.name;
        // allCount leaves the search out: it stays 3 even where no row matches.
        EXPECT_EQ(state.result().allCount, 3) << c.name << ": another business's services are not counted";
    }
}

TEST_F(ServicesStateTest, SixteenServicesMakeTwoPagesAndADeleteOnTheSecondGoesBackToTheFirst)
{
    ServicesScreenState state = listing();
    state.load(db(), tenant);
    // A business with no services has its own message, apart from the noResults of a search that
    // finds nothing.
    EXPECT_EQ(state.emptyKey(), QStringLiteral("noServicesYet"));
    std::vector<QString> ids;
    // Two digits with a leading zero make the order by name the order by number, so "Service 16"
    // is sure to be the last row and alone on the second page.
    for (int i = 1; i <= 16; ++i)
        ids.push_back(plant(QStringLiteral("Service %1").arg(i, 2, 10, QLatin1Char('0'))));
    state.load(db(), tenant);
    EXPECT_EQ(state.result().slice.pageCount, 2);
    EXPECT_EQ(state.result().slice.rows.size(), 15);
    // Pages count from 0, so this is the second one; with 15 rows to a page it starts at row 15.
    state.setPage(1);
    state.load(db(), tenant);
    EXPECT_EQ(shown(state), std::vector<QString>{"Service 16"});
    EXPECT_EQ(state.result().slice.start, 15);

    // The last callback stands for the user's confirmation. Once the only row of page 1 is gone,
    // 15 rows fill a single page, and the load that follows moves the view back to page 0.
    const auto outcome = state.remove(db(), tenant, ids.back(), [] { return true; });
    EXPECT_EQ(outcome.kind, ServiceDeleteOutcome::Kind::deleted);
    state.load(db(), tenant);
    EXPECT_EQ(state.page(), 0) << "the view goes back to the page that is left";
    EXPECT_EQ(state.result().slice.pageCount, 1);
    EXPECT_EQ(state.result().slice.rows.size(), 15);

    // A refused confirmation is reported as declined and must leave the row without its deleted
    // mark.
    const auto declined = state.remove(db(), tenant, ids.front(), [] { return false; });
    EXPECT_EQ(declined.kind, ServiceDeleteOutcome::Kind::declined);
    EXPECT_FALSE(ServiceCatalogService(db(), tenant).byId(ids.front())->isDeleted);
}

TEST_F(ServicesStateTest, TheChipShowsTheRateInTheBaseCurrencyOnlyForAnotherCurrency)
{
    struct Case {
        const char* name;
        std::optional<QString> currency;
        const char* rate;
        QString chip; // empty: no chip
    };
    // The chip is the rate times the currency's own rate: 2 × 85 = 170.00 and 1234.5 × 85 =
    // 104,932.50, with blanks around the number ignored. An unknown currency counts at 1, so 2
    // stays 2.00.
    const Case cases[] = {
        {"EUR at 85, rate 2", QStringLiteral("cur-EUR"), "2", QStringLiteral("AFN170.00")},
        {"grouped thousands", QStringLiteral("cur-EUR"), " 1234.5 ", QStringLiteral("AFN104,932.50")},
        {"rate 0", QStringLiteral("cur-EUR"), "0", {}},
        {"not a number", QStringLiteral("cur-EUR"), "two", {}},
        {"the base chosen", QStringLiteral("cur-AFN"), "2", {}},
        {"no currency: the base", std::nullopt, "2", {}},
        {"a currency the rates do not know counts at 1", QStringLiteral("cur-GONE"), "2", QStringLiteral("AFN2.00")},
    };
    for (const Case& c : cases) {
        ServicesScreenState state = listing();
        state.setCurrencyId(c.currency);
        state.setRateText(QString::fromLatin1(c.rate));
        EXPECT_EQ(state.baseEquivalentText(), c.chip) << c.name;
        // The text and the number must agree: where there is no chip text there is no value
        // either, not a value of 0.
        EXPECT_EQ(state.baseEquivalent().has_value(), !c.chip.isEmpty()) << c.name;
    }
}

TEST_F(ServicesStateTest, SavingFromTheFormStoresWhatWasTypedAndKeepsItOnARefusal)
{
    struct Case {
        const char* name;
        const char* typedName;
        const char* typedRate;
        std::optional<double> stored; // none: refused
        const char* key;
    };
    // Text that is no number becomes 0, but "nan" and "inf" can be read as numbers and are refused
    // because they are not finite. Both the refused rates and the blank name must leave the form
    // as typed.
    const Case cases[] = {
        {"a rate that reads as no number saves 0", "Check-up", "abc", 0.0, nullptr},
        {"a blank rate saves 0", "Wash", "  ", 0.0, nullptr},
        {"a decimal rate", "Polish", " 12.5 ", 12.5, nullptr},
        {"nan is no amount", "Tow", "nan", std::nullopt, "serviceRateInvalid"},
        {"inf is no amount", "Tow", "inf", std::nullopt, "serviceRateInvalid"},
        {"a negative rate", "Tow", "-1", std::nullopt, "serviceRateInvalid"},
        {"a blank name", "  ", "5", std::nullopt, "serviceNameRequired"},
    };
    for (const Case& c : cases) {
        // With the Dari texts in force, a refusal that returned the bare key or the English text
        // would not match the expected message.
        kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
        ServicesScreenState state(ServicesMode::registering);
        state.setNameText(QString::fromLatin1(c.typedName));
        state.setRateText(QString::fromLatin1(c.typedRate));
        state.setUnitId(QStringLiteral("u-hour"));
        const qint64 before = db().services().count();
        const ServiceSaveOutcome outcome = state.save(db(), tenant, allow);
        kv::setTranslateHook({});
        EXPECT_FALSE(state.saving()) << c.name << ": the busy state ends";
        if (c.stored) {
            EXPECT_EQ(outcome.kind, ServiceSaveOutcome::Kind::saved) << c.name;
            // The table is emptied after each saved case, so the last service is the one just
            // saved.
            const Service row = ServiceCatalogService(db(), tenant).services().back();
            EXPECT_DOUBLE_EQ(row.rate, *c.stored) << c.name;
            EXPECT_EQ(row.unitId, QStringLiteral("u-hour")) << c.name;
            EXPECT_TRUE(state.nameText().isEmpty()) << c.name << ": the form starts again";
            // Without this a later case could read an earlier row through back().
            db().services().deleteAll();
        } else {
            EXPECT_EQ(outcome.kind, ServiceSaveOutcome::Kind::failed) << c.name;
            EXPECT_EQ(outcome.message, BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QString::fromLatin1(c.key))) << c.name;
            EXPECT_EQ(state.nameText(), QString::fromLatin1(c.typedName)) << c.name << ": kept as typed";
            EXPECT_EQ(state.rateText(), QString::fromLatin1(c.typedRate)) << c.name;
            EXPECT_EQ(db().services().count(), before) << c.name;
        }
    }
}

TEST_F(ServicesStateTest, EditingFillsTheFormAndOnlyTheListShowsItsEditControls)
{
    const QString whole = plant(QStringLiteral("Labour hour"), 40, QStringLiteral("u-hour"), QStringLiteral("cur-EUR"));
    const QString half = plant(QStringLiteral("Half hour"), 12.5);
    ServicesScreenState list = listing();
    list.load(db(), tenant);
    EXPECT_FALSE(list.showsForm());
    // Reads the row from the database on each call, so the checks after a save or before an edit
    // see what is stored and not an old copy.
    const auto find = [&](const QString& id) { return *ServiceCatalogService(db(), tenant).byId(id); };

    // A refused edit must leave no trace: no id is being edited afterwards.
    EXPECT_FALSE(list.startEdit(find(whole), [](PermAction) { return false; })) << "the edit right is asked first";
    EXPECT_FALSE(list.editingId().has_value());
    ASSERT_TRUE(list.startEdit(find(whole), allow));
    // A whole rate is shown without decimals, 40 as "40", while 12.5 further down is shown with
    // two, as "12.50".
    EXPECT_EQ(list.rateText(), "40");
    EXPECT_EQ(list.unitId(), QStringLiteral("u-hour"));
    EXPECT_EQ(list.currencyId(), QStringLiteral("cur-EUR"));
    EXPECT_TRUE(list.showsForm());
    EXPECT_TRUE(list.showsEditControls());
    // Only the case of the letters changes, and the save must still store it. The id taken by
    // startEdit is what makes this an update and not a second service.
    list.setNameText(QStringLiteral("Labour HOUR"));
    const ServiceSaveOutcome updated = list.save(db(), tenant, allow);
    EXPECT_EQ(updated.kind, ServiceSaveOutcome::Kind::saved);
    EXPECT_TRUE(updated.updated);
    EXPECT_EQ(find(whole).name, "Labour HOUR");
    EXPECT_FALSE(list.showsForm()) << "back to the list";

    ASSERT_TRUE(list.startEdit(find(half), allow));
    EXPECT_EQ(list.rateText(), "12.50");
    EXPECT_EQ(list.unitText(find(half)), QStringLiteral("\u2014"));
    EXPECT_EQ(list.currencySymbol(find(half)), "AFN") << "no currency: the base symbol";
    EXPECT_EQ(list.unitText(find(whole)), "Hour");
    EXPECT_EQ(list.currencySymbol(find(whole)), "EUR");
    // The row deleted is the one open in the form; keeping its id would leave the form editing a
    // deleted service.
    list.remove(db(), tenant, half, [] { return true; });
    EXPECT_FALSE(list.editingId().has_value()) << "deleting the service in the form ends the edit";

    ServicesScreenState registering(ServicesMode::registering);
    EXPECT_TRUE(registering.showsForm());
    // The edit starts in this mode as well, but the edit controls stay hidden.
    registering.startEdit(find(whole), allow);
    EXPECT_FALSE(registering.showsEditControls()) << "the register tab never shows the edit header or cancel";
}

} // namespace
