/*
 * Applies pulled changes to a database where FY 2023 is closed and 2024 is open, and checks which
 * are refused and which still go in. Sample documents drive the main test: two rows enter through
 * the open year, one is moved back by plain SQL, then a page of four bad changes and a good one is
 * applied. A second test deletes single lines, which take their date from their document. The last
 * holds the samples, the list of dated tables and the dispatch table against each other.
 */
#include "pulled_apply_fixture.h"

#include "platform/sync/apply_engine.h"

#include <QSet>

namespace pulled_closed_year_test {

namespace {

// Noon UTC in epoch seconds, the same moment as T12:00:00Z in the payloads, so stored dates
// compare exactly: 2024-02-02T12:00:00Z must be stored as at(2024, 2, 2).
qint64 at(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
}

// A document of each dated table with what its insert needs besides its id and its date.
struct DatedCase {
    const char* table;
    // The JSON key only; the column the date is stored in comes from dateColumn().
    const char* dateKey;
    // No braces and no comma at either end, because document() sets it between the date's comma
    // and the closing brace.
    const char* rest; // the other members of the payload, as JSON members
};

// The line test takes index 0 as the journal entry and index 5 as the sales invoice, so a case put
// in before them shifts both. Other dates in a payload stay in 2024: a payroll record paid on
// 2023-05-05 still has its period in February 2024, so its refusal shows that paid_date decides.
const DatedCase kDatedCases[] = {
    {"journal_entries", "entry_date",
     R"("lines":[{"account_code":"1000","debit":5,"credit":0},{"account_code":"4000","debit":0,"credit":5}])"},
    {"expenses", "expense_date", R"("expense_type_id":"et-1","amount":12.5)"},
    {"cash_flow", "entry_date", R"("amount":30,"direction":"in")"},
    {"bank_account_ledger", "entry_date", R"("bank_account_id":"bank-1","amount":30,"direction":"out")"},
    {"currency_ledger_entries", "entry_date",
     R"("entity_type":"customer","entity_id":"c-1","currency_id":"usd","amount":10,"base_amount":700)"},
    {"sales_invoices", "invoice_date", R"("invoice_number":"S-1","items":[{"product_id":"p-1","quantity":2,"price":5}])"},
    {"purchase_invoices", "invoice_date", R"("invoice_number":"P-1","items":[{"product_id":"p-1","quantity":2,"price":4}])"},
    {"service_invoices", "invoice_date", R"("invoice_number":"SV-1")"},
    {"sales_returns", "return_date", R"("return_no":"SR-1","items":[{"product_id":"p-1","quantity":1}])"},
    {"purchase_returns", "return_date", R"("return_no":"PR-1","items":[{"product_id":"p-1","quantity":1}])"},
    {"transits", "transit_date", R"("transit_number":"T-1")"},
    {"stock_adjustments", "adjustment_date", R"("warehouse_id":"w-1","adjustment_no":"ADJ-1")"},
    {"warehouse_transfers", "transfer_date", R"("from_warehouse_id":"w-1","to_warehouse_id":"w-2")"},
    {"stock_movements", "movement_date",
     R"("product_id":"p-1","warehouse_id":"w-1","qty_delta":3,"unit_cost":2,"movement_type":"adjustment")"},
    {"depot_stock_ins", "entry_date", R"("account_id":"a-1","item_id":"d-1","bill_no":"B-1","unit":"kg","qty":4,"cost":9)"},
    {"depot_stock_outs", "entry_date", R"("item_id":"d-1","qty":1,"expense_type_id":"et-1")"},
    {"production_entries", "entry_date", R"("production_number":"PE-1")"},
    {"auto_production_entries", "entry_date", R"("relation_id":"rel-1","production_number":"AP-1")"},
    {"asset_vouchers", "voucher_date", R"("voucher_type":"depreciation","voucher_no":"AV-1")"},
    {"asset_maintenances", "maintenance_date", R"("asset_id":"fa-1","maintenance_no":"MT-000001")"},
    {"payroll_records", "paid_date",
     R"("employee_id":"e-1","calendar":"gregorian","payslip_type":"monthly","period_year":2024,"period_month":2,)"
     R"("period_start":"2024-02-01T00:00:00Z",)"
     R"("period_end":"2024-02-28T00:00:00Z","basic_salary":100,"earnings":0,"deductions":0,"status":"paid")"},
    {"salary_tax_payments", "paid_date",
     R"("calendar":"gregorian","period_year":2024,"period_month":1,"account_id":"a-1","amount":8,"base_amount":8)"},
    {"employee_advances", "advance_date", R"("advance_number":"ADV-1","employee_id":"e-1","amount":50)"},
    {"hr_loans", "loan_date",
     R"("loan_number":"L-1","employee_id":"e-1","amount":500,"loan_type":"other","repayment_method":"salary",)"
     R"("installment_count":2,"first_installment_date":"2024-03-01T12:00:00","last_installment_date":"2024-04-01T12:00:00")"},
    {"hr_loan_repayments", "repayment_date", R"("loan_id":"l-1","amount":50,"source":"manual")"},
};

// One arg() call fills the four places, so a percent sign inside a value is not taken for another
// place. For expenses the result starts {"id":"expenses-new","expense_date":"2023-05-05T12:00:00Z"
// and goes on with rest.
QJsonObject document(const DatedCase& c, const QString& id, const char* date)
{
    return jsonObject(QStringLiteral(R"({"id":"%1","%2":"%3",%4})")
                          .arg(id, QString::fromLatin1(c.dateKey), QString::fromLatin1(date), QString::fromLatin1(c.rest))
                          .toUtf8()
                          .constData());
}

class PulledClosedYearTest : public PulledApplyTest {
protected:
    void SetUp() override
    {
        // The base goes first because the insert needs its database. Taking 12 hours off noon
        // starts each year at midnight, and adding 11 ends it at 23:00 on 31 December; the noon
        // dates used in the tests fall inside.
        PulledApplyTest::SetUp();
        // FY 2023 is closed; 2024 is open.
        db().customStatement(
            QStringLiteral("INSERT INTO fiscal_years (id, tenant_id, name, start_date, end_date, is_closed) VALUES "
                           "('fy-23', ?, 'FY 2023', ?, ?, 1), ('fy-24', ?, 'FY 2024', ?, ?, 0)"),
            {kLocalTenant, at(2023, 1, 1) - 12 * 3600, at(2023, 12, 31) + 11 * 3600, kLocalTenant, at(2024, 1, 1) - 12 * 3600,
             at(2024, 12, 31) + 11 * 3600});
    }

