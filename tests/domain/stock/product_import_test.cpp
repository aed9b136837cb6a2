/*
 * Runs the product import over CSV files written to disk and checks the products, stock, journal
 * and sync rows it leaves, with its tally and error report. A run is prepared once and then driven
 * chunk by chunk until it has no more to do, a cancel flag stops it or an exception leaves it. The
 * fixture's import helper does that loop and keeps the run, so a test can read its counts and
 * report afterwards, even after a throw. Tests about cancelling, stopping and chunk size drive the
 * run themselves. Row numbers count the header as row 1.
 */
#include "base/csv_writer.h"
#include "domain/stock/product_import.h"
#include "domain/stock/stock_fixture.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Prices and the opening quantity are stated per Unit 1, so a row whose smallest unit is 144 to
// the carton has its prices divided by 144 and its quantity multiplied by 144 before they reach
// the product. kSample must keep the same seventeen columns in the same order.
const QString kHeader = QStringLiteral(
    "Name,Generic Name,Barcode,SKU,Category,Brand,Manufacturer,Unit 1 (largest),Unit 2,Unit 2 per Unit 1,Unit 3,"
    "Unit 3 per Unit 1,Buy Price (per Unit 1),Sell Price (per Unit 1),Opening Quantity (per Unit 1),Low Stock Threshold,"
    "Product Type");
const QString kSample
    = QStringLiteral("Sample Product,د بېلګې محصول,1234567890123,SKU-001,General,Nike,Vietnam Factory,Carton,Dozen,"
                     "12,Piece,144,10.00,15.00,100,5,Finished Goods");

class ProductImport : public StockTest {
protected:
    QString errorFolder() const { return path(QStringLiteral("tmp")); }
    // The folder has to exist before a row is refused: the rollback test below hands over a
    // missing one, and the first refusal then throws instead of being counted.
    void SetUp() override
    {
        StockTest::SetUp();
        QDir().mkpath(errorFolder());
    }

    // Replaced by each import call, so errorLines speaks of the latest run.
    std::unique_ptr<ProductImportRun> run;
    // A new fixture object is built for each test, so the flag starts false. Nothing clears it
    // within a test, and a run driven after a cancel would stop at once.
    std::atomic<bool> cancel{false};

    // Writes the bytes, runs the import to its end (or its failure) and answers the counts.
    ImportTally import(const QByteArray& bytes, const QString& folder = {})
    {
        const QString file = path(QStringLiteral("import.csv"));
        QFile out(file);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(bytes);
        // Closing flushes the buffered bytes, so the run that opens the same path sees the whole
        // file.
        out.close();
        run = std::make_unique<ProductImportRun>(file, tenant, ImportMessages{}, folder.isEmpty() ? errorFolder() : folder,
                                                 clock);
        // Seven-byte reads make letters of several bytes, quoted fields and line ends fall across
        // two reads, so the tests using this helper also exercise the joining of split input.
        run->setChunkBytes(7);
        // When prepare answers false no chunk is processed and the tally is returned as it stands.
        // The flag is tested besides the return value because processChunk still answers true for
        // the chunk in which a cancel arrives.
        if (run->prepare(db()))
            while (run->processChunk(db(), ProductImportRun::kChunkRows, cancel) && !cancel.load()) {
            }
        return run->tally();
    }
    // Text goes through CsvWriter to gain a UTF-8 byte order mark. Tests that need broken bytes,
    // other line ends or no mark use the QByteArray overload.
    ImportTally import(const QString& text) { return import(CsvWriter::bytes(text, CsvWriter::Bom::utf8)); }

