// Every refusal and every failure part-way leaves the books as they were: each depot save and
// delete is one transaction, its checks made before the first write.
#include "depot_fixture.h"

#include "base/domain_exceptions.h"
#include "base/domain_input_error.h"
#include "base/localization/builtin_catalogue.h"

#include <functional>
#include <limits>

namespace {

// What an attempt raised: the catalogue key of an input refusal, else the kind of failure.
QString depotRefusalOf(const std::function<void()>& attempt)
{
    // Handlers are tried from top to bottom, so the specific kinds must stand above
    // std::exception, which would otherwise take in those derived from it.
    try {
        attempt();
    } catch (const DomainInputError& error) {
        // The key is returned untranslated, so a case can compare it whatever language is set.
        return error.key();
    } catch (const ClosedPeriodException&) {
        return QStringLiteral("ClosedPeriodException");
    } catch (const CurrencyResolutionException&) {
        return QStringLiteral("CurrencyResolutionException");
    } catch (const std::exception& error) {
        // The message is kept behind the prefix because the injected-failure test searches it for
        // the text its trigger raises.
        return QStringLiteral("failed: ") + QString::fromUtf8(error.what());
    }
    return QStringLiteral("nothing raised");
}

} // namespace

// Starts each test with books holding one stock in and one stock out in a closed 2024, and one of
// each outside it. Paper then stands at 10 - 1 + 10 - 2 = 17, the figure the quantity cases rest
// on.
class DepotRefusalTest : public DepotTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because addItem and the saves below work through it.
        DepotTest::SetUp();
        paper = addItem(QStringLiteral("Paper"));
        DepotStockInEntry early = stockIn(paper, 10, 5);
        early.entryDate = at(2024, 6, 1);
        oldIn = service().saveStockIn(early);
        DepotStockOutEntry earlyOut = stockOut(paper, 1);
        earlyOut.entryDate = at(2024, 6, 2);
        oldOut = service().saveStockOut(earlyOut);
        currentIn = service().saveStockIn(stockIn(paper, 10, 10, usd));
        currentOut = service().saveStockOut(stockOut(paper, 2));
        // The year is added as closed only after the 2024 entries are saved; with it in place,
        // those saves would be refused with ClosedPeriodException.
        addYear(QStringLiteral("fy-2024"), at(2024, 1, 1), at(2024, 12, 31, 23), true, QStringLiteral("1403"));
    }

    // Builds a stock in of 4 at 10 that would be accepted, then lets the case spoil it. With one
    // thing changed at a time, the refusal can be put down to that change.
    DepotStockInEntry withIn(const std::function<void(DepotStockInEntry&)>& change)
    {
        DepotStockInEntry entry = stockIn(paper, 4, 10);
        change(entry);
        return entry;
    }
    // The counterpart of withIn for stock outs: 1 unit of paper, well within the 17 held, before
    // the change is applied.
    DepotStockOutEntry withOut(const std::function<void(DepotStockOutEntry&)>& change)
    {
        DepotStockOutEntry entry = stockOut(paper, 1);
        change(entry);
        return entry;
    }

    QString paper;
    // Entries dated June 2024, inside the closed year; the cases use their ids to try edits and
    // deletes there.
    QString oldIn;
    QString oldOut;
    // Entries outside the closed year, free to be edited and deleted.
    QString currentIn;
    QString currentOut;
};

