/*
 * Checks that the products list turns into the expected CSV text and that such a text reaches the
 * disk as a marked UTF-8 file. The export tests fill a test database, set hidden columns,
 * switches, the cost right or the display currency on one ProductsScreenState, and compare the
 * text or its decisive lines. They all go through exportText(), which loads products and master
 * names afresh at each call. The save test uses no products: it replaces the path chooser and
 * reads the written bytes back.
 */
#include "base/csv_writer.h"
#include "features/catalogue/catalogue_environment.h"
#include "features/catalogue/catalogue_fixture.h"
#include "features/catalogue/csv_save.h"
#include "features/catalogue/products_screen_state.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>

namespace product_export_test {

namespace {

// Keeps the column preferences in memory. Both functions it hands out capture this object, so it
// must stay at the same address and outlive whoever holds them.
struct Prefs {
    std::map<QString, QString> values;
    HiddenColumns::Load load()
    {
        // A key that was never saved yields nullopt and not an empty text, so the reader can tell
        // "never set" from "set to nothing".
        return [this](const QString& key) -> std::optional<QString> {
            const auto it = values.find(key);
            return it == values.end() ? std::nullopt : std::optional(it->second);
        };
    }
    HiddenColumns::Save save()
    {
        return [this](const QString& key, const QString& value) { values[key] = value; };
    }
};

// One text serves as id, code and symbol. The rate counts base units for one unit of the currency:
// at a rate of 80, a base price of 800 reads 10.
Currency currency(const QString& id, double rate, bool isBase)
{
    Currency c;
    c.id = id;
    c.code = id;
    c.symbol = id;
    c.exchangeRate = rate;
    c.isBase = isBase;
    return c;
}

// A file that cannot be opened reads as empty bytes. The expected content starts with three mark
// bytes, so a missing file still fails the comparison.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ProductExport : public CatalogueFileTest {
protected:
    Prefs prefs;
    // Declared after prefs because its initializer calls prefs.load() and prefs.save(). Members
    // are built in the order of declaration; swapped, the calls would reach into an object not yet
    // constructed.
    ProductsScreenState state{false, prefs.load(), prefs.save()};

