/*
 * Generates small businesses from fixed options, opens the files they leave and checks them with
 * SQL. The tests start from smallBusiness, change the fields they care about, call
 * generateBusiness and then openGeneratedBusiness, and read the tables through rowsOf, scalarOf
 * and documentsOf. They cover whether the books agree with one another, whether a seed repeats its
 * documents, when an existing file is reused or refused, and how the password guards the file. The
 * last test goes another way: it runs the generator as a separate process and judges it by exit
 * code, output and the file it writes.
 */
#include "business_generator.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/trade/invoice_numbers.h"
#include "domain/users/password_hashing.h"
#include "support/temp_folder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Shared by the options and the calls that open the files, so the two must stay equal. It is also
// searched for in the file's bytes and in the program's output, so it has to be text that would
// not turn up there by chance.
const QString password = QStringLiteral("Kh0st-bench-secret");

// A few hundred documents: enough for every kind of document to appear.
GeneratorOptions smallBusiness(const QString& path, quint64 seed = 7)
{
    // Returned by value, so a test can change its copy without touching another's. Fields not set
    // here, such as encrypted and attendanceDays, keep the defaults of GeneratorOptions.
    GeneratorOptions options;
    options.invoices = 300;
    options.products = 24;
    options.parties = 12;
    options.seed = seed;
    options.path = path;
    options.password = password;
    options.documentsPerTransaction = 50;
    return options;
}

// An unreadable file gives an empty array. Two unreadable files would therefore compare equal,
// which is why the reuse test first asserts that its reference hash is not empty.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Turns each row into one string so that whole result sets can be compared with == and printed on
// failure. The order is the query's, so a query whose rows are compared needs an ORDER BY.
std::vector<std::string> rowsOf(AppDatabase& db, const QString& sql)
{
    std::vector<std::string> rows;
    for (const auto& row : db.customSelect(sql).rows) {
        std::string text;
        for (const SqlValue& value : row) {
            // Reals are rounded to six decimals so that floating point residue does not count as a
            // difference. Adding 0.0 removes a negative zero: -0.0000001 rounds to -0.0, which
            // would print as -0.000000 and differ from 0.000000.
            if (value.type() == SqlValue::Type::Real)
                text += QString::number(std::round(value.toReal() * 1e6) / 1e6 + 0.0, 'f', 6).toStdString();
            else
                text += value.toText().toStdString();
            // The separator keeps neighbouring columns apart: 1 and 23 give 1|23|, while 12 and 3
            // give 12|3|. Without it both would read 123.
            text += "|";
        }
        rows.push_back(text);
    }
    return rows;
}