    // The final line break is removed first, otherwise the split would add an empty last line and
    // the size checks would be one too high. A run without a report gives an empty list, since its
    // file cannot be opened.
    QStringList errorLines()
    {
        QFile file(run->errorFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(file.readAll());
        if (text.endsWith(u'\n'))
            text.chop(1);
        return text.split(u'\n');
    }
    // The table and condition are pasted into the SQL as they are, while values go through args.
    // The default condition "1" is true for every row.
    qint64 count(const QString& table, const QString& where = QStringLiteral("1"), const SqlArgs& args = {})
    {
        return db()
            .customSelect(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE ") + where, args)
            .scalar()
            .toInt();
    }
    // A missing or doubled name fails the test without ending it. The empty Product returned for
    // no rows keeps front() from being called on an empty result.
    Product productNamed(const QString& name)
    {
        const auto rows = db().products().select(Query{.where = QStringLiteral("name_en = ?"), .args = {name}});
        EXPECT_EQ(rows.size(), 1u) << name.toStdString();
        return rows.empty() ? Product{} : rows.front();
    }
};

// One carton is 144 pieces, so 100 cartons become 14400 pieces and a price of 10.00 becomes 10/144
// per piece. The stock value stays 14400 × 10/144 = 1000, which is debited to account 1300 and
// credited to 3900.
TEST_F(ProductImport, TheTemplateRowBecomesPiecesWithItsOpeningStockAndJournalEntry)
{
    addWarehouse(QStringLiteral("w-other"));
    // The second argument makes this the default warehouse. It is added after w-other, so stock
    // landing here shows that the default mark decides and not the order of creation.
    addWarehouse(QStringLiteral("w-main"), true);
    const ImportTally tally = import(kHeader + u'\n' + kSample);
    EXPECT_EQ(tally.successCount, 1);
    EXPECT_EQ(tally.failCount, 0);
    EXPECT_TRUE(tally.finished);

    const Product p = productNamed(QStringLiteral("Sample Product"));
    EXPECT_EQ(p.nameAr, QStringLiteral("د بېلګې محصول"));
    EXPECT_DOUBLE_EQ(p.purchasePrice, 10.0 / 144);
    EXPECT_DOUBLE_EQ(p.sellingPrice, 15.0 / 144);
    EXPECT_DOUBLE_EQ(p.quantity, 14400);
    // The threshold is taken over as written: 5 stays 5 although the quantity beside it was
    // multiplied by 144.
    EXPECT_DOUBLE_EQ(p.lowQuantityThreshold, 5);
    EXPECT_EQ(p.productType, QStringLiteral("finished_goods"));
    EXPECT_DOUBLE_EQ(warehouseQty(p.id, QStringLiteral("w-main")), 14400);
    EXPECT_NEAR(accountBalance(QStringLiteral("1300")), 1000, 1e-6);
    EXPECT_NEAR(accountBalance(QStringLiteral("3900")), -1000, 1e-6);
    EXPECT_EQ(
        count(QStringLiteral("journal_entries"), QStringLiteral("reference_type = 'product_stock' AND reference_id = ?"), {p.id}),
        1);
    const auto moves = movements();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].movementType, QStringLiteral("opening"));
    EXPECT_EQ(moves[0].warehouseId, QStringLiteral("w-main"));
    // The product and every master row it points at are queued for the other devices.
    for (const char* table : {"products", "categories", "brands", "manufacturers"})
        EXPECT_EQ(count(QStringLiteral("sync_records"), QStringLiteral("entity_table = ? AND operation = 'create'"),
                        {QString::fromLatin1(table)}),
                  1)
            << table;
    // Carton, Dozen and Piece are three new units, so three create records are expected here
    // against one for each of the other master tables.
    EXPECT_EQ(count(QStringLiteral("sync_records"), QStringLiteral("entity_table = 'units' AND operation = 'create'")), 3);
}

