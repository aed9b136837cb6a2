/*
 * Checks how reports choose their display currency and print amounts in it, first on plain values
 * and then through the application-wide providers. reportCurrencyViewFor() turns a list and a
 * chosen id into a view, and the view's fmt() divides a base amount by its rate and puts the
 * symbol in front. The last test takes the same path over a real file, where the stored
 * currencies, the tenant, the open business and the choice decide what the provider returns. Those
 * settings outlive a single test, so the fixture puts them back.
 */
#include "database/schema_tables.h"
#include "domain/reports/report_currency_view.h"
#include "platform/business_files/active_account.h"
#include "session/report_currency.h"
#include "session/signed_in_session.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The texts go through fromUtf8 because signs such as ؋ and € take several bytes; fromLatin1 would
// make a character of each byte. The tenant has to be the one that the fixture selects below.
Currency currency(const char* id, const char* code, const char* symbol, double rate, bool isBase)
{
    Currency row;
    row.id = QString::fromUtf8(id);
    row.tenantId = QStringLiteral("t1");
    row.code = QString::fromUtf8(code);
    row.symbol = QString::fromUtf8(symbol);
    row.exchangeRate = rate;
    row.isBase = isBase;
    row.isActive = true;
    return row;
}

const Currency afn = currency("afn", "AFN", "؋", 1.0, true);
// The rate is the number of base units for one unit of this currency, so 700 AFN make 10 USD.
const Currency usd = currency("usd", "USD", "$", 70.0, false);