// The documents, lines and amounts of a business without record ids and clock times, in the
// order they were written. Documents are named by what they point at (products, parties,
// warehouses: ids the generator chooses) and their printable numbers.
std::vector<std::string> documentsOf(AppDatabase& db)
{
    // The sections are appended in a fixed order and compared by position, so two businesses match
    // only if each section has the same rows in the same order.
    std::vector<std::string> all;
    // Each query starts with a literal naming its kind of row. It keeps rows of different tables
    // from looking alike and tells which table a reported difference comes from.
    const auto add = [&](const char* sql) {
        for (std::string& row : rowsOf(db, QString::fromLatin1(sql)))
            all.push_back(std::move(row));
    };
    add("SELECT 'sale', invoice_number, customer_id, invoice_date, payment_method, bank_account_id, total, amount_paid, "
        "tax_amount, discount_amount, payment_status FROM sales_invoices ORDER BY rowid");
    add("SELECT 'sale line', product_id, quantity, unit_price, tax_amount, discount_rate FROM sales_invoice_items ORDER BY "
        "rowid");
    add("SELECT 'purchase', supplier_id, invoice_date, total, amount_paid, payment_method, transit_status FROM purchase_invoices "
        "ORDER BY rowid");
    add("SELECT 'purchase line', product_id, quantity, unit_price, received_qty FROM purchase_invoice_items ORDER BY rowid");
    add("SELECT 'sale return', customer_id, returned_total, exchange_total, net_amount, payment_method, status FROM "
        "sales_returns ORDER BY rowid");
    add("SELECT 'purchase return', supplier_id, returned_total, net_amount, payment_method, status FROM purchase_returns ORDER "
        "BY rowid");
    add("SELECT 'expense', expense_type_id, amount, payment_method FROM expenses ORDER BY rowid");
    add("SELECT 'service invoice', invoice_number, customer_id, invoice_date, payment_method, total, amount_paid, payment_status "
        "FROM service_invoices ORDER BY rowid");
    add("SELECT 'movement', product_id, warehouse_id, qty_delta, unit_cost, movement_type, batch_number FROM stock_movements "
        "ORDER BY rowid");
    // Lines are named by account code and by the type and date of their entry, not by ids.
    // Ordering by the entry's rowid and then the line's keeps the lines of an entry together in
    // the order written.
    add("SELECT 'entry', e.reference_type, e.entry_date, a.account_code, l.debit, l.credit FROM journal_lines l JOIN "
        "journal_entries e ON e.id = l.journal_entry_id JOIN coa_accounts a ON a.id = l.coa_account_id ORDER BY e.rowid, "
        "l.rowid");
    // The system cash account has an id of its own in each file: parties go by type and name.
    add("SELECT 'ledger', COALESCE(a.type || ':' || a.name, e.entity_id), e.currency_id IS NOT NULL, e.amount, e.direction, "
        "e.base_amount FROM currency_ledger_entries e LEFT JOIN accounts a ON a.id = e.entity_id ORDER BY e.rowid");
    // Sorted by type and name, unlike the sections that follow the rowid, so the order in which
    // accounts were created does not matter here.
    add("SELECT 'party', type, name, balance FROM accounts ORDER BY type, name");
    add("SELECT 'employee', name, national_id, payslip_type, salary, tax_type, tax_value, status FROM employees ORDER BY rowid");
    add("SELECT 'leave', e.name, t.name, r.from_date, r.to_date, r.days, r.status FROM leave_requests r JOIN employees e ON "
        "e.id = r.employee_id JOIN leave_types t ON t.id = r.leave_type_id ORDER BY r.rowid");
    add("SELECT 'overtime', e.name, o.date, o.mode, o.hours, o.rate, o.amount FROM overtime_entries o JOIN employees e ON "
        "e.id = o.employee_id ORDER BY o.rowid");
    // Invoice numbers carry the clock in their suffix.
    for (std::string& row : all)
        if (row.rfind("sale|", 0) == 0) {
            // The test on the prefix includes the separator, so rows of kind 'sale line' and 'sale
            // return' are left alone. Part 0 is the kind and part 1 the invoice number. The
            // closing separator yields an empty last part, so joining puts it back and the row
            // keeps its shape.
            QStringList parts = QString::fromStdString(row).split(QLatin1Char('|'));
            parts[1] = printableInvoiceNumber(parts[1]);
            row = parts.join(QLatin1Char('|')).toStdString();
        }
    return all;
}

// Counts come back as double as well, so they can be compared directly with sums and with products
// such as active * 8.
double scalarOf(AppDatabase& db, const QString& sql)
{
    return db.customSelect(sql).scalar().toReal();
}

class BusinessGeneratorTest : public TempFolderTest {};