    SqlValue storedDate(const DatedCase& c, const QString& id) { return value(QString::fromLatin1(c.table), id, dateColumn(c)); }

    // Looks the column up in pulledDatedTables(), so the tests read and move the very date that
    // list names. A table missing from it gives an empty name, which the main test stops on before
    // it builds any SQL with it.
    static QString dateColumn(const DatedCase& c)
    {
        for (const PulledDatedTable& dated : pulledDatedTables())
            if (dated.table == QLatin1String(c.table))
                return dated.dateColumn;
        return {};
    }
};

TEST_F(PulledClosedYearTest, EveryDatedDocumentOfAClosedYearStaysAsItIsAndTheRestOfThePageApplies)
{
    for (const DatedCase& c : kDatedCases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        ASSERT_FALSE(dateColumn(c).isEmpty()) << "not a dated table";
        // Two documents of the open year; the first is then moved into the closed year by the
        // local books, as a year's own documents are when it closes.
        {
            // Printed only when the two rows are missing, to show why a sample was not accepted.
            // The block ends this capture before the one for the page begins.
            LogCapture setUp;
            apply(QJsonArray{change(table, "create", document(c, table + "-old", "2024-02-01T12:00:00Z")),
                             change(table, "create", document(c, table + "-open", "2024-02-02T12:00:00Z"))});
            ASSERT_EQ(count(table, "id IN (?, ?)", {table + "-old", table + "-open"}), 2)
                << setUp.lines().join(u'\n').toStdString();
        }
        // Plain SQL is needed here, since a pulled update into 2023 is itself one of the changes
        // refused below.
        db().customStatement(QStringLiteral("UPDATE \"%1\" SET \"%2\" = ? WHERE id = ?").arg(table, dateColumn(c)),
                             {at(2023, 6, 1), table + "-old"});

        LogCapture log;
        struct Refused {
            const char* what;
            QJsonObject change;
        };
        // Both the incoming and the stored date have to count. The new document has only the
        // incoming one. The second is stored at 2023-06-01 and brings 2024-03-01, so the stored
        // date alone must stop it; the third is the reverse, stored at 2024-02-02 and bringing
        // 2023-03-01. The deletion carries just an id, so its date can come only from the stored
        // row.
        const Refused refused[] = {
            {"a new document dated in the closed year",
             change(table, "create", document(c, table + "-new", "2023-05-05T12:00:00Z"))},
            {"a closed-year document moved into the open year",
             change(table, "update", document(c, table + "-old", "2024-03-01T12:00:00Z"))},
            {"an open-year document moved into the closed year",
             change(table, "update", document(c, table + "-open", "2023-03-01T12:00:00Z"))},
            {"a closed-year document removed", change(table, "delete", QJsonObject{{"id", table + "-old"}})},
        };
        QJsonArray page;
        for (const Refused& r : refused)
            page.append(r.change);
        // Being last, this one goes in only if none of the four refusals before it stops the page.
        page.append(change(table, "create", document(c, table + "-ok", "2024-04-01T12:00:00Z")));

        EXPECT_EQ(SyncNotifier::applyChanges(db(), page, kLocalTenant, m_options), 4) << log.lines().join(u'\n').toStdString();
        // The -old row is named by both an update and a deletion, so the operation is needed to
        // tell their two messages apart.
        for (const Refused& r : refused)
            EXPECT_EQ(log.matching(QStringLiteral("SKIPPED bad change table=%1 uuid=%2 op=%3: the change falls in the closed "
                                                  "fiscal year FY 2023")
                                       .arg(table, r.change.value("recordUuid").toString(), r.change.value("op").toString()))
                          .size(),
                      1)
                << r.what;
        EXPECT_EQ(count(table, "id = ?", {table + "-new"}), 0);
        // Holds only if both changes to this row were refused: the update would leave 2024-03-01,
        // the deletion no row.
        EXPECT_EQ(storedDate(c, table + "-old"), SqlValue(at(2023, 6, 1)));
        EXPECT_EQ(storedDate(c, table + "-open"), SqlValue(at(2024, 2, 2)));
        EXPECT_EQ(storedDate(c, table + "-ok"), SqlValue(at(2024, 4, 1)));
    }
    // The journal's lines: the refused entries left none, and the book still balances.
    EXPECT_EQ(count("journal_lines", "journal_entry_id = 'journal_entries-new'"), 0);
    // The sample entry has two lines, so 2 means the refused update neither doubled nor dropped
    // them.
    EXPECT_EQ(count("journal_lines", "journal_entry_id = 'journal_entries-old'"), 2);
    // Sums the whole table, so a half-written entry shows: one lost line of a sample entry leaves
    // a difference of 5.
    EXPECT_NEAR(db().customSelect(QStringLiteral("SELECT sum(debit) - sum(credit) FROM journal_lines")).scalar().toReal(), 0.0,
                0.005);
}

// The deletion of a line brings no date, so the year must come from the parent row: the journal
// entry for journal_lines, the invoice for sales_invoice_items.
TEST_F(PulledClosedYearTest, ALineRemovedOnItsOwnIsDatedByItsDocument)
{
    apply(QJsonArray{
        change("journal_entries", "create", document(kDatedCases[0], "je-closed", "2024-02-01T12:00:00Z")),
        change("journal_entries", "create", document(kDatedCases[0], "je-open", "2024-02-01T12:00:00Z")),
        change("sales_invoices", "create", document(kDatedCases[5], "si-closed", "2024-02-01T12:00:00Z")),
    });
    db().customStatement(QStringLiteral("UPDATE journal_entries SET entry_date = ? WHERE id = 'je-closed'"), {at(2023, 6, 1)});
    db().customStatement(QStringLiteral("UPDATE sales_invoices SET invoice_date = ? WHERE id = 'si-closed'"), {at(2023, 6, 1)});
    // The sample payloads give their lines no ids, so one is read back from the database.
    const auto lineOf = [&](const char* table, const char* parentColumn, const char* parent) {
        return db()
            .customSelect(QStringLiteral("SELECT id FROM \"%1\" WHERE \"%2\" = ? LIMIT 1")
                              .arg(QString::fromLatin1(table), QString::fromLatin1(parentColumn)),
                          {QString::fromLatin1(parent)})
            .scalar()
            .toText();
    };
    struct Case {
        const char* table;
        QString lineId;
        bool refused;
    };
    // The ids are looked up here, before the first deletion runs. A line that does not exist has
    // no document to date it, and its deletion must not count as a failure.
    const Case cases[] = {
        {"journal_lines", lineOf("journal_lines", "journal_entry_id", "je-closed"), true},
        {"sales_invoice_items", lineOf("sales_invoice_items", "invoice_id", "si-closed"), true},
        {"journal_lines", lineOf("journal_lines", "journal_entry_id", "je-open"), false},
        {"journal_lines", QStringLiteral("no-such-line"), false},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.lineId.toStdString());
        ASSERT_FALSE(c.lineId.isEmpty());
        // The capture is shared by the cases; without this the second would also find the first
        // one's message and count 2.
        log.lines().clear();
        EXPECT_EQ(SyncNotifier::applyChanges(
                      db(), QJsonArray{QJsonObject{{"table", c.table}, {"op", "delete"}, {"recordUuid", c.lineId}}}, kLocalTenant,
                      m_options),
                  c.refused ? 1 : 0);
        EXPECT_EQ(log.matching(QStringLiteral("closed fiscal year FY 2023")).size(), c.refused ? 1 : 0);
    }
}

TEST_F(PulledClosedYearTest, EveryPulledTableWithABusinessDateIsDatedOrSaidWhyNot)
{
    // Dates that place nothing in the books, the stock or the pay: a closed year does not hold them.
    const QSet<QString> undated{
        QStringLiteral("products"),       // an expiry
        QStringLiteral("fiscal_years"),   // the years themselves
        QStringLiteral("inventory_lots"), // received and expiry moments of stock the movements date
        QStringLiteral("employees"),      // birth, joining, leaving
        QStringLiteral("attendance_records"), QStringLiteral("leave_requests"),
        QStringLiteral("overtime_entries"), // counted in the payroll record that pays it
        QStringLiteral("fixed_assets"),     // the register; its vouchers and entries are dated
        QStringLiteral("estimates"), // a quotation posts nothing
        QStringLiteral("reminders"),          QStringLiteral("audit_logs"),
        QStringLiteral("login_activities"),   QStringLiteral("users"),
    };
    QSet<QString> dated;
    for (const PulledDatedTable& table : pulledDatedTables())
        dated.insert(table.table);
    QSet<QString> tested;
    for (const DatedCase& c : kDatedCases)
        tested.insert(QString::fromLatin1(c.table));
    // Works both ways: a dated table without a sample fails, and so does a sample for a table that
    // is not dated.
    EXPECT_EQ(tested, dated) << "every dated table has its case above";

    for (const PulledTableCase& c : pulledDispatchTable()) {
        bool hasDate = false;
        // Creation and change stamps are no business dates, so a table with only those ends with
        // hasDate false.
        for (const ColumnInfo& column : registryTable(c.table).columns)
            hasDate = hasDate
                || (column.type == LogicalType::DateTime && column.sqlName != QLatin1String("created_at")
                    && column.sqlName != QLatin1String("updated_at"));
        // On two booleans != means exactly one is true, so a table with a date must be in one set
        // and not in both. A table without one must be in neither, so an entry left behind after
        // its date column is gone fails too.
        if (hasDate)
            EXPECT_TRUE(dated.contains(c.table) != undated.contains(c.table)) << c.table.toStdString();
        else
            EXPECT_FALSE(dated.contains(c.table) || undated.contains(c.table)) << c.table.toStdString();
    }
}

} // namespace

} // namespace pulled_closed_year_test