// The cases vary one thing at a time around a small row. With Box alone there is nothing to
// convert, so 7 and 3 stay as they are. The expected movements and entries differ for a zero
// price: the goods are received, but a value of 0 gives no journal entry.
TEST_F(ProductImport, EdgeCasesOfUnitsStockAndWarehouses)
{
    struct Case {
        const char* name;
        bool warehouse;
        QString row; // after the template header
        double purchase;
        double quantity;
        qint64 movements;
        qint64 entries;
        QString type;
    };
    const Case cases[] = {
        {"no warehouse: the quantity alone", false, kSample, 10.0 / 144, 14400, 0, 0, QStringLiteral("finished_goods")},
        {"unit 1 alone is the base unit", true, QStringLiteral("A,,,,,,,Box,,,,,7,9,3,,Raw Materials"), 7, 3, 1, 1,
         QStringLiteral("raw_material")},
        {"unit 3 without unit 2 is left out", true, QStringLiteral("A,,,,,,,Box,,,Piece,144,7,9,3,,"), 7, 3, 1, 1,
         QStringLiteral("finished_goods")},
        {"a zero price receives at cost 0 without entry", true, QStringLiteral("A,,,,,,,Box,,,,,0,9,3,,"), 0, 3, 1, 0,
         QStringLiteral("finished_goods")},
        {"a negative quantity receives nothing", true, QStringLiteral("A,,,,,,,Box,,,,,7,9,-3,,"), 7, 0, 0, 0,
         QStringLiteral("finished_goods")},
    };
    for (const Case& c : cases) {
        freshBusiness();
        // The folder is made again after each reset so that the run finds it whatever the reset
        // removed; mkpath also succeeds when the folder is already there.
        QDir().mkpath(errorFolder());
        if (c.warehouse)
            addWarehouse(QStringLiteral("w1"));
        const ImportTally tally = import(kHeader + u'\n' + c.row);
        EXPECT_EQ(tally.successCount, 1) << c.name;
        // Cutting at the first comma finds the name because no name in these cases is quoted or
        // holds a comma.
        const Product p = productNamed(c.row.section(u',', 0, 0));
        EXPECT_DOUBLE_EQ(p.purchasePrice, c.purchase) << c.name;
        EXPECT_DOUBLE_EQ(p.quantity, c.quantity) << c.name;
        EXPECT_EQ(p.productType, c.type) << c.name;
        EXPECT_EQ(qint64(movements().size()), c.movements) << c.name;
        EXPECT_EQ(count(QStringLiteral("journal_entries")), c.entries) << c.name;
    }
    // The last case names Box alone, so a Piece found here would have survived from an earlier
    // case through freshBusiness.
    EXPECT_EQ(count(QStringLiteral("units"), QStringLiteral("name_en = 'Piece'")), 0);
    freshBusiness();
    QDir().mkpath(errorFolder());
    import(kHeader + QStringLiteral("\nA,,,,,,,Box,,,Piece,144,7,9,3,,"));
    EXPECT_EQ(count(QStringLiteral("units"), QStringLiteral("name_en = 'Piece'")), 1) << "the unit-3 row is still created";
    // The unit exists as a master row but the product does not point at it: a third unit without a
    // second one is no step in the product's conversion.
    EXPECT_FALSE(productNamed(QStringLiteral("A")).unit2Id);
}