// The cases share one set of books. This works only because a refused attempt writes nothing, so
// the stock is still 17 when the later cases run.
TEST_F(DepotRefusalTest, EachRefusalWritesNothingAndNamesItsReason)
{
    // A comparison such as qty <= 0 is false for NaN, so a plain range check would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Infinity is greater than 0 and so passes a check for positive values; it has to be refused
    // for not being finite.
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::function<void(DepotService&)> attempt;
        QString reason;
    };
    // An edit is held to both its dates: moving currentIn into 2024 fails on the new date, and
    // moving oldIn out of 2024 fails on the stored one, though the new date is open.
    const Case cases[] = {
        {"a new stock in dated in the closed year",
         [&](DepotService& s) { s.saveStockIn(withIn([&](auto& e) { e.entryDate = at(2024, 7, 1); })); },
         "ClosedPeriodException"},
        {"an edit moving a stock in into the closed year",
         [&](DepotService& s) {
             s.saveStockIn(withIn([&](auto& e) {
                 e.id = currentIn;
                 e.entryDate = at(2024, 7, 1);
             }));
         },
         "ClosedPeriodException"},
        {"an edit moving a stock in out of the closed year",
         [&](DepotService& s) { s.saveStockIn(withIn([&](auto& e) { e.id = oldIn; })); }, "ClosedPeriodException"},
        {"deleting a stock in of the closed year", [&](DepotService& s) { s.deleteStockIn(oldIn); }, "ClosedPeriodException"},
        {"a stock out dated in the closed year",
         [&](DepotService& s) { s.saveStockOut(withOut([&](auto& e) { e.entryDate = at(2024, 7, 1); })); },
         "ClosedPeriodException"},
        {"deleting a stock out of the closed year", [&](DepotService& s) { s.deleteStockOut(oldOut); }, "ClosedPeriodException"},
        {"a stock in in a currency that is not there",
         [&](DepotService& s) { s.saveStockIn(withIn([](auto& e) { e.currencyId = QStringLiteral("cur-gone"); })); },
         "CurrencyResolutionException"},
        {"a quantity that is not a number", [&](DepotService& s) { s.saveStockIn(withIn([&](auto& e) { e.qty = nan; })); },
         "fillAllMandatoryFields"},
        {"an endless cost", [&](DepotService& s) { s.saveStockIn(withIn([&](auto& e) { e.cost = inf; })); },
         "fillAllMandatoryFields"},
        {"a quantity of 0", [&](DepotService& s) { s.saveStockIn(withIn([](auto& e) { e.qty = 0; })); }, "fillAllMandatoryFields"},
        {"a negative cost", [&](DepotService& s) { s.saveStockIn(withIn([](auto& e) { e.cost = -1; })); }, "fillAllMandatoryFields"},
        {"a blank bill number", [&](DepotService& s) { s.saveStockIn(withIn([](auto& e) { e.billNo = QStringLiteral("  "); })); },
         "fillAllMandatoryFields"},
        {"no supplier", [&](DepotService& s) { s.saveStockIn(withIn([](auto& e) { e.accountId.clear(); })); },
         "fillAllMandatoryFields"},
        {"a supplier that is not there",
         [&](DepotService& s) { s.saveStockIn(withIn([](auto& e) { e.accountId = QStringLiteral("acc-gone"); })); },
         "vendorNotFound"},
        {"an edit of a stock in that is gone",
         [&](DepotService& s) { s.saveStockIn(withIn([](auto& e) { e.id = QStringLiteral("in-gone"); })); }, "depotEntryNotFound"},
        {"a stock out of nothing", [&](DepotService& s) { s.saveStockOut(withOut([](auto& e) { e.qty = 0; })); },
         "fillAllMandatoryFields"},
        {"a stock out that is not a number", [&](DepotService& s) { s.saveStockOut(withOut([&](auto& e) { e.qty = nan; })); },
         "fillAllMandatoryFields"},
        {"a stock out without an expense type",
         [&](DepotService& s) { s.saveStockOut(withOut([](auto& e) { e.expenseTypeId.clear(); })); }, "fillAllMandatoryFields"},
        {"a stock out of more than the depot holds (17 left)",
         [&](DepotService& s) { s.saveStockOut(withOut([](auto& e) { e.qty = 17.5; })); }, "onlyQtyAvailableForItem"},
        {"an item without a unit", [&](DepotService& s) { s.saveItem({.name = QStringLiteral("Ink"), .unit = QStringLiteral(" ")}); },
         "depotNameUnitRequired"},
        {"an item in a currency that is not there",
         [&](DepotService& s) {
             // The name and unit are good here, so the currency is the only thing left to refuse.
             s.saveItem({.name = QStringLiteral("Ink"), .currencyId = QStringLiteral("cur-gone"), .unit = QStringLiteral("pc")});
         },
         "CurrencyResolutionException"},
    };
    for (const Case& c : cases) {
        // Read afresh for each case, so a case that did write something is reported once and does
        // not fail those after it.
        const auto before = fingerprint();
        // A named object is needed, as the attempt takes a non-const reference and a temporary
        // cannot bind to it.
        DepotService depot = service();
        EXPECT_EQ(depotRefusalOf([&] { c.attempt(depot); }), c.reason) << c.what;
        EXPECT_EQ(fingerprint(), before) << c.what;
        // Reasons ending in "Exception" are kinds of failure given by depotRefusalOf, not
        // catalogue keys, so they have no text to look up.
        if (!c.reason.endsWith(QLatin1String("Exception"))) {
            for (const QString& language : {QStringLiteral("en"), QStringLiteral("ps"), QStringLiteral("fa")})
                EXPECT_FALSE(BuiltinCatalogue::instance().ownText(language, c.reason).isEmpty())
                    << c.what << ": no " << language.toStdString() << " text";
        }
    }
    // The upper edge of the quantity check: 17.5 is refused above, exactly 17 passes. It comes
    // after the loop because it empties the depot, and it also shows that the refused attempts
    // used up no stock.
    EXPECT_EQ(depotRefusalOf([&] { service().saveStockOut(withOut([](auto& e) { e.qty = 17; })); }), "nothing raised")
        << "the whole quantity held may go";
}

