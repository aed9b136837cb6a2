/*
 * Checks the dialog that adds a service bought from a vendor to a sale, from its number reading up
 * to the rows the sale editor draws. Most cases work on the dialog's state without a window: they
 * pick a vendor, set the typed texts and read the summary or the submitted result. Amounts exist
 * twice, in the currency of the entry and in that of the invoice, and many expected numbers follow
 * from converting one into the other. The editor is then tested with a function that answers in
 * the dialog's place, and the last case drives the real widget by keyboard.
 */
#include "base/depot_money.h"
#include "base/localization/translate.h"
#include "base/perm_action_set.h"
#include "features/sales/additional_service_dialog.h"
#include "features/sales/additional_service_dialog_state.h"
#include "sales_fixture.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/searchable_picker_field.h"

#include <QApplication>
#include <QTest>

namespace {

using Dialog = AdditionalServiceDialogState;

// Adds a second foreign currency to the sale editor's fixture, along with helpers that build a
// dialog state ready for use.
class AdditionalServiceDialogTest : public SaleEditorTest {
protected:
    QString eur;

    void SetUp() override
    {
        SaleEditorTest::SetUp();
        // At a rate of 2, an amount of 50 EUR counts as 100 in the base currency. The base SetUp
        // has to come first, as it prepares what this call writes to.
        eur = addCurrency(QStringLiteral("EUR"), 2.0, false);
    }

    // The defaults describe a new service on an invoice in the base currency, where no currency id
    // means the base and the rate is 1. Passing an entry turns the state into an edit of it.
    std::unique_ptr<Dialog> dialog(std::optional<AdditionalServiceEntry> existing = std::nullopt,
                                   std::optional<QString> invoiceCurrency = std::nullopt, double invoiceRate = 1.0,
                                   const QString& invoiceSymbol = QStringLiteral("AFN"))
    {
        Dialog::Options options;
        // The database belongs to the fixture, so the shared pointer gets a deleter that does
        // nothing. An ordinary one would delete it when the last copy goes.
        options.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        options.tenantId = tenant;
        options.existing = std::move(existing);
        options.invoiceCurrencyId = std::move(invoiceCurrency);
        options.invoiceRate = invoiceRate;
        options.invoiceSymbol = invoiceSymbol;
        auto state = std::make_unique<Dialog>(std::move(options));
        // Vendors are read here, once, so a test must change accounts before it calls this helper.
        // Applying the state's own currency then brings its rate and symbol in line.
        state->loadVendors();
        state->applyCurrency(state->currencyId);
        return state;
    }

    // The id must exist, since the lookup's result is dereferenced unchecked.
    Account account(const QString& id) { return *db().accounts().findByKey(id); }

    // Records a balance for the vendor in one currency. This row is what makes the dialog switch
    // to that currency when the vendor is picked.
    void vendorRunsIn(const QString& vendorId, const QString& currency)
    {
        auto row = CurrencyRunningBalancesCompanion::insert(AppDatabase::newId(), tenant, QStringLiteral("vendor"), vendorId,
                                                            currency);
        row.balance = -40.0;
        db().currencyRunningBalances().insert(row);
    }
};

// Covers rounding to two decimals, where 1234567.891 ends in .89, and a minus sign that stays in
// front of the grouped digits.
TEST(DepotMoney, GroupsThousandsWithTwoDecimals)
{
    EXPECT_EQ(depotMoney(1250), "1,250.00");
    EXPECT_EQ(depotMoney(1234567.891), "1,234,567.89");
    EXPECT_EQ(depotMoney(-999.5), "-999.50");
    EXPECT_EQ(depotMoney(0), "0.00");
}

// Grouping commas and outer blanks are ignored, while empty or unreadable text counts as 0. In the
// other direction, a whole number is written without decimals, so 3 does not become 3.00.
TEST(AdditionalServiceNumbers, TypedTextReadsAsTheDialogReadsIt)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"1,250", 1250}, {" 2.5 ", 2.5}, {"", 0}, {"abc", 0}, {"1,000,000.25", 1000000.25}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Dialog::readNumber(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(Dialog::num(3), "3");
    EXPECT_EQ(Dialog::num(2.5), "2.5");
}