// A listed choice wins, then the first row flagged base, then the fallback. A rate that cannot
// divide (0, negative or NaN) is replaced by 1, but symbol, code and base flag stay those of the
// chosen currency: EUR at -3 shows plain amounts behind €.
TEST(ReportCurrencyView, ChoosesTheDisplayCurrencyAndItsRate)
{
    struct Case {
        const char* name;
        std::vector<Currency> list;
        std::optional<QString> chosen;
        ReportCurrencyView view;
    };
    // A view is written as rate, symbol, code and base flag. The expected rates are ordinary
    // numbers even for the NaN case; a view that kept the NaN would fail, since NaN equals
    // nothing.
    const Case cases[] = {
        {"no currency gives the fallback", {}, std::nullopt, {1.0, QString(), QString(), true}},
        {"nothing chosen gives the base", {usd, afn}, std::nullopt, {1.0, QStringLiteral("؋"), QStringLiteral("AFN"), true}},
        {"the chosen currency at its rate",
         {afn, usd},
         QStringLiteral("usd"),
         {70.0, QStringLiteral("$"), QStringLiteral("USD"), false}},
        {"an id no longer listed falls back to the base",
         {afn, usd},
         QStringLiteral("gone"),
         {1.0, QStringLiteral("؋"), QStringLiteral("AFN"), true}},
        {"a rate of 0 shows amounts unconverted",
         {afn, currency("eur", "EUR", "€", 0.0, false)},
         QStringLiteral("eur"),
         {1.0, QStringLiteral("€"), QStringLiteral("EUR"), false}},
        {"a negative rate too",
         {afn, currency("eur", "EUR", "€", -3.0, false)},
         QStringLiteral("eur"),
         {1.0, QStringLiteral("€"), QStringLiteral("EUR"), false}},
        {"a rate that is not a number too",
         {afn, currency("eur", "EUR", "€", std::numeric_limits<double>::quiet_NaN(), false)},
         QStringLiteral("eur"),
         {1.0, QStringLiteral("€"), QStringLiteral("EUR"), false}},
        {"the base keeps rate 1 whatever it stores",
         {currency("afn", "AFN", "؋", 5.0, true)},
         std::nullopt,
         {1.0, QStringLiteral("؋"), QStringLiteral("AFN"), true}},
        {"a single currency flagged base is the view",
         {afn},
         std::nullopt,
         {1.0, QStringLiteral("؋"), QStringLiteral("AFN"), true}},
        {"a single currency not flagged base gives the fallback", {usd}, std::nullopt, {1.0, QString(), QString(), true}},
        {"without a base a listed choice still counts",
         {usd},
         QStringLiteral("usd"),
         {70.0, QStringLiteral("$"), QStringLiteral("USD"), false}},
        {"the first of two flagged base wins",
         {afn, currency("pkr", "PKR", "Rs", 1.0, true)},
         std::nullopt,
         {1.0, QStringLiteral("؋"), QStringLiteral("AFN"), true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reportCurrencyViewFor(c.list, c.chosen), c.view) << c.name;
}

// The number is formatted with its sign before the symbol is added, which gives $-5.00. The signs
// $ and € touch the digits, while Rs is trimmed and then followed by one space. A NaN amount gives
// the dash without a symbol.
TEST(ReportCurrencyView, FormatsConvertedAmountsBehindTheSymbol)
{
    struct Case {
        const char* name;
        ReportCurrencyView view;
        double amount;
        const char* text;
    };
    // These views are built directly, so a rate of 0 reaches fmt() although
    // reportCurrencyViewFor() would have made it 1. fmt() therefore needs its own guard against
    // dividing by 0.
    const Case cases[] = {
        {"no currency: the bare number", ReportCurrencyView::fallback(), 10.0, "10.00"},
        {"symbol at rate 1", {1.0, QStringLiteral("$"), QStringLiteral("USD"), false}, 1234.5, "$1,234.50"},
        {"a negative keeps its sign after the symbol", {1.0, QStringLiteral("$"), QStringLiteral("USD"), false}, -5.0, "$-5.00"},
        {"700 at 70 per dollar", {70.0, QStringLiteral("$"), QStringLiteral("USD"), false}, 700.0, "$10.00"},
        {"a rate of exactly 0 leaves the amount", {0.0, QStringLiteral("€"), QStringLiteral("EUR"), false}, 12.0, "€12.00"},
        {"blanks around the symbol are trimmed", {1.0, QStringLiteral(" Rs "), QStringLiteral("PKR"), false}, 3.0, "Rs 3.00"},
        {"a figure that is not a number",
         {1.0, QStringLiteral("$"), QStringLiteral("USD"), false},
         std::numeric_limits<double>::quiet_NaN(),
         "—"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.view.fmt(c.amount), QString::fromUtf8(c.text)) << c.name;
}

// The application-wide view follows the open business's currencies and the chosen id.
class ReportCurrencyStateTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        insert(afn);
        insert(usd);
        tenantIdProvider().set(QStringLiteral("t1"));
        AccountMeta meta;
        meta.id = QStringLiteral("b1");
        meta.name = QStringLiteral("Shop");
        meta.dbPath = filePath();
        // The fixture owns db(), so the shared pointer gets a deleter that does nothing; the
        // default one would delete a database that is not its own.
        ActiveAccount::set(std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}), meta);
    }
    // That pointer does not keep the database alive, so the active account is cleared before the
    // base class tears down. Without the other resets the next test would start with usd still
    // chosen.
    void TearDown() override
    {
        reportCurrencyIdProvider().set(std::nullopt);
        ActiveAccount::clear();
        tenantIdProvider().set(QString());
        BusinessFileTest::TearDown();
    }
    // Columns, placeholders and values match by position, so a new column has to be added in all
    // three places. The code also fills name_en. The last argument names the table being written.
    void insert(const Currency& row)
    {
        db().customStatement(
            QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {SqlValue(row.id), SqlValue(row.tenantId), SqlValue(row.code), SqlValue(row.symbol), SqlValue(row.code),
             SqlValue(row.exchangeRate), SqlValue(row.isBase ? 1 : 0)},
            {QStringLiteral("currencies")});
    }
};

TEST_F(ReportCurrencyStateTest, TheViewFollowsTheChoiceAndANewRateWithoutAScreenAsking)
{
    EXPECT_EQ(reportCurrencyProvider().get().code, QStringLiteral("AFN"));
    reportCurrencyIdProvider().set(QStringLiteral("usd"));
    EXPECT_EQ(reportCurrencyProvider().get().fmt(700.0), QStringLiteral("$10.00"));

    // The choice is not set again, so the new figure can only come from the changed row: 700 / 35
    // = 20. The table is named here too, as the statement's text is not the only thing passed on.
    db().customStatement(QStringLiteral("UPDATE currencies SET exchange_rate = 35 WHERE id = 'usd'"), {},
                         {QStringLiteral("currencies")});
    EXPECT_EQ(reportCurrencyProvider().get().fmt(700.0), QStringLiteral("$20.00"));

    // Choosing the base again clears the id and the view is the base's.
    reportCurrencyIdProvider().set(std::nullopt);
    EXPECT_TRUE(reportCurrencyProvider().get().isBase);

    // The tenant id is still set at this point; closing the business alone has to bring back the
    // fallback.
    ActiveAccount::clear();
    EXPECT_EQ(reportCurrencyProvider().get(), ReportCurrencyView::fallback());
}

} // namespace