// The first half asks whether the kinds of document listed occur at all, since the later sums
// would say little about a kind that is missing. The second half compares tables that describe the
// same facts: journal against lots, stock against movements and lots, balances against ledger
// entries.
TEST_F(BusinessGeneratorTest, AGeneratedBusinessKeepsItsBooksInStep)
{
    const GeneratorOptions options = smallBusiness(path(QStringLiteral("small.db")));
    const GeneratorReport report = generateBusiness(options);
    EXPECT_FALSE(report.reused);
    EXPECT_EQ(report.refused, 0) << "the generator asked a service for something it refuses";
    // The sales asked for are only part of the documents, so the total has to exceed them.
    EXPECT_GT(report.documents, options.invoices);
    // The last argument says whether the file is encrypted; the plain file further down is opened
    // with an empty password and false.
    OpenedBusiness business = openGeneratedBusiness(options.path, password, true);
    AppDatabase& db = *business.db;

    // Every kind of document is there.
    const struct {
        // The name is used in the failure message, and the query must yield one number above zero.
        // Where one occurrence is not enough, the query subtracts: postings in two years give 2 -
        // 1 = 1 and pass, in one year 0 and fail; payslip types need three distinct values to get
        // above 0 after taking off 2.
        const char* what;
        const char* sql;
    } kinds[] = {
        {"cash sales", "SELECT COUNT(*) FROM sales_invoices WHERE payment_method = 'cash' AND payment_status = 'paid'"},
        {"partly paid sales", "SELECT COUNT(*) FROM sales_invoices WHERE payment_status = 'partial'"},
        {"credit sales", "SELECT COUNT(*) FROM sales_invoices WHERE payment_method = 'credit'"},
        {"bank sales", "SELECT COUNT(*) FROM sales_invoices WHERE payment_method = 'bank'"},
        {"foreign currency sales",
         "SELECT COUNT(*) FROM sales_invoices s JOIN currencies c ON c.id = s.currency_id WHERE c.code = 'USD'"},
        {"taxed sales", "SELECT COUNT(*) FROM sales_invoices WHERE tax_amount > 0"},
        {"discounted sales", "SELECT COUNT(*) FROM sales_invoices WHERE discount_amount > 0"},
        {"additional services", "SELECT COUNT(*) FROM sale_additional_services"},
        {"cancelled sales", "SELECT COUNT(*) FROM sales_invoices WHERE payment_status = 'cancelled'"},
        {"sales in a second unit", "SELECT COUNT(*) FROM sales_invoice_items WHERE unit_id IS NOT NULL"},
        {"IMEIs sold", "SELECT COUNT(*) FROM product_imeis WHERE status = 'sold'"},
        {"returns", "SELECT COUNT(*) FROM sales_returns"},
        {"exchanges", "SELECT COUNT(*) FROM sales_return_items WHERE item_type = 'exchange'"},
        {"purchases received", "SELECT COUNT(*) FROM purchase_invoices WHERE transit_status = 'received'"},
        {"goods received from transit", "SELECT COUNT(*) FROM transits"},
        {"purchase returns", "SELECT COUNT(*) FROM purchase_returns"},
        {"batches with expiry", "SELECT COUNT(*) FROM inventory_lots WHERE batch_number IS NOT NULL AND expiry_date IS NOT NULL"},
        {"stock adjustments", "SELECT COUNT(*) FROM stock_adjustments"},
        {"receipts and payments",
         "SELECT COUNT(*) FROM currency_ledger_entries WHERE reference_type IN ('customer_payment', 'vendor_payment')"},
        {"expenses", "SELECT COUNT(*) FROM expenses"},
        {"services", "SELECT COUNT(*) FROM services"},
        {"service invoices on credit", "SELECT COUNT(*) FROM service_invoices WHERE payment_method = 'credit'"},
        {"service invoices paid by bank", "SELECT COUNT(*) FROM service_invoices WHERE payment_method = 'bank'"},
        {"manual production runs", "SELECT COUNT(*) FROM production_entries"},
        {"production damage documents", "SELECT COUNT(*) FROM stock_adjustments WHERE id LIKE 'adj_prod_production_%'"},
        {"postings in both years", "SELECT COUNT(DISTINCT strftime('%Y', entry_date, 'unixepoch')) - 1 FROM journal_entries"},
        {"employees of every payslip type", "SELECT COUNT(DISTINCT payslip_type) - 2 FROM employees WHERE is_deleted = 0"},
        {"inactive employees", "SELECT COUNT(*) FROM employees WHERE status = 'inactive'"},
        {"unpaid leave types", "SELECT COUNT(*) FROM leave_types WHERE is_paid = 0"},
        {"approved leave", "SELECT COUNT(*) FROM leave_requests WHERE status = 'approved'"},
        {"pending leave", "SELECT COUNT(*) FROM leave_requests WHERE status = 'pending'"},
        {"hourly overtime", "SELECT COUNT(*) FROM overtime_entries WHERE mode = 'hourly' AND amount > 0"},
        {"fixed overtime", "SELECT COUNT(*) FROM overtime_entries WHERE mode = 'fixed' AND hours = 0"},
        {"staff rows queued for other devices",
         "SELECT COUNT(*) FROM sync_records WHERE entity_table IN ('employees', 'leave_types', 'leave_requests', "
         "'overtime_entries')"},
    };
    // EXPECT rather than ASSERT, so a single run names each kind that is missing.
    for (const auto& kind : kinds)
        EXPECT_GT(scalarOf(db, QString::fromLatin1(kind.sql)), 0) << "no " << kind.what;

    // Groups the lines by entry and counts the entries whose sides differ by more than half a
    // cent. A difference of one cent is caught, while the tiny residue of adding doubles is not.
    EXPECT_EQ(scalarOf(db,
                       QStringLiteral("SELECT COUNT(*) FROM (SELECT journal_entry_id FROM journal_lines GROUP BY "
                                      "journal_entry_id HAVING ABS(TOTAL(debit) - TOTAL(credit)) > 0.005)")),
              0)
        << "an entry does not balance";
    // Debits less credits over all lines on 1300, which is the balance the journal gives for
    // stock. It is compared below with what the lots say the remaining goods cost.
    const double inventory = scalarOf(db,
                                      QStringLiteral("SELECT TOTAL(l.debit - l.credit) FROM journal_lines l JOIN coa_accounts a "
                                                     "ON a.id = l.coa_account_id WHERE a.account_code = '1300'"));
    const double lots = scalarOf(db, QStringLiteral("SELECT TOTAL(qty_remaining * unit_cost) FROM inventory_lots"));
    // Keeps the comparison below from passing just because both sides are zero.
    EXPECT_GT(lots, 0);
    // The journal holds cents and the lots do not: each line on 1300 may stand up to half a cent
    // from the cost it carries.
    const double linesOnInventory = scalarOf(db,
                                             QStringLiteral("SELECT COUNT(*) FROM journal_lines l JOIN coa_accounts a ON "
                                                            "a.id = l.coa_account_id WHERE a.account_code = '1300'"));
    // The tolerance grows with the number of lines, as each may add its own rounding: with 200
    // lines on 1300 it is 0.01 + 0.005 * 200 = 1.01.
    EXPECT_NEAR(inventory, lots, 0.01 + 0.005 * linesOnInventory) << "1300 is not the value of the lots";

    // Pairs of product and warehouse with nothing left are dropped here and in the two queries
    // below, so a row holding zero on one side and no row on the other still agree. The same sort
    // order in all three is needed because the lists are compared by position.
    const auto stockRows = rowsOf(db,
                                  QStringLiteral("SELECT product_id, warehouse_id, quantity FROM product_warehouse_stock "
                                                 "WHERE ABS(quantity) > 1e-9 ORDER BY 1, 2"));
    // TOTAL yields a real in SQLite, which rowsOf prints with six decimals. The stored quantity
    // must therefore come back as a real too: an integer 5 would print as 5 and not match
    // 5.000000.
    const auto moved
        = rowsOf(db,
                 QStringLiteral("SELECT product_id, warehouse_id, TOTAL(qty_delta) FROM stock_movements GROUP BY 1, 2 "
                                "HAVING ABS(TOTAL(qty_delta)) > 1e-9 ORDER BY 1, 2"));
    // Three empty lists would also be equal, so there must be some stock to compare.
    EXPECT_FALSE(stockRows.empty());
    EXPECT_EQ(stockRows, moved) << "stock per warehouse is not the sum of its movements";
    // Compared with the same stock rows, so stock, movements and lots are tied together by two
    // comparisons.
    EXPECT_EQ(rowsOf(db,
                     QStringLiteral("SELECT product_id, warehouse_id, TOTAL(qty_remaining) FROM inventory_lots GROUP BY 1, 2 "
                                    "HAVING ABS(TOTAL(qty_remaining)) > 1e-9 ORDER BY 1, 2")),
              stockRows)
        << "the open lots do not hold the stock";

    // The entries of a party are packed into one text such as direction:amount;direction:amount.
    // The sign of an entry depends on the type of the party as well as the direction, so the sum
    // is made below with signedLedgerDelta instead of in SQL.
    const SqlResult parties = db.customSelect(
        QStringLiteral("SELECT a.id, a.type, a.balance, (SELECT group_concat(direction || ':' || base_amount, ';') FROM "
                       "currency_ledger_entries e WHERE e.entity_id = a.id) FROM accounts a"));
    int withLedger = 0;
    for (const auto& row : parties.rows) {
        // A party without entries has NULL in the last column, which splits into no parts. Its sum
        // stays 0, so its balance has to be 0 too.
        double sum = 0.0;
        for (const QString& part : row[3].toText().split(QLatin1Char(';'), Qt::SkipEmptyParts))
            sum += signedLedgerDelta(row[1].toText(), part.section(QLatin1Char(':'), 0, 0),
                                     part.section(QLatin1Char(':'), 1).toDouble());
        // Counts the parties that really had entries, so that the check after the loop can tell a
        // tested ledger from a set of empty ones.
        withLedger += row[3].isNull() ? 0 : 1;
        EXPECT_NEAR(row[2].toReal(), sum, 1e-6) << "balance of " << row[0].toText().toStdString() << " is not its ledger";
    }
    EXPECT_GT(withLedger, 10);
}