// The products set up first decide which codes are taken. "Old" holds barcode 111 and SKU OLD-1,
// while "Gone" is deleted, so its barcode 999 is free again and the row "Revived" may use it.
TEST_F(ProductImport, RefusesTakenCodesAndBrokenRowsWithTheirRowNumbersAndWritesNothingOfThem)
{
    auto existing = ProductsCompanion::insert(QStringLiteral("old"), tenant, QStringLiteral("Old"));
    existing.barcode = std::optional<QString>(QStringLiteral("111"));
    existing.sku = std::optional<QString>(QStringLiteral("OLD-1"));
    db().products().insert(existing);
    auto gone = ProductsCompanion::insert(QStringLiteral("gone"), tenant, QStringLiteral("Gone"));
    gone.barcode = std::optional<QString>(QStringLiteral("999"));
    gone.isDeleted = true;
    db().products().insert(gone);

    QByteArray file = CsvWriter::bytes(QStringLiteral("Name,Barcode,SKU,Category,Buy Price,Sell Price,Opening Quantity\n"),
                                       CsvWriter::Bom::utf8);
    // An empty message marks a row that must be accepted; there are three of them. Codes are
    // compared trimmed, and SKUs without regard to case. "Both" breaks two rules and reports the
    // barcode, so that check comes first. "Second" collides with "First" from the same file, so
    // accepted rows count as taken at once.
    const QList<std::pair<QByteArray, QString>> rows = {
        {",1,,,,,", QStringLiteral("Name is missing")},
        {"Dup, 111 ,,,,,", QStringLiteral("Barcode already exists")},
        {"Both,111,old-1,,,,", QStringLiteral("Barcode already exists")},
        {"Sku case,,old-1,,,,", QStringLiteral("SKU already exists")},
        {"Revived,999,,,,,", QString()},
        {"First,,NEW-9,,,,", QString()},
        {"Second,,new-9,,,,", QStringLiteral("SKU already exists")},
        {"\"Open quote,,,,,,", QStringLiteral("A quote is not closed on this line")},
        {"Garbled \xC3(,,,NewCat,,,", QStringLiteral("The line holds bytes that are not valid text")},
        {"Comma price,,,NewCat,\"1,5\",,", QStringLiteral("buy is not a number")},
        {"Inf price,,,NewCat,,inf,", QStringLiteral("sell is not a number")},
        {"Negative,,,NewCat,-2,,", QStringLiteral("A price cannot be negative")},
        {"Export,,'-B8,,,,", QString()},
        {QByteArray(ImportLineReader::kMaxLineBytes + 10, 'x'), QStringLiteral("The line is longer than 64 KiB")},
    };
    for (const auto& [row, message] : rows)
        file += row + "\r\n\r\n"; // blank lines use no row number
    const ImportTally tally = import(file);
    EXPECT_EQ(tally.successCount, 3);
    EXPECT_EQ(tally.failCount, int(rows.size()) - 3);

    const QStringList lines = errorLines();
    // The report holds its header plus one line per refusal, here 11 + 1 = 12. The assertion ends
    // the test on a mismatch, because the loop below indexes the list without checking.
    ASSERT_EQ(lines.size(), tally.failCount + 1);
    EXPECT_EQ(lines[0], QStringLiteral("Row,Name,Error"));
    // The report is walked with its own index, since accepted rows have no line in it. "Second" is
    // rows[6], so it is row 8 of the file but stands at lines[5], after the four refusals before
    // it.
    int line = 1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].second.isEmpty())
            continue;
        // The name in the middle is not compared. The output is cut to 80 characters because the
        // last row's name is longer than 64 KiB.
        EXPECT_TRUE(lines[line].startsWith(QString::number(i + 2) + u',')) << lines[line].left(80).toStdString();
        EXPECT_TRUE(lines[line].endsWith(rows[i].second)) << lines[line].left(80).toStdString();
        ++line;
    }
    EXPECT_EQ(count(QStringLiteral("categories")), 0) << "no refused row leaves its category";
    EXPECT_EQ(productNamed(QStringLiteral("Export")).sku, QStringLiteral("-B8")) << "an exported SKU reads back unchanged";
    // Two products existed before the run and three rows were accepted; the deleted product still
    // has its row and is counted.
    EXPECT_EQ(count(QStringLiteral("products")), 5);
}