// A single message is given at a time, for the first check that fails: vendor, description,
// quantity, then price and cost.
TEST_F(AdditionalServiceDialogTest, TheChecksRefuseInOrderWithTheirTexts)
{
    struct Case {
        const char* name;
        bool vendorChosen;
        QString description;
        QString qty;
        QString price;
        QString cost;
        QString error; // empty: accepted
    };
    // The first row has everything wrong and still reports the vendor alone; each of the next rows
    // repairs one thing to reach the following check. Blanks do not count as a description. An
    // unreadable quantity reads as 0 and is refused, yet an unreadable cost also reads as 0 and
    // passes, because 0 is not negative.
    const Case cases[] = {
        {"no vendor", false, "", "0", "-1", "-1", "additionalServiceVendorRequired"},
        {"no description", true, "  ", "0", "-1", "-1", "additionalServiceDescriptionRequired"},
        {"a quantity of 0", true, "Crate", "0", "-1", "-1", "additionalServiceQtyRequired"},
        {"an unreadable quantity", true, "Crate", "x", "5", "2", "additionalServiceQtyRequired"},
        {"a negative price", true, "Crate", "1", "-1", "2", "additionalServicePriceInvalid"},
        {"a negative cost", true, "Crate", "1", "5", "-2", "additionalServicePriceInvalid"},
        {"an unreadable cost counts as 0", true, "Crate", "1", "5", "n/a", ""},
        {"a price of 0 passes", true, "Crate", "1", "0", "2", ""},
    };
    for (const Case& c : cases) {
        // A fresh state for each row, so that a message from the row before cannot carry over.
        auto state = dialog();
        if (c.vendorChosen)
            state->pickVendor(account(vendor));
        state->description = c.description;
        state->qty = c.qty;
        state->price = c.price;
        state->cost = c.cost;
        const auto result = state->submit();
        if (c.error.isEmpty()) {
            EXPECT_TRUE(result.has_value()) << c.name;
            EXPECT_FALSE(state->error) << c.name;
        } else {
            EXPECT_FALSE(result.has_value()) << c.name;
            EXPECT_EQ(state->error, std::optional<QString>(kv::t(c.error))) << c.name;
            EXPECT_EQ(state->description, c.description) << "what was typed stays: " << c.name;
        }
    }
}

// The limit matches the rounding to two decimals. Without it, a difference of -0.004 would be
// called a loss of 0.00.
TEST_F(AdditionalServiceDialogTest, TheSummaryCallsALossOnlyPastHalfACent)
{
    struct Case {
        const char* name;
        QString price;
        QString cost;
        bool loss;
        QString shown;
    };
    // The expected amounts go with a starting quantity of 1, as no row sets one. For instance 1 -
    // 1.006 = -0.006 goes past half a cent and is rounded to 0.01. A loss appears without a minus
    // sign, since its label already says so.
    const Case cases[] = {
        {"a profit of -0.004 shows as a profit", "1", "1.004", false, "AFN0.00"},
        {"-0.006 is a loss of 0.01", "1", "1.006", true, "AFN0.01"},
        {"a price of 0 under a cost", "0", "3", true, "AFN3.00"},
        {"thousands are grouped", "1,250", "0", false, "AFN1,250.00"},
    };
    for (const Case& c : cases) {
        auto state = dialog();
        state->price = c.price;
        state->cost = c.cost;
        const Dialog::Summary summary = state->summary();
        EXPECT_EQ(summary.loss, c.loss) << c.name;
        // An ASSERT rather than an EXPECT, because index 2 is read right after it. That cell holds
        // the profit or loss, following the other two amounts.
        ASSERT_EQ(summary.entryRow.size(), 3) << c.name;
        EXPECT_EQ(summary.entryRow[2].labelKey, c.loss ? "loss" : "profit") << c.name;
        EXPECT_EQ(summary.entryRow[2].amount, c.shown) << c.name;
        EXPECT_EQ(summary.entryRow[2].loss, c.loss) << c.name;
        EXPECT_TRUE(summary.invoiceRow.isEmpty()) << "same currency as the invoice: " << c.name;
    }
}