// The checks work together: the rows belong to active employees, no employee has a day twice, and
// there are eight different days. A total of active * 8 then leaves no room for a gap in anyone's
// days.
TEST_F(BusinessGeneratorTest, AttendanceDaysGiveEachActiveEmployeeOneRowAWorkingDay)
{
    GeneratorOptions options = smallBusiness(path(QStringLiteral("attendance.db")));
    options.invoices = 40;
    options.attendanceDays = 8; // 1–10 January 2025 less the two Fridays
    EXPECT_NE(generatorFingerprint(options), generatorFingerprint(smallBusiness(path(QStringLiteral("attendance.db")))));
    const GeneratorReport report = generateBusiness(options);
    EXPECT_EQ(report.refused, 0);
    OpenedBusiness business = openGeneratedBusiness(options.path, password, true);
    AppDatabase& db = *business.db;
    // Read from the generated file, so the expected totals follow however many employees the
    // generator makes.
    const double active = scalarOf(db, QStringLiteral("SELECT COUNT(*) FROM employees WHERE status = 'active' AND is_deleted = 0"));
    // With no active employees the totals below would be 0 on both sides and prove nothing.
    ASSERT_GT(active, 0);
    // With 10 active employees, for instance, this asks for exactly 80 rows.
    EXPECT_EQ(scalarOf(db, QStringLiteral("SELECT COUNT(*) FROM attendance_records")), active * 8);
    EXPECT_EQ(scalarOf(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT employee_id, date FROM attendance_records GROUP BY 1, 2 "
                                          "HAVING COUNT(*) > 1)")),
              0)
        << "one row per employee and day";
    EXPECT_EQ(scalarOf(db, QStringLiteral("SELECT COUNT(DISTINCT date) FROM attendance_records")), 8);
    // A row must carry the shift of its own employee, and inactive employees must have no rows.
    EXPECT_EQ(scalarOf(db, QStringLiteral("SELECT COUNT(*) FROM attendance_records a JOIN employees e ON e.id = a.employee_id "
                                          "WHERE e.shift_id <> a.shift_id OR e.status <> 'active'")),
              0);
    // A day of absence or leave has no clock times, neither in nor out.
    EXPECT_EQ(scalarOf(db, QStringLiteral("SELECT COUNT(*) FROM attendance_records WHERE status IN ('absent', 'leave') AND "
                                          "(check_in_minutes IS NOT NULL OR check_out_minutes IS NOT NULL)")),
              0);
    // The queue for other devices has to hold as many attendance rows as the table itself.
    EXPECT_EQ(scalarOf(db, QStringLiteral("SELECT COUNT(*) FROM sync_records WHERE entity_table = 'attendance_records'")), active * 8);
}

