// The production movement report's totals with a user chosen, read from the kept sums per run and
// day, against the movements themselves, after each thing the production services do to stock.
#include "database/production_movement_run_sums.h"
#include "domain/production/auto_production_fixture.h"
#include "domain/reports/production_report_queries.h"
#include "support/production_movement_sums.h"

namespace production_movement_run_sums_test {

// Starts each test with flour and sugar in stock and a formula in place, and adds a way to name
// the user behind a run.
class ProductionMovementRunSumsTest : public AutoProductionTest {
protected:
    void SetUp() override
    {
        AutoProductionTest::SetUp();
        // The flour lot is kept because the manual run names the lot it draws from. Sugar is used
        // only by the automatic run, which names none.
        rawLot = receive(flour, w1, 100, 5, 1);
        receive(sugar, w1, 50, 2, 1);
        relationId = formula();
    }

    // Writes the log row that ties a user to a run, stamped with the current test clock. The calls
    // to the services below pass no user, so a step without this row would leave its user
    // unconnected to the run.
    void entry(const QString& run, const char* table, const char* action, const char* userId)
    {
        db().customStatement(QStringLiteral("INSERT INTO audit_logs (id, tenant_id, occurred_at, user_id, user_name, module, action, "
                                            "entity_table, record_id) VALUES (?, ?, ?, ?, 'Name', 'production', ?, ?, ?)"),
                             {AppDatabase::newId(), tenant, clockTime.toSecsSinceEpoch(), QString::fromLatin1(userId),
                              QString::fromLatin1(action), QString::fromLatin1(table), run});
    }

    QString manualRun;
    QString autoRun;
};

TEST_F(ProductionMovementRunSumsTest, AUsersTotalsAreTheirRunsMovementsAfterEveryPostEditAndDelete)
{
    // Saved before the steps push the clock forward, because the date filters below count from
    // this first day.
    const QDateTime posted = clockTime;
    // The steps build on each other and must run in this order: the first two store the run ids
    // that the later ones use through the captured references.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"a manual run posted by u1",
         [&] {
             manualRun = service().post(request({rawLine(flour, rawLot, 10, 3, 2)}, {outputLine(bread, 6, 60, 1), outputLine(cake, 2, 40)})).id;
             entry(manualRun, "production_entries", "create", "u1");
         }},
        {"an automatic run posted by u2 the next day",
         [&] {
             clockTime = clockTime.addDays(1);
             autoRun = autoService().post(run({raw(flour, 4, 1), raw(sugar, 2)}, out(bread, 10), {out(cake, 1, 30)})).id;
             entry(autoRun, "auto_production_entries", "create", "u2");
         }},
        {"the manual run edited by u2 two days on",
         [&] {
             // One day plus two puts the edit on the third day after the first post, the same day
             // on which the filter running to the edit ends.
             clockTime = clockTime.addDays(2);
             ManualRunRequest edit = request({rawLine(flour, rawLot, 5)}, {outputLine(bread, 3, 100)});
             // Setting the id makes this an edit of the first run. The later steps go on using
             // manualRun, so they rely on the run keeping its id.
             edit.editingId = manualRun;
             service().post(edit);
             entry(manualRun, "production_entries", "update", "u2");
         }},
        {"the automatic run deleted by u1",
         [&] {
             clockTime = clockTime.addDays(1);
             autoService().remove(autoRun);
             entry(autoRun, "auto_production_entries", "delete", "u1");
         }},
        {"the manual run deleted by u3",
         [&] {
             service().remove(manualRun);
             entry(manualRun, "production_entries", "delete", "u3");
         }},
        {"a movement of the manual run moved to the automatic one",
         [&] {
             // This step and the next two change the rows directly, past the services, so the kept
             // sums have to follow a plain UPDATE. Here one movement must leave the first run's
             // sums and join the second's.
             db().customStatement(QStringLiteral("UPDATE stock_movements SET reference_id = ? WHERE rowid = (SELECT min(rowid) FROM "
                                                 "stock_movements WHERE reference_id = ?)"),
                                  {autoRun, manualRun});
         }},
        {"a movement of the automatic run to another tenant",
         [&] {
             db().customStatement(QStringLiteral("UPDATE stock_movements SET tenant_id = 'elsewhere' WHERE rowid = (SELECT max(rowid) "
                                                 "FROM stock_movements WHERE reference_id = ?)"),
                                  {autoRun});
         }},
        {"a movement of the manual run left without its run",
         [&] {
             // Without a run the movement has no user either, so it must drop out of every user's
             // totals.
             db().customStatement(QStringLiteral("UPDATE stock_movements SET reference_id = NULL WHERE rowid = (SELECT max(rowid) FROM "
                                                 "stock_movements WHERE reference_id = ?)"),
                                  {manualRun});
         }},
    };
    const auto filterOf = [&](const char* userId, std::optional<QDateTime> from, std::optional<QDateTime> to) {
        ProductionReportFilter f;
        f.userId = QString::fromLatin1(userId);
        f.from = std::move(from);
        f.to = std::move(to);
        return f;
    };
    // Each filter is tried after each step, also before its user has done anything. The one for a
    // single day has the same midnight as start and end, so a post later that day counts only if
    // the end is read as a whole day.
    const std::vector<std::pair<const char*, ProductionReportFilter>> filters{
        {"u1, every day", filterOf("u1", std::nullopt, std::nullopt)},
        {"u2, every day", filterOf("u2", std::nullopt, std::nullopt)},
        {"u3, every day", filterOf("u3", std::nullopt, std::nullopt)},
        {"u2, from the day after the first post", filterOf("u2", QDateTime(posted.date().addDays(1), QTime(0, 0)), std::nullopt)},
        {"u2, from the morning of the first post to the edit",
         filterOf("u2", posted.addSecs(-3600), QDateTime(posted.date().addDays(3), QTime(0, 0)))},
        {"u1, the first post's day alone", filterOf("u1", QDateTime(posted.date(), QTime(0, 0)), QDateTime(posted.date(), QTime(0, 0)))},
        {"a user on no run", filterOf("nobody", std::nullopt, std::nullopt)},
    };
    for (const auto& [change, apply] : changes) {
        apply();
        for (const auto& [name, filter] : filters)
            EXPECT_EQ(movementFigures(loadProductionMovementTotals(db(), tenant, filter)), movementRowFigures(db(), tenant, filter))
                << change << ", " << name;
        // Taken after the totals are compared and before the recount, since a recount done earlier
        // would hide sums that had drifted. The recount must then find nothing to correct.
        const QStringList kept = movementRunSumRows(db());
        ensureProductionMovementRunSums(db(), true);
        EXPECT_EQ(movementRunSumRows(db()), kept) << change << ": a recount finds the kept buckets";
    }
    // The changes reached the users' totals: u1 keeps the movements left by both runs.
    EXPECT_GT(loadProductionMovementTotals(db(), tenant, filterOf("u1", std::nullopt, std::nullopt)).lines, 10);
    // An unknown user must give nothing; falling back to all users would show lines here.
    EXPECT_EQ(loadProductionMovementTotals(db(), tenant, filterOf("nobody", std::nullopt, std::nullopt)).lines, 0);
}

} // namespace production_movement_run_sums_test