// Makes one write fail at a time and compares the books before and after, then runs the operation
// unhindered. The operations build on each other's results, so their order matters.
TEST_F(DepotRefusalTest, AFailureAtAnyStepUndoesTheWholeOperation)
{
    struct Operation {
        const char* what;
        std::function<void(DepotService&)> run;
        // Each is the event and table of a trigger, spliced into the CREATE TRIGGER statement
        // below. A step must touch at least one row, or the trigger does not fire.
        std::vector<const char*> steps; // each made to fail in turn
    };
    // A new stock in updates the running balance, since SetUp already gave the supplier one in
    // USD. Run in this order, paper goes from 17 to 19 with the new stock in, 13 after the edit
    // from 10 to 4, 9 after the delete, 8 after the stock out and 10 once currentOut is deleted.
    const Operation operations[] = {
        {"a new stock in", [&](DepotService& s) { s.saveStockIn(stockIn(paper, 2, 10, usd)); },
         {"INSERT ON depot_stock_ins", "INSERT ON currency_ledger_entries", "UPDATE ON currency_running_balances",
          "UPDATE ON accounts", "INSERT ON journal_entries", "INSERT ON journal_lines", "INSERT ON sync_records"}},
        {"an edited stock in",
         [&](DepotService& s) {
             // Changing the supplier makes the edit take back the old posting and post anew. The
             // other supplier has no running balance yet, hence an INSERT on that table among the
             // steps.
             s.saveStockIn(withIn([&](auto& e) {
                 e.id = currentIn;
                 e.accountId = otherSupplier;
             }));
         },
         {"DELETE ON journal_lines", "DELETE ON journal_entries", "DELETE ON currency_ledger_entries", "UPDATE ON depot_stock_ins",
          "INSERT ON currency_ledger_entries", "INSERT ON currency_running_balances", "INSERT ON journal_entries",
          "INSERT ON sync_records"}},
        {"a deleted stock in", [&](DepotService& s) { s.deleteStockIn(currentIn); },
         {"DELETE ON journal_entries", "UPDATE ON currency_running_balances", "UPDATE ON accounts",
          "DELETE ON currency_ledger_entries", "DELETE ON depot_stock_ins", "INSERT ON sync_records"}},
        {"a new stock out", [&](DepotService& s) { s.saveStockOut(stockOut(paper, 1)); },
         {"INSERT ON depot_stock_outs", "INSERT ON expenses", "INSERT ON journal_entries", "INSERT ON journal_lines",
          "INSERT ON sync_records"}},
        {"a deleted stock out", [&](DepotService& s) { s.deleteStockOut(currentOut); },
         {"DELETE ON journal_entries", "DELETE ON expenses", "DELETE ON depot_stock_outs", "INSERT ON sync_records"}},
        {"a saved item", [&](DepotService& s) { s.saveItem({.name = QStringLiteral("Ink"), .unit = QStringLiteral("pc")}); },
         {"INSERT ON depot_items", "INSERT ON sync_records"}},
        {"a soft-deleted item", [&](DepotService& s) { s.softDeleteItem(paper); }, {"UPDATE ON depot_items", "INSERT ON sync_records"}},
    };
    for (const Operation& operation : operations) {
        for (const char* step : operation.steps) {
            // RAISE(ABORT) undoes only the statement that fired it and leaves the transaction
            // open, so earlier writes of the operation disappear only if the service rolls back.
            db().customStatement(QStringLiteral("CREATE TRIGGER depot_injected BEFORE %1 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                                     .arg(QLatin1String(step)));
            // Taken with the trigger already in place and compared before it is dropped, so both
            // readings see the same schema.
            const auto before = fingerprint();
            DepotService depot = service();
            // An operation that never makes this write ends in "nothing raised" and fails here, so
            // a step that no longer applies cannot pass unnoticed.
            EXPECT_TRUE(depotRefusalOf([&] { operation.run(depot); }).contains(QLatin1String("injected")))
                << operation.what << " did not reach " << step;
            EXPECT_EQ(fingerprint(), before) << operation.what << " failing at " << step;
            // The next step creates a trigger of the same name, which would fail if this one were
            // still there. The checks above are EXPECT, not ASSERT, so the drop is reached even
            // when they fail.
            db().customStatement(QStringLiteral("DROP TRIGGER depot_injected"));
        }
        // With no trigger the same operation must go through, which shows that the injected error
        // alone stopped it. Its result stays in the books for the next operation.
        DepotService depot = service();
        EXPECT_EQ(depotRefusalOf([&] { operation.run(depot); }), "nothing raised") << operation.what;
    }
    // Checked once at the end, over the rows left by the completed runs: balances must match their
    // ledger rows and journals must balance.
    EXPECT_EQ(runningBalanceMismatches(), 0);
    EXPECT_EQ(aggregateBalanceMismatches(), 0);
    EXPECT_EQ(unbalancedEntries(), 0);
}