// For a new service the currency comes from the vendor until the user picks one by hand; for an
// edited one it stays as it was entered.
TEST_F(AdditionalServiceDialogTest, ANewServiceFollowsTheVendorsCurrencyUntilAChipIsPicked)
{
    const QString other = addParty(QStringLiteral("vendor"), QStringLiteral("Nasir"));
    vendorRunsIn(vendor, eur);
    vendorRunsIn(other, usd);

    auto adding = dialog(std::nullopt, std::nullopt, 1.0);
    adding->pickVendor(account(vendor));
    // Following the vendor moves the rate and the symbol as well as the id. If one lagged behind,
    // the conversions below would be wrong.
    EXPECT_EQ(adding->currencyId, std::optional<QString>(eur));
    EXPECT_EQ(adding->rate, 2);
    EXPECT_EQ(adding->symbol, "EUR");
    adding->description = QStringLiteral("Crate");
    adding->qty = QStringLiteral("2");
    adding->price = QStringLiteral("50");
    adding->cost = QStringLiteral("30");
    const Dialog::Summary summary = adding->summary();
    ASSERT_EQ(summary.invoiceRow.size(), 3) << "the entry is in another currency than the invoice";
    // The price in the invoice's currency: 2 pieces × 50 EUR × rate 2 = 200.
    EXPECT_EQ(summary.invoiceRow[1].amount, "AFN200.00");
    adding->pickVendor(account(other));
    EXPECT_EQ(adding->currencyId, std::optional<QString>(usd)) << "no chip picked yet";
    adding->pickCurrency(eur);
    // Two picks in a row, ending on the vendor who runs in dollars. Had the picked currency not
    // been kept, the result here would be USD.
    adding->pickVendor(account(vendor));
    adding->pickVendor(account(other));
    EXPECT_EQ(adding->currencyId, std::optional<QString>(eur)) << "a picked chip stays";
    const auto result = adding->submit();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->vendorName, "Nasir");
    // Converted as entry price × entry rate / invoice rate, 50 × 2 / 1 = 100, for one piece and
    // not for the quantity of 2. The amount as typed is kept beside it, so a later edit can bring
    // it back unchanged.
    EXPECT_DOUBLE_EQ(result->line.salePrice, 100) << "50 at 2 on an invoice at 1";
    EXPECT_DOUBLE_EQ(result->line.entrySalePrice, 50);
    EXPECT_EQ(result->line.currencyId, std::optional<QString>(eur));

    // Editing keeps the entry's own currency, here the base on an invoice in dollars.
    const AdditionalServiceEntry typed{vendor, QStringLiteral("Fitting"), 2.5, QStringLiteral("hour"), std::nullopt, 7, 12, 0.1,
                                       0.2};
    // The invoice is in dollars at 70 while the entry has no currency id, which means the base.
    auto editing = dialog(typed, usd, 70.0, QStringLiteral("USD"));
    EXPECT_FALSE(editing->currencyId);
    EXPECT_EQ(editing->qty, "2.5");
    // The field is filled from the amount as entered, 12, and not from the converted 0.2 stored
    // with it.
    EXPECT_EQ(editing->price, "12");
    ASSERT_TRUE(editing->vendor);
    EXPECT_EQ(editing->vendor->id, vendor);
    editing->pickVendor(account(vendor));
    EXPECT_FALSE(editing->currencyId) << "an edited entry never follows the vendor";
    const auto edited = editing->submit();
    ASSERT_TRUE(edited);
    // Submitting converts again from the entered amount: 12 in the base at 70 to the dollar gives
    // about 0.171, which replaces the stored 0.2.
    EXPECT_DOUBLE_EQ(edited->line.salePrice, 12.0 / 70.0);
}

// An entry can outlive its vendor. The dialog then opens with no vendor chosen, and another has to
// be picked before it can be confirmed.
TEST_F(AdditionalServiceDialogTest, VendorsAreTheTenantsLiveOnesAndADeletedOneBlocksConfirming)
{
    const QString stranger = QStringLiteral("acc-other-tenant");
    auto foreign
        = AccountsCompanion::insert(stranger, QStringLiteral("tenant-2"), QStringLiteral("vendor"), QStringLiteral("Outsider"));
    db().accounts().insert(foreign);
    const QString gone = addParty(QStringLiteral("vendor"), QStringLiteral("Gone"));
    const AdditionalServiceEntry typed{gone, QStringLiteral("Crate"), 1, std::nullopt, std::nullopt, 1, 2, 1, 2};
    // Only the deleted flag is set in the update, so the account's row stays in the table and has
    // to be left out by the dialog's own query.
    AccountsCompanion deleted;
    deleted.isDeleted = true;
    db().accounts().update(deleted, QStringLiteral("\"id\" = ?"), {gone});

    // Opened after the deletion, because the vendor list is read while the state is being built.
    auto editing = dialog(typed);
    QStringList names;
    for (const Account& offered : editing->vendors)
        names << offered.name;
    // Three accounts were candidates: the outsider drops out by tenant and Gone by its flag, which
    // leaves the fixture's vendor.
    EXPECT_EQ(names, QStringList{QStringLiteral("Karim")});
    EXPECT_FALSE(editing->vendor);
    EXPECT_FALSE(editing->submit());
    EXPECT_EQ(editing->error, std::optional<QString>(kv::t(QStringLiteral("additionalServiceVendorRequired"))));
    editing->pickVendor(account(vendor));
    EXPECT_FALSE(editing->error) << "picking a vendor clears the message";
    EXPECT_TRUE(editing->submit());

    // The search ignores case, as kar finds Karim.
    EXPECT_TRUE(Dialog::vendorMatches(account(vendor), QStringLiteral("kar")));
    EXPECT_FALSE(Dialog::vendorMatches(account(vendor), QStringLiteral("zz")));
}