// The first two businesses differ only in their path, the third also in its seed, 8 instead of 7.
// The files are compared through documentsOf rather than by hash, because ids and clock times
// differ between runs.
TEST_F(BusinessGeneratorTest, TheSameSeedGivesTheSameDocumentsAndAnotherSeedOthers)
{
    const GeneratorOptions first = smallBusiness(path(QStringLiteral("a.db")));
    const GeneratorOptions again = smallBusiness(path(QStringLiteral("b.db")));
    const GeneratorOptions other = smallBusiness(path(QStringLiteral("c.db")), 8);
    generateBusiness(first);
    generateBusiness(again);
    generateBusiness(other);
    OpenedBusiness a = openGeneratedBusiness(first.path, password, true);
    OpenedBusiness b = openGeneratedBusiness(again.path, password, true);
    OpenedBusiness c = openGeneratedBusiness(other.path, password, true);
    const std::vector<std::string> documents = documentsOf(*a.db);
    // Guards against two short or empty lists that agree trivially.
    EXPECT_GT(documents.size(), 1000u);
    const std::vector<std::string> same = documentsOf(*b.db);
    EXPECT_EQ(documents.size(), same.size());
    // The form with four iterators stops at the end of the shorter list, so both iterators must
    // have reached their ends for the lists to be equal. On failure the message shows just the
    // first pair that differs, not two lists of over a thousand rows.
    const auto differ = std::mismatch(documents.begin(), documents.end(), same.begin(), same.end());
    EXPECT_TRUE(differ.first == documents.end() && differ.second == same.end())
        << "first difference: " << (differ.first == documents.end() ? std::string("(end)") : *differ.first) << " against "
        << (differ.second == same.end() ? std::string("(end)") : *differ.second);
    EXPECT_NE(documents, documentsOf(*c.db));
}