    QString exportText()
    {
        ProductListFilter filter = state.filter();
        filter.tenantId = QStringLiteral("t1");
        const ProductListAll all = loadAllVisibleProducts(db(), filter, noon(2026, 12, 15));
        // Products carry only the ids of their unit and category, so the names must be in the
        // state before exportCsv() writes the labels.
        state.setNames(MasterTable::units, loadMasterNames(db(), MasterTable::units, QStringLiteral("t1")));
        state.setNames(MasterTable::categories, loadMasterNames(db(), MasterTable::categories, QStringLiteral("t1")));
        return state.exportCsv(all.products, all.prices).text();
    }
};

TEST_F(ProductExport, WritesEveryPageInListOrderWithUnitLabelsPricesAndStockPerUnitOne)
{
    addUnit(QStringLiteral("u-pc"), QStringLiteral("Piece"));
    addUnit(QStringLiteral("u-dz"), QStringLiteral("Dozen"));
    db().customStatement(QStringLiteral("INSERT INTO categories (id, tenant_id, name_en) VALUES ('c1', 't1', 'Tools')"), {},
                         {QStringLiteral("categories")});
    // More than one page of 15, so the export cannot be the page the list shows.
    for (int i = 0; i < 20; ++i)
        addProduct({.id = QStringLiteral("p%1").arg(i, 2, 10, QChar(u'0')),
                    .name = QStringLiteral("Item %1").arg(i, 2, 10, QChar(u'0'))});
    // The stored figures are per piece, and the export shows them per dozen, the larger unit: 5 ×
    // 12 = 60.00, 10 × 12 = 120.00 and 30 / 12 = 2.5.
    addProduct({.id = QStringLiteral("bolts"),
                .name = QStringLiteral("Bolts, M8"),
                .sku = QStringLiteral("-B8"),
                .quantity = 30,
                .categoryId = QStringLiteral("c1"),
                .unitId = QStringLiteral("u-pc"),
                .unit2Id = QStringLiteral("u-dz"),
                .unit2Factor = 12,
                .purchase = 5,
                .selling = 10});
    // Added last but first by name, so the order of the lines cannot come from the order of
    // insertion. Its stock is 24 / 12 = 2.
    addProduct({.id = QStringLiteral("aaa"),
                .name = QStringLiteral("Anchor"),
                .quantity = 24,
                .unitId = QStringLiteral("u-pc"),
                .unit2Id = QStringLiteral("u-dz"),
                .unit2Factor = 12});

    const QStringList lines = exportText().split(u'\n');
    // One header, 20 items and 2 further products make 23. A newline after the last row would
    // split off a 24th, empty entry. ASSERT stops the test before lines[22] could be read out of
    // range.
    ASSERT_EQ(lines.size(), 23);
    EXPECT_EQ(lines[0], QStringLiteral("#,Name,Barcode,SKU,Category,Unit,Buy Price,Sell Price,Stock"));
    EXPECT_EQ(lines[1], QStringLiteral("1,Anchor,,,,Dozen (12 Piece),0.00,0.00,2"));
    // The comma keeps the name one field; the leading "-" of the code cannot run as a formula.
    EXPECT_EQ(lines[2], QStringLiteral("2,\"Bolts, M8\",,'-B8,Tools,Dozen (12 Piece),60.00,120.00,2.5"));
    EXPECT_EQ(lines[22], QStringLiteral("22,Item 19,,,,—,0.00,0.00,0"));
}

TEST_F(ProductExport, ColumnsFollowTheHiddenSetAndTheSwitches)
{
    addProduct({.id = QStringLiteral("p1"), .name = QStringLiteral("Tea"), .nameAr = QStringLiteral("چای"), .selling = 800});
    struct Case {
        const char* name;
        bool genericName;
        QStringList hidden;
        QString header;
        QString row;
    };
    // One state runs through the cases in order, so each case names its full hidden set and not a
    // change from the one before.
    const Case cases[] = {
        {"generic name needs the switch",
         false,
         {},
         QStringLiteral("#,Name,Barcode,SKU,Category,Unit,Buy Price,Sell Price,Stock"),
         QStringLiteral("1,Tea,,,,—,0.00,800.00,0")},
        {"generic name follows the Name (PS) column",
         true,
         {QStringLiteral("Unit"), QStringLiteral("Stock")},
         QStringLiteral("#,Generic Name,Name,Barcode,SKU,Category,Buy Price,Sell Price"),
         QStringLiteral("1,چای,Tea,,,,0.00,800.00")},
        {"hidden Name (PS) drops it",
         true,
         {QStringLiteral("Name (PS)"), QStringLiteral("Category")},
         QStringLiteral("#,Name,Barcode,SKU,Unit,Buy Price,Sell Price,Stock"),
         QStringLiteral("1,Tea,,,—,0.00,800.00,0")},
        {"everything hidden leaves the number",
         false,
         {QStringLiteral("Name"), QStringLiteral("Barcode"), QStringLiteral("SKU"), QStringLiteral("Category"),
          QStringLiteral("Unit"), QStringLiteral("Buy Price"), QStringLiteral("Sell Price"), QStringLiteral("Stock")},
         QStringLiteral("#"),
         QStringLiteral("1")},
    };
    for (const Case& c : cases) {
        CatalogueSwitches switches;
        switches.showGenericName = c.genericName;
        // One custom field is switched on in every case, yet no expected header has a column for
        // it.
        switches.customFieldCount = 1;
        state.setSwitches(switches);
        // Toggling flips a column, so only keys that differ from the case are touched. A blind
        // call for each hidden key would show again what the previous case had hidden.
        for (const QString& key : state.columnKeys())
            if (state.isHidden(key) != c.hidden.contains(key))
                state.toggleColumn(key);
        EXPECT_EQ(exportText(), c.header + u'\n' + c.row) << c.name;
    }
}

TEST_F(ProductExport, ARoleThatMayNotSeeCostGetsNoBuyPriceInTheFile)
{
    addProduct({.id = QStringLiteral("p1"), .name = QStringLiteral("Tea"), .purchase = 600, .selling = 800});
    // Heading and value go together, so the values after them still stand under their own
    // headings.
    state.setCostShown(false);
    EXPECT_EQ(exportText(), QStringLiteral("#,Name,Barcode,SKU,Category,Unit,Sell Price,Stock\n1,Tea,,,,—,800.00,0"));
    state.setCostShown(true);
    EXPECT_EQ(exportText(), QStringLiteral("#,Name,Barcode,SKU,Category,Unit,Buy Price,Sell Price,Stock\n1,Tea,,,,—,600.00,800.00,0"));
}

TEST_F(ProductExport, PricesFollowTheDisplayCurrency)
{
    addProduct({.id = QStringLiteral("p1"), .name = QStringLiteral("Tea"), .selling = 800});
    state.setCurrencies({currency(QStringLiteral("AFN"), 1, true), currency(QStringLiteral("USD"), 80, false)});
    state.setDisplayCurrencyId(QStringLiteral("USD"));
    // Only the end of the text is compared: buy price 0.00, then 800 / 80 = 10.00, then the stock.
    EXPECT_TRUE(exportText().endsWith(QStringLiteral(",0.00,10.00,0")));
}

TEST(ProductExportName, IsTheLocalDateWithTwoDigitMonthAndDay)
{
    // Month and day are both below ten, so a format without padding would give 2026-3-5 and fail.
    EXPECT_EQ(ProductsScreenState::exportFileName(QDate(2026, 3, 5)), QStringLiteral("Products_2026-03-05.csv"));
}

class CsvSave : public TempFolderTest {};

TEST_F(CsvSave, WritesTheMarkAppendsTheExtensionAndReportsCancelAndFailure)
{
    QString chosen;
    CatalogueEnvironment env(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
    // Captured by reference, so each new value of the local changes what the next call answers.
    env.chooseSavePath = [&chosen](QWidget*, const QString&) { return chosen; };
    struct Case {
        const char* name;
        QString chosen;
        CsvSaveOutcome outcome;
        QString written; // "" when nothing is written
    };
    const Case cases[] = {
        {"no extension gets one", path(QStringLiteral("plain")), CsvSaveOutcome::saved, path(QStringLiteral("plain.csv"))},
        {"a capital extension is kept", path(QStringLiteral("UP.CSV")), CsvSaveOutcome::saved, path(QStringLiteral("UP.CSV"))},
        {"a cancel writes nothing", QString(), CsvSaveOutcome::cancelled, QString()},
        {"a folder that does not exist fails", path(QStringLiteral("missing/dir/x.csv")), CsvSaveOutcome::failed, QString()},
    };
    for (const Case& c : cases) {
        chosen = c.chosen;
        EXPECT_EQ(saveCsvWithDialog(nullptr, env, QStringLiteral("a,b"), QStringLiteral("x.csv")), c.outcome) << c.name;
        if (!c.written.isEmpty()) {
            // The literal is split after the mark because a hex escape takes in every hex digit
            // that follows. Joined, \xBF would swallow the "a" and the "b" would end up changed as
            // well.
            EXPECT_EQ(readAll(c.written),
                      QByteArray("\xEF\xBB\xBF"
                                 "a,b"))
                << c.name;
        }
    }
    // A failed save must not leave the missing folder behind either.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
}

} // namespace

} // namespace product_export_test