// --- The editor's side -------------------------------------------------------------------------

TEST_F(AdditionalServiceDialogTest, TheEditorAddsAndReplacesServicesFromTheDialogsAnswer)
{
    // Keeps the arguments of each call, so the test can check what the editor hands to the dialog.
    struct Asked {
        std::optional<AdditionalServiceEntry> existing;
        std::optional<QString> currency;
        QString symbol;
        double rate;
    };
    std::vector<Asked> asked;
    // What the next call will return. Left empty, it acts as a cancelled dialog.
    std::optional<Dialog::Result> answer;
    SalesEnvironment e = env();
    // Takes the place of opening a window. The captures are by reference, so the test can change
    // the answer between calls.
    e.editService = [&](QWidget*, const std::optional<AdditionalServiceEntry>& existing, const std::optional<QString>& currency,
                        const QString& symbol, double rate) {
        asked.push_back({existing, currency, symbol, rate});
        return answer;
    };
    SaleCreateViewState state(e);
    state.load();
    ASSERT_TRUE(state.applyCurrency(usd, std::nullopt));
    // The same prices in both currencies at 70 to the dollar: cost 70 and price 140 in the base, 1
    // and 2 on the invoice.
    const AdditionalServiceEntry crate{vendor, QStringLiteral("Crate"), 2, std::nullopt, std::nullopt, 70, 140, 1, 2};
    answer = Dialog::Result{crate, QStringLiteral("Karim")};
    state.addOrEditService();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].existing);
    EXPECT_EQ(asked[0].currency, std::optional<QString>(usd));
    EXPECT_EQ(asked[0].symbol, "USD");
    EXPECT_EQ(asked[0].rate, 70);
    ASSERT_EQ(state.services.size(), 1u);
    EXPECT_EQ(state.vendorNames.value(vendor), "Karim");
    // The subtotal uses the invoice's currency, 2 pieces × 2 dollars = 4, and not the 140 that was
    // entered.
    EXPECT_DOUBLE_EQ(state.subtotal(), 4);

    AdditionalServiceEntry dearer = crate;
    dearer.salePrice = 3;
    answer = Dialog::Result{dearer, QStringLiteral("Karim")};
    // An index means editing: that service is handed over as the existing entry, where the call
    // without an index passed none.
    state.addOrEditService(0);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].existing, std::optional<AdditionalServiceEntry>(crate));
    ASSERT_EQ(state.services.size(), 1u) << "an edit replaces in place";
    EXPECT_DOUBLE_EQ(state.services[0].salePrice, 3);

    answer.reset();
    state.addOrEditService();
    EXPECT_EQ(state.services.size(), 1u) << "a cancelled dialog changes nothing";
    state.removeService(0);
    EXPECT_TRUE(state.services.empty());
    EXPECT_EQ(state.vendorNames.value(vendor), "Karim") << "the name stays for display";
}