// A refusal has to be an exception that leaves the existing bytes as they were, so each attempt is
// followed by a new hash of the file.
TEST_F(BusinessGeneratorTest, AFileIsReusedOnlyWhenTheSameOptionsMadeItAndAnyOtherIsLeftAlone)
{
    GeneratorOptions options = smallBusiness(path(QStringLiteral("kept.db")));
    options.invoices = 20;
    generateBusiness(options);
    const QByteArray made = fileHash(options.path);
    ASSERT_FALSE(made.isEmpty());

    // Nothing changed in the options, so this call must recognise the file and report it as reused
    // without writing to it.
    const GeneratorReport second = generateBusiness(options);
    EXPECT_TRUE(second.reused);
    EXPECT_EQ(fileHash(options.path), made) << "a reused file was written";

    struct Case {
        const char* name;
        // Applied to a fresh copy of the options, so each case differs from the kept file in one
        // field and the path stays the same.
        std::function<void(GeneratorOptions&)> change;
    };
    const Case cases[] = {
        {"another seed", [](GeneratorOptions& o) { o.seed = 99; }},
        {"more invoices", [](GeneratorOptions& o) { o.invoices = 21; }},
        {"another password", [](GeneratorOptions& o) { o.password = QStringLiteral("other"); }},
        {"a plain file wanted", [](GeneratorOptions& o) { o.encrypted = false; }},
    };
    for (const Case& c : cases) {
        GeneratorOptions changed = options;
        c.change(changed);
        EXPECT_THROW(generateBusiness(changed), std::runtime_error) << c.name;
        EXPECT_EQ(fileHash(options.path), made) << c.name << ": the file was touched";
    }

    // A file that is no business at all, and a working file of unknown origin.
    const QString foreign = path(QStringLiteral("notes.db"));
    {
        // The braces around this end the life of the QFile, which flushes and closes it before the
        // generator, the hash and the rename touch the file.
        QFile file(foreign);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ledger notes, not a business");
    }
    GeneratorOptions onForeign = options;
    onForeign.path = foreign;
    EXPECT_THROW(generateBusiness(onForeign), std::runtime_error);
    // The expected hash is computed from the text itself, so this literal must stay equal to the
    // one written above.
    EXPECT_EQ(fileHash(foreign), QCryptographicHash::hash("ledger notes, not a business", QCryptographicHash::Sha256));
    GeneratorOptions besideForeign = options;
    besideForeign.path = path(QStringLiteral("notes"));
    // The requested path is now free, but its name with .part added is taken by the foreign text.
    // The rename is asserted, because without it the next call would find nothing in its way.
    ASSERT_TRUE(QFile::rename(foreign, path(QStringLiteral("notes.part"))));
    EXPECT_THROW(generateBusiness(besideForeign), std::runtime_error);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("notes.part"))));
    // The refusal must come before anything appears at the requested path.
    EXPECT_FALSE(QFile::exists(besideForeign.path));
}