TEST_F(ProductImport, ARowFailingAfterItsNewCategoryLeavesNoneAndALaterRowCreatesItOnce)
{
    // The trigger lets the category and unit be written and then fails the product insert, which
    // no check of the row itself could foresee. The whole row has to be undone, not just the
    // failed statement.
    db().customStatement(QStringLiteral("CREATE TRIGGER refuse_boom BEFORE INSERT ON products WHEN NEW.name_en = 'Boom' "
                                        "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
    const ImportTally tally = import(QStringLiteral("Name,Category,Unit\nBoom,Fresh,Crate\nTea,fresh,crate\nCoffee,FRESH,Crate"));
    EXPECT_EQ(tally.successCount, 2);
    EXPECT_EQ(tally.failCount, 1);
    const SqlResult categories = db().customSelect(QStringLiteral("SELECT name_en FROM categories"));
    ASSERT_EQ(categories.rows.size(), 1u);
    // Boom's "Fresh" was rolled back, so Tea creates the category under its own spelling "fresh",
    // and Coffee's "FRESH" matches it without regard to case.
    EXPECT_EQ(categories.rows[0][0].toText(), QStringLiteral("fresh")) << "the first row that committed names it";
    EXPECT_EQ(count(QStringLiteral("units")), 1);
    EXPECT_EQ(count(QStringLiteral("sync_records"), QStringLiteral("entity_table = 'categories'")), 1);
    const QString unitId = db().customSelect(QStringLiteral("SELECT id FROM units")).scalar().toText();
    // The payload must carry the id of the unit that was kept. A record left over from Boom's
    // undone unit would name another id and the spelling "Crate".
    EXPECT_EQ(
        db().customSelect(QStringLiteral("SELECT payload FROM sync_records WHERE entity_table = 'units'")).scalar().toText(),
        QStringLiteral(R"({"id":"%1","name_en":"crate","name_ar":null,"description":null})").arg(unitId));
    // value(1) gives an empty string when the report is too short, so the test fails here instead
    // of reading past the end.
    EXPECT_TRUE(errorLines().value(1).contains(QStringLiteral("refused by the test")));
}

// The tally goes on counting after the report is full: 6000 failures are counted, 5000 lines are
// written, and the report has 5001 lines with its header.
TEST_F(ProductImport, SixThousandFailuresKeepFiveThousandLinesAndAnEmptyFileEndsAtOnce)
{
    QString text = QStringLiteral("Name,SKU\n");
    for (int i = 0; i < 6000; ++i)
        text += QStringLiteral(",s%1\n").arg(i);
    const ImportTally tally = import(text);
    EXPECT_EQ(tally.failCount, 6000);
    EXPECT_EQ(tally.errorLinesWritten, 5000);
    EXPECT_EQ(errorLines().size(), 5001);

    // The second input has line ends and a space but no row, so a line of blanks counts as empty
    // too. Both inputs end as finished with nothing processed.
    for (const QByteArray& empty : {QByteArray(), QByteArray("\n\n \r\n")}) {
        const ImportTally none = import(empty);
        EXPECT_TRUE(none.finished);
        EXPECT_EQ(none.rowsProcessed, 0);
    }
}

// The counts rest on chunks of 300 rows. The first chunk covers rows 2 to 301, and the cancel
// falls in the second, after the 310th product, which is row 311.
TEST_F(ProductImport, ACancelStopsAfterTheRowInProgressAndKeepsWhatWasImported)
{
    QString text = QStringLiteral("Name\n");
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("P%1\n").arg(i);
    run.reset();
    const QString file = path(QStringLiteral("cancel.csv"));
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(text.toUtf8());
    out.close();
    ProductImportRun importRun(file, tenant, ImportMessages{}, errorFolder(), clock);
    ASSERT_TRUE(importRun.prepare(db()));
    EXPECT_TRUE(importRun.processChunk(db(), ProductImportRun::kChunkRows, cancel));
    // The observer gets the tally while a chunk is under way, so the flag can be raised between
    // two rows of one chunk. The ten products already made in that chunk are kept.
    importRun.setRowObserver([this](const ImportTally& t) {
        if (t.rowsProcessed == 310)
            cancel = true;
    });
    EXPECT_TRUE(importRun.processChunk(db(), ProductImportRun::kChunkRows, cancel));
    EXPECT_EQ(importRun.tally().successCount, 310);
    EXPECT_EQ(importRun.tally().nextRow, 312) << "row 312 is the first not read";
    // With the flag still set, another call answers false and adds nothing, so a caller's loop
    // ends.
    EXPECT_FALSE(importRun.processChunk(db(), ProductImportRun::kChunkRows, cancel));
    EXPECT_EQ(count(QStringLiteral("products")), 310);
}

TEST_F(ProductImport, AStoppingFailureRollsBackItsChunkAndReportsTheFirstRowNotRead)
{
    // The bad row is a lone comma rather than an empty line, because an empty line would be
    // skipped and refuse nothing.
    QString text = QStringLiteral("Name\n");
    for (int i = 0; i < 400; ++i)
        text += i == 350 ? QStringLiteral(",\n") : QStringLiteral("P%1\n").arg(i);
    // The error file cannot be made: the refusal of row 352 stops the run.
    EXPECT_THROW(import(CsvWriter::bytes(text, CsvWriter::Bom::none), path(QStringLiteral("no/such/folder"))), std::exception);
    // Rows 302 to 351 had been imported in the second chunk before row 352 failed. Their 50
    // products are undone and the tally goes back with them, so counts and database agree on 300
    // and a new start would begin at row 302.
    const ImportTally tally = run->tally();
    EXPECT_EQ(tally.successCount, 300);
    EXPECT_EQ(tally.failCount, 0);
    EXPECT_EQ(tally.nextRow, 302);
    EXPECT_EQ(count(QStringLiteral("products")), 300);
}

// noteStop is called after the last chunk and decides whether a closing line is due. A plain stop
// adds one only if a report exists, a failure text makes a report even without refusals, and a
// finished run gets none. The cancel flag is not touched here; stopping means that no further
// chunk is asked for.
TEST_F(ProductImport, AStoppedRunEndsItsErrorReportWithTheFirstRowNotReadAndTheCounts)
{
    struct Case {
        const char* name;
        // This spoils the fifth product line, which is row 6 of the file.
        bool refuseRowFive;
        std::optional<QString> failure;
        bool runToTheEnd;
        QString lastLine; // "" when the run leaves no error report
    };
    const Case cases[] = {
        {"cancel after a refusal", true, std::nullopt, false,
         QStringLiteral("302,,\"Stopped before this row: 299 imported, 1 refused\"")},
        {"cancel without refusals", false, std::nullopt, false, QString()},
        {"failure without refusals", false, QStringLiteral("disk full"), false,
         QStringLiteral("302,,\"Stopped before this row: 300 imported, 0 refused: disk full\"")},
        {"finished run", true, QStringLiteral("late"), true, QStringLiteral("6,,Name is missing")},
    };
    // The database is not reset between cases, so n keeps product names and file names apart. It
    // is raised where the file name is built, after the names have used it.
    int n = 0;
    for (const Case& c : cases) {
        QString text = QStringLiteral("Name\n");
        for (int i = 0; i < 400; ++i)
            text += c.refuseRowFive && i == 4 ? QStringLiteral(",\n") : QStringLiteral("C%1P%2\n").arg(n).arg(i);
        const QString file = path(QStringLiteral("stop%1.csv").arg(n++));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(text.toUtf8());
        out.close();
        run = std::make_unique<ProductImportRun>(file, tenant, ImportMessages{}, errorFolder(), clock);
        ASSERT_TRUE(run->prepare(db()));
        EXPECT_TRUE(run->processChunk(db(), ProductImportRun::kChunkRows, cancel)) << c.name;
        if (c.runToTheEnd)
            while (run->processChunk(db(), ProductImportRun::kChunkRows, cancel)) {
            }
        run->noteStop(c.failure);
        const QStringList lines = errorLines();
        if (c.lastLine.isEmpty()) {
            EXPECT_TRUE(run->errorFilePath().isEmpty()) << c.name;
            continue;
        }
        ASSERT_FALSE(lines.isEmpty()) << c.name;
        EXPECT_EQ(lines.first(), QStringLiteral("Row,Name,Error")) << c.name;
        EXPECT_EQ(lines.last(), c.lastLine) << c.name;
    }
}

// Mutated template files through the whole run: every non-empty line after the header is
// one product or one refusal with its own row number, whatever the read chunk size.
TEST_F(ProductImport, FuzzedFilesGiveOneOutcomePerLineIndependentOfTheChunkSize)
{
    const quint32 seed = qEnvironmentVariableIsSet("IMPORT_FUZZ_SEED") ? quint32(qEnvironmentVariableIntValue("IMPORT_FUZZ_SEED"))
                                                                       : QRandomGenerator::global()->generate();
    SCOPED_TRACE(::testing::Message() << "replay with IMPORT_FUZZ_SEED=" << seed);
    QRandomGenerator rng(seed);
    // These pieces break what the reader relies on: quotes, line ends and commas change the
    // framing, the two lone bytes start a UTF-8 letter that does not follow, and the rest disturb
    // numbers and codes.
    const QByteArray pieces[] = {"\"", "\r", "\n", ",", "\xD8", "\xC3", "x", "-", "1e5", "'"};
    for (int round = 0; round < 8; ++round) {
        QByteArray bytes = CsvWriter::bytes(kHeader + u'\n', CsvWriter::Bom::utf8);
        for (int r = 0; r < 12; ++r) {
            // Each row gets its own SKU and barcode, otherwise the second unchanged row would be
            // refused as a duplicate.
            QByteArray row = QString(kSample)
                                 .replace(QStringLiteral("SKU-001"), QStringLiteral("S%1").arg(r))
                                 .replace(QStringLiteral("1234567890123"), QStringLiteral("B%1").arg(r))
                                 .toUtf8();
            // Up to two pieces go in at any place, both ends included. An inserted line break
            // turns one row into two, so the checks below compare the counts with each other and
            // not with 12.
            for (int m = rng.bounded(3); m > 0; --m)
                row.insert(rng.bounded(qsizetype(row.size()) + 1), pieces[rng.bounded(int(std::size(pieces)))]);
            bytes += row + "\n";
        }
        std::optional<ImportTally> reference;
        QStringList referenceErrors;
        // The first size takes in the whole small file with one read and serves as the reference.
        // The second, 1 to 9 bytes, must give the same counts and the same report.
        for (qsizetype chunk : {qsizetype(1 << 16), qsizetype(1 + rng.bounded(9))}) {
            freshBusiness();
            QDir().mkpath(errorFolder());
            addWarehouse(QStringLiteral("w1"), true);
            const QString file = path(QStringLiteral("fuzz.csv"));
            QFile out(file);
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            out.write(bytes);
            out.close();
            ProductImportRun fuzzRun(file, tenant, ImportMessages{}, errorFolder(), clock);
            fuzzRun.setChunkBytes(chunk);
            if (fuzzRun.prepare(db()))
                while (fuzzRun.processChunk(db(), 5, cancel)) {
                }
            const ImportTally t = fuzzRun.tally();
            ASSERT_TRUE(t.finished) << "round " << round;
            EXPECT_EQ(t.rowsProcessed, t.successCount + t.failCount) << "round " << round;
            // nextRow starts at 2, after the header, and moves by one per row: 12 processed rows
            // leave it at 14.
            EXPECT_EQ(t.rowsProcessed, t.nextRow - 2) << "round " << round;
            EXPECT_EQ(count(QStringLiteral("products")), t.successCount) << "round " << round;
            QStringList errors;
            if (!fuzzRun.errorFilePath().isEmpty()) {
                QFile log(fuzzRun.errorFilePath());
                log.open(QIODevice::ReadOnly);
                errors = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
            }
            // Without refusals no report is made; otherwise it has a header and one line for each.
            EXPECT_EQ(errors.size(), t.failCount == 0 ? 0 : t.failCount + 1) << "round " << round;
            if (!reference) {
                reference = t;
                referenceErrors = errors;
            } else {
                EXPECT_EQ(t.successCount, reference->successCount) << "round " << round << " chunk " << chunk;
                EXPECT_EQ(t.failCount, reference->failCount) << "round " << round << " chunk " << chunk;
                EXPECT_EQ(errors, referenceErrors) << "round " << round << " chunk " << chunk;
            }
        }
    }
}

} // namespace