// The grid puts product lines first, then services, then the blank line for the next entry, with
// one numbering running through them all.
TEST_F(AdditionalServiceDialogTest, ServiceRowsSitAboveTheBlankLineAndShowTheirCells)
{
    auto state = editor();
    addLine(*state, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"));
    state->services.push_back(
        AdditionalServiceEntry{vendor, QStringLiteral("Fitting"), 2.5, QStringLiteral("hour"), std::nullopt, 8, 10, 8, 10});
    // This vendor has no entry in vendorNames and the price is 0, which gives the dash for a
    // missing name and the row without a badge.
    state->services.push_back(AdditionalServiceEntry{QStringLiteral("acc-unknown"), QStringLiteral("Free check"), 3, std::nullopt,
                                                     std::nullopt, 4, 0, 4, 0});
    state->vendorNames.insert(vendor, QStringLiteral("Karim"));
    const auto rows = state->gridRows();
    // One product line, two services and the blank line. The size is asserted first because the
    // rows are read by index below.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_FALSE(rows[0].service);
    EXPECT_TRUE(rows[1].service);
    EXPECT_EQ(rows[1].number, 2);
    EXPECT_TRUE(rows[2].service);
    EXPECT_FALSE(rows[3].service);
    EXPECT_EQ(rows[3].number, 4) << "the entry line's number goes up with the services";

    const auto fitting = state->serviceRowText(0);
    // A fractional quantity gets two decimals, while the whole 3 further down has none. The amount
    // is 2.5 × 10 = 25.00.
    EXPECT_EQ(fitting.qty, "2.50");
    EXPECT_EQ(fitting.unit, "hour");
    EXPECT_EQ(fitting.price, "10.00");
    EXPECT_EQ(fitting.amount, "25.00");
    EXPECT_EQ(fitting.detail,
              kv::t(QStringLiteral("vendor")) + QStringLiteral(": Karim · ") + kv::t(QStringLiteral("additionalServiceCost"))
                  + QStringLiteral(" AFN8.00"));
    ASSERT_TRUE(fitting.badge);
    // The margin is taken on the price, (10 - 8) / 10 = 20%; on the cost it would be 25%. A price
    // of 0 leaves nothing to divide by, so that row has no badge.
    EXPECT_EQ(fitting.badge->text, "+20%");
    EXPECT_TRUE(fitting.badge->gain);
    const auto free = state->serviceRowText(1);
    EXPECT_EQ(free.qty, "3");
    EXPECT_EQ(free.unit, QString::fromUtf8("\u2014"));
    EXPECT_TRUE(free.detail.startsWith(kv::t(QStringLiteral("vendor")) + QString::fromUtf8(": \u2014")));
    EXPECT_FALSE(free.badge) << "no badge on a price of 0";

    // Takes away the right to see profit and loss, and leaves the others as they are. The cost and
    // the badge must both go, since either one would give the margin away.
    PermissionMap rights = allPermissions();
    rights.set(QStringLiteral("reports.profitLoss"), PermActionSet{});
    m_rights.setPermissions(rights);
    // The same state is asked again, so the rights must be looked up on each call and not
    // remembered from the first.
    const auto hidden = state->serviceRowText(0);
    EXPECT_EQ(hidden.detail, kv::t(QStringLiteral("vendor")) + QStringLiteral(": Karim"));
    EXPECT_FALSE(hidden.badge);
}

// Enter moves from the description through unit, quantity, cost and price, and in the last field
// it confirms the dialog.
TEST_F(AdditionalServiceDialogTest, EnterRunsThroughTheEntriesAndSubmits)
{
    Dialog::Options options;
    options.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
    options.tenantId = tenant;
    options.invoiceSymbol = QStringLiteral("AFN");
    AdditionalServiceDialog dialog(options);
    dialog.state().pickVendor(account(vendor));
    // The vendor was picked on the state directly, past the widgets, so the dialog has to be told
    // to redraw from it.
    dialog.refresh();
    dialog.show();
    dialog.activateWindow();
    // Keyboard focus needs an active window; without this wait the focus checks below could fail
    // at random.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    int vendorFields = 0;
    // Counts visible vendor fields, because a refresh builds a new one. A former field still
    // showing would make the count 2.
    for (const SearchablePickerField* field : dialog.findChildren<SearchablePickerField*>())
        vendorFields += field->isVisible() ? 1 : 0;
    EXPECT_EQ(vendorFields, 1) << "the field built for the former choice is gone";
    ASSERT_NE(dialog.vendorField(), nullptr);
    EXPECT_EQ(dialog.vendorField()->text(), "Karim");
    dialog.descriptionField()->setFocus();
    QTest::keyClicks(dialog.descriptionField(), QStringLiteral("Delivery"));
    const QList<QWidget*> order{dialog.unitField(), dialog.qtyField(), dialog.costField(), dialog.priceField()};
    for (QWidget* next : order) {
        // The key goes to whatever has the focus, not to a named field, so each step depends on
        // the one before having landed in the right place.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    // Typed with a grouping comma to show that the widget reads numbers the same way as the state,
    // giving 1250.
    QTest::keyClicks(dialog.costField(), QStringLiteral("1,250"));
    QTest::keyClicks(dialog.priceField(), QStringLiteral("1500"));
    QTest::keyClick(dialog.priceField(), Qt::Key_Return);
    ASSERT_TRUE(dialog.result());
    EXPECT_EQ(dialog.result()->line.description, "Delivery");
    EXPECT_DOUBLE_EQ(dialog.result()->line.entryCost, 1250);
    // Entry and invoice are both in the base currency at rate 1, so the converted price equals the
    // typed one.
    EXPECT_DOUBLE_EQ(dialog.result()->line.salePrice, 1500);
    EXPECT_EQ(dialog.result()->vendorName, "Karim");
}

} // namespace