TEST_F(BusinessGeneratorTest, TheFileOpensWithTheKeyOfThePasswordAndAPlainOneWithout)
{
    GeneratorOptions options = smallBusiness(path(QStringLiteral("keyed.db")));
    options.invoices = 10;
    generateBusiness(options);
    QFile file(options.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A plain SQLite database begins with this text, so its absence shows that even the header is
    // encrypted.
    EXPECT_FALSE(bytes.startsWith("SQLite format 3")) << "the file is not encrypted";
    EXPECT_FALSE(bytes.contains(password.toUtf8()));
    // Released before the database opens the same file.
    file.close();
    EXPECT_THROW(openGeneratedBusiness(options.path, QStringLiteral("wrong"), true), std::exception);
    const OpenedBusiness opened = openGeneratedBusiness(options.path, password, true);
    EXPECT_GT(opened.db->salesInvoices().count(), 0);
    // The administrator can sign in: by the generator's address and the file's password.
    const std::vector<User> users = opened.db->users().select();
    // The email is optional, so the address is wrapped in an optional too: a user without an email
    // then compares as different and nothing empty is dereferenced.
    const auto admin = std::find_if(users.begin(), users.end(), [](const User& user) {
        return user.email == std::optional<QString>(generatedAdminEmail);
    });
    // ASSERT, because the iterator is dereferenced right after; the same holds for the password
    // hash below.
    ASSERT_NE(admin, users.end()) << "no user has the generated address";
    EXPECT_EQ(admin->role, QStringLiteral("admin"));
    ASSERT_TRUE(admin->passwordHash);
    EXPECT_TRUE(verifyPassword(password, *admin->passwordHash));

    GeneratorOptions plain = options;
    // A path of its own is needed, as the options no longer match the encrypted file and the
    // generator would refuse to replace it.
    plain.path = path(QStringLiteral("plain.db"));
    plain.encrypted = false;
    plain.password.clear();
    generateBusiness(plain);
    QFile plainFile(plain.path);
    ASSERT_TRUE(plainFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(plainFile.read(16).startsWith("SQLite format 3"));
    // The opened business is a temporary that lives until the end of the full expression, long
    // enough for the count.
    EXPECT_GT(openGeneratedBusiness(plain.path, {}, false).db->salesInvoices().count(), 0);
}

// The exit codes tell the outcomes apart: 2 without a password, 0 when the file was generated or
// reused, 1 when an existing file is refused.
TEST_F(BusinessGeneratorTest, TheProgramTakesThePasswordFromItsEnvironmentAndNeverPrintsIt)
{
    const QString out = path(QStringLiteral("program.db"));
    const QStringList args
        = {QStringLiteral("--invoices"), QStringLiteral("5"), QStringLiteral("--products"), QStringLiteral("8"),
           QStringLiteral("--parties"),  QStringLiteral("3"), QStringLiteral("--out"),      out};
    // Runs the program once with the same arguments and returns its exit code with all it printed.
    // The check for the password sits in here, so it also covers the run that is refused.
    const auto run = [&](const QString& secret) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The variable may be set where the tests run. Removing it first makes an empty secret
        // mean that the program gets no variable at all.
        environment.remove(QStringLiteral("KESTROVAN_BENCH_PASSWORD"));
        if (!secret.isEmpty())
            environment.insert(QStringLiteral("KESTROVAN_BENCH_PASSWORD"), secret);
        program.setProcessEnvironment(environment);
        // QStringLiteral needs a literal, so the macro has to expand to a quoted path.
        program.start(QStringLiteral(KESTROVAN_GENERATOR_PROGRAM), args);
        EXPECT_TRUE(program.waitForFinished(120000));
        const QByteArray printed = program.readAllStandardOutput() + program.readAllStandardError();
        if (!secret.isEmpty()) {
            EXPECT_FALSE(printed.contains(secret.toUtf8())) << printed.toStdString();
        }
        return std::make_pair(program.exitCode(), printed);
    };
    EXPECT_EQ(run({}).first, 2) << "ran without a password";
    // The failed run must leave no file, or the next one would not be starting afresh.
    EXPECT_FALSE(QFile::exists(out));
    const auto [code, printed] = run(password);
    EXPECT_EQ(code, 0) << printed.toStdString();
    EXPECT_TRUE(printed.contains("generated")) << printed.toStdString();
    const auto [again, reprinted] = run(password);
    EXPECT_EQ(again, 0);
    EXPECT_TRUE(reprinted.contains("reused")) << reprinted.toStdString();
    EXPECT_EQ(run(QStringLiteral("another secret")).first, 1) << "wrote over a file it cannot prove its own";
}

} // namespace
