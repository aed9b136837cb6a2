/*
 * Builds a whole trading business in a database file from a seed and a few sizes, and hands out
 * throwaway copies of it to benchmarks. generateBusiness writes into a working file beside the
 * target, stamps it as building, lets Generator fill it, stamps it done and renames it, so an
 * interrupted run leaves nothing under the target name. Generator writes master data first and
 * then trades day by day; its figures for stock, debts and recent invoices decide what later
 * documents may contain. The random draws are part of the result: adding or skipping one shifts
 * those after it in the same sequence.
 */
#include "business_generator.h"

#include "base/domain_exceptions.h"
#include "database/sqlcipher_setup.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/expense_service.h"
#include "domain/accounting/fiscal_year_service.h"
#include "domain/accounting/system_cash_account.h"
#include "domain/depot/depot_service.h"
#include "domain/documents/document_service.h"
#include "domain/hr/attendance_service.h"
#include "domain/hr/employee_service.h"
#include "domain/hr/leave_service.h"
#include "domain/hr/overtime_service.h"
#include "domain/parties/account_attachment_service.h"
#include "domain/parties/account_coa_linker.h"
#include "domain/parties/payment_receipt_service.h"
#include "domain/parties/shareholder_service.h"
#include "domain/production/manual_production_service.h"
#include "domain/stock/imei_service.h"
#include "domain/stock/stock_adjustment_service.h"
#include "domain/trade/invoice_numbers.h"
#include "domain/trade/purchase_return_service.h"
#include "domain/trade/purchase_service.h"
#include "domain/trade/sale_return_service.h"
#include "domain/trade/sale_service.h"
#include "domain/trade/service_catalog_service.h"
#include "domain/trade/service_invoice_service.h"
#include "domain/trade/trade_rules.h"
#include "domain/trade/transit_service.h"
#include "platform/business_files/business_creation.h"
#include "platform/localization/translation_seeding.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// The preference row under this key tells what a file is: "building " or "done ", followed by the
// fingerprint of the options. Changing the key would make books already on disk look foreign, and
// generateBusiness would then refuse to replace or reuse them.
const QString markerKey = QStringLiteral("bench_generator");
// The rows and service calls here carry this one id, and openGeneratedBusiness hands it out
// without reading it from the file, so books already on disk depend on it staying the same.
const QString tenantId = QStringLiteral("bench-tenant");
// 2: the administrator has an e-mail to sign in with and the business a phone, so it opens
// in the workspace without the phone barrier. 4: depot rows and service invoices.
constexpr int formatVersion = 4;

// The working file sits in the same folder as the finished one, so the last step is a plain rename
// and not a copy between disks.
QString workingPath(const QString& path)
{
    return path + QStringLiteral(".part");
}

void removeWithSideFiles(const QString& path)
{
    // Removing a file that does not exist just returns false, which is ignored, so any mix of
    // leftovers will do. The side files have to go with the main one: SQLite would take an old
    // -wal or -journal beside a new file of the same name for its own.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

// The marker of a file, read without healing or otherwise writing it; empty when the file is
// not a business this password opens or carries no marker.
QString storedMarker(const QString& path, const QString& password, bool encrypted)
{
    if (!QFileInfo::exists(path))
        return {};
    // Whatever goes wrong while opening or reading ends as an empty marker. Callers compare the
    // marker with a full "building ..." or "done ..." text, so empty counts as not ours and the
    // file is left alone.
    try {
        std::unique_ptr<SqliteExecutor> connection
            = encrypted ? SqliteExecutor::openEncrypted(path, databaseKeyForPassword(password)) : SqliteExecutor::openPlain(path);
        const SqlResult rows
            = connection->select(QStringLiteral("SELECT \"value\" FROM \"app_preferences\" WHERE \"key\" = ?"), {markerKey});
        connection->close();
        // No row and a null value both mean no marker. The empty test has to come first, as
        // front() needs a row to look at.
        if (rows.empty() || rows.rows.front().front().isNull())
            return {};
        return rows.rows.front().front().toText();
    } catch (const std::exception&) {
        return {};
    }
}

// Rounds to two decimals, halves away from zero: 0.125 becomes 12.5, then 13, then 0.13, and
// -0.125 becomes -0.13. Prices and payments drawn here are rounded with it before a service sees
// them.
double cents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// What the generator remembers of a product, so that choosing and pricing a line needs no query.
// The factors count base units: with 12 and 120 a box holds 12 pieces and a carton 120. A product
// is never both imei and batches, and an imei product keeps both factors at 1.
struct ProductPlan {
    QString id;
    QString name;
    double cost = 0.0; // per base unit, base currency
    double price = 0.0;
    double unit2Factor = 1.0; // 1: no second unit
    double unit3Factor = 1.0;
    bool imei = false;
    bool batches = false;
};

// One line of a recorded sale, with what a return or a cancel needs to undo it. qty counts the
// unit sold and factor turns it into base units: one box of 12 has qty 1 and factor 12, and puts
// 12 back in stock.
struct SoldLine {
    QString productId;
    QString name;
    double qty = 0.0;
    double factor = 1.0;
    double netPerUnit = 0.0; // after line and invoice discount, invoice currency
    double taxPercent = 0.0;
    QString warehouseId;
};

// A sale that may still be returned or cancelled. sale() keeps one only when none of its lines
// sold a numbered (imei) unit, so lines covers all goods of the invoice and is not empty.
struct RecentSale {
    QString id;
    std::optional<QString> customerId;
    bool foreign = false;
    std::vector<SoldLine> lines;
};

// A purchase whose goods have arrived and that purchaseReturn may pick. lines has at least one
// entry, because purchase() accepts its first drawn product whatever it is.
struct RecentPurchase {
    QString id;
    QString vendorId;
    std::vector<PurchaseLineInput> lines;
};

class Generator {
public:
    // Work with an engine of its own can change its number of draws without shifting the trading
    // sequence. The database and the options are kept as references, so both must outlive the
    // generator.
    Generator(AppDatabase& db, const GeneratorOptions& options)
        : m_db(db)
        , m_options(options)
        , m_rng(options.seed)
        , m_serviceRng(options.seed + 1)
        , m_depotRng(options.seed + 2)
        , m_hrRng(options.seed + 3)
        , m_productionRng(options.seed + 3)
    {
    }

    void setUpMasterData();
    void documentLibrary();
    // Needs the products, warehouses, parties and currencies of setUpMasterData, which must have
    // run before. It calls staff, documentLibrary and shareholders itself once the trading is
    // done.
    void run(const std::function<void(qint64)>& progress, GeneratorReport& report);

private:
    // Gives 0 to n - 1 and uses up one draw even for n of 1 or less, where the result is 0.
    // chance, between and any all come through here to m_rng, which is why swapping m_rng with
    // another engine redirects every draw made in between.
    int pick(int n) { return static_cast<int>(m_rng() % static_cast<quint64>(std::max(n, 1))); }
    bool chance(int percent) { return pick(100) < percent; }
    // Both ends can come out, as pick(10001) gives 0 to 10000: between(20, 2000) with a pick of
    // 5000 is 20 + 1980 × 0.5 = 1010.
    double between(double low, double high) { return low + (high - low) * static_cast<double>(pick(10001)) / 10000.0; }
    template <class T>
    const T& any(const std::vector<T>& items)
    {
        // The list must not be empty: pick(0) still answers 0, and there would be no element 0 to
        // return.
        return items[static_cast<size_t>(pick(static_cast<int>(items.size())))];
    }

    TradeClock clock() const
    {
        // The clock reads m_now when a service calls it and not when it is made, so the service
        // sees the time of the document being written. It holds a pointer to this generator and
        // must not outlive it.
        return [this] { return m_now; };
    }
    // A pair not seen before is created with 0, so a product the warehouse never had reads as none
    // on hand. The indexes are positions in m_products and m_warehouses, not ids.
    double& stock(int product, int warehouse) { return m_stock[{product, warehouse}]; }

    // One document: a refusal by its service rolls back its own rows only.
    template <class Body>
    void document(Body&& body)
    {
        // The two caught types count as refusals and the run goes on; any other exception leaves
        // this method and ends it. The rollback reaches the database but not the figures in
        // memory, so a body calls its service before it changes m_stock, m_receivable and the
        // like. m_documents goes up only after the transaction has ended without an exception.
        try {
            m_db.transaction([&] { body(); });
            ++m_documents;
        } catch (const DomainException&) {
            ++m_refused;
        } catch (const std::invalid_argument&) {
            ++m_refused;
        }
    }

    void purchase(bool inTransit);
    void receiveTransit();
    void sale();
    void saleReturn(bool exchange);
    void cancelSale();
    void purchaseReturn();
    void adjustment();
    void receipt();
    void vendorPayment();
    void expense();
    void depotStockIn();
    void depotStockOut();
    void serviceInvoice();
    void staff();
    void shareholders();
    void productionRun();
    void buyMaterial(const QString& productId);

    std::vector<int> productsInStock(int warehouse, double atLeast);

    AppDatabase& m_db;
    const GeneratorOptions& m_options;
    std::mt19937_64 m_rng;
    std::mt19937_64 m_serviceRng;
    std::mt19937_64 m_depotRng;
    std::mt19937_64 m_hrRng;
    std::mt19937_64 m_productionRng;
    // Raw materials a bakery corner turns into goods of its own; neither is sold by the till.
    std::vector<QString> m_materials, m_madeGoods;
    qint64 m_productionRuns = 0;
    qint64 m_serviceInvoices = 0;
    QDateTime m_now;
    QString m_afn, m_usd;
    // Base currency per dollar, replaced by the rate of the stored currency row in
    // setUpMasterData. Base amounts are divided by it and dollar amounts multiplied: at 70, a
    // price of 700 becomes 10 dollars, and a debt of 42 dollars counts as 2940.
    double m_usdRate = 70.0;
    std::vector<QString> m_warehouses, m_customers, m_vendors, m_banks, m_expenseTypes, m_depotItems;
    std::map<QString, double> m_depotOnHand; // per depot item
    // The service catalogue: id, name and rate in the base currency.
    struct ServicePlan {
        QString id;
        QString name;
        double rate = 0.0;
    };
    std::vector<ServicePlan> m_services;
    QString m_cash;
    std::vector<ProductPlan> m_products;
    std::map<std::pair<int, int>, double> m_stock; // base units the generator knows are there
    // Holds row ids of product_imeis, not the printed numbers. Arriving goods are added at the
    // back and sale() takes from the front, so the oldest unit goes first.
    std::map<int, std::deque<QString>> m_imeis;    // available units per product
    // Raised by sale and serviceInvoice, lowered by receipt. Returns and cancels leave it as it
    // is, so it is a running figure for sizing payments and not the balance in the ledger.
    std::map<QString, double> m_receivable;        // base currency, per customer
    // Raised by purchase and lowered by vendorPayment only; freight and depot bills on a vendor
    // are not counted, so this too is not a ledger balance.
    std::map<QString, double> m_payable;
    std::deque<RecentSale> m_recentSales;
    std::deque<RecentPurchase> m_recentPurchases;
    // Invoices bought but not yet received. Their goods are in no m_stock figure until
    // receiveTransit takes them off the front.
    std::deque<std::pair<QString, std::vector<PurchaseLineInput>>> m_inTransit;
    qint64 m_documents = 0;
    qint64 m_refused = 0;
    qint64 m_imeiSerial = 0;
};

void Generator::setUpMasterData()
{
    // The business itself as the create wizard makes it: settings, AFN and USD, the first year,
    // the administrator and the system cash account.
    NewBusinessForm form = defaultNewBusinessForm(QDate(2025, 1, 1));
    form.companyName = QStringLiteral("Kabul Traders");
    form.address = QStringLiteral("Shar-e Naw, Kabul");
    form.email = generatedAdminEmail;
    form.phone = QStringLiteral("+93791234567");
    form.currencies = {{QStringLiteral("Afghani"), QStringLiteral("افغانی"), QStringLiteral("؋"), QStringLiteral("AFN"),
                        QStringLiteral("70"), true},
                       {QStringLiteral("US Dollar"), QStringLiteral("دالر"), QStringLiteral("$"), QStringLiteral("USD"),
                        QStringLiteral("1"), false}};
    form.fiscalYearName = QStringLiteral("2025");
    form.fiscalYearStart = QDate(2025, 1, 1);
    form.fiscalYearEnd = QDate(2025, 12, 31);
    m_db.transaction([&] { seedDefaultTranslations(m_db); });
    writeInitialRows(m_db, tenantId, form, m_options.password);
    // run() spreads its documents over 729 days from 1 January 2025, the last of them on 30
    // December 2026, so the second year has to exist before the trading starts.
    FiscalYearService(m_db, tenantId)
        .create({QStringLiteral("2026"), QStringLiteral("FY26"), std::nullopt, QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                 QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))});
    // The form names no ids, so the stored rows are looked up by code. Any code other than AFN is
    // taken for the dollar, which holds as long as the form above lists just these two currencies.
    for (const Currency& currency : m_db.currencies().select()) {
        if (currency.code == QStringLiteral("AFN")) {
            m_afn = currency.id;
        } else {
            m_usd = currency.id;
            m_usdRate = currency.exchangeRate;
        }
    }

    // Catalogue and parties: no service writes them (the screens do), so they go in as rows the
    // catalogue and account screens would write; every document after this goes through its service.
    m_db.transaction([&] {
        const QString names[]
            = {QStringLiteral("Main store"), QStringLiteral("Kart-e Char depot"), QStringLiteral("Airport shop")};
        for (int w = 0; w < 3; ++w) {
            const QString id = QStringLiteral("wh-%1").arg(w + 1);
            auto row = WarehousesCompanion::insert(id, tenantId, names[w]);
            row.isDefault = w == 0;
            m_db.warehouses().insert(row);
            m_warehouses.push_back(id);
        }
        const QString unitNames[] = {QStringLiteral("Piece"), QStringLiteral("Box"), QStringLiteral("Carton")};
        for (int u = 0; u < 3; ++u)
            m_db.units().insert(UnitsCompanion::insert(QStringLiteral("unit-%1").arg(u + 1), tenantId, unitNames[u]));

        for (int p = 0; p < m_options.products; ++p) {
            ProductPlan plan;
            plan.id = QStringLiteral("prod-%1").arg(p + 1, 5, 10, QLatin1Char('0'));
            plan.name = QStringLiteral("Item %1").arg(p + 1);
            plan.cost = cents(between(20, 2000));
            plan.price = cents(plan.cost * between(1.15, 1.6));
            // Decided by position and not by a draw: p of 3, 13, 23 and so on is numbered, and of
            // the rest those with p % 4 == 1 come in batches, so 1, 5 and 9 do and 13 does not. A
            // numbered product skips the unit draws below and is traded by the piece.
            plan.imei = p % 10 == 3;
            plan.batches = !plan.imei && p % 4 == 1;
            if (!plan.imei) {
                // A pick of 2 gives a box of 12, and a pick(2) of 0 after it adds a carton of 120.
                // The third unit is worked out from the second, so it cannot exist without it.
                plan.unit2Factor = std::array<double, 3>{6, 10, 12}[static_cast<size_t>(pick(3))];
                if (pick(2) == 0)
                    plan.unit3Factor = plan.unit2Factor * 10;
            }
            auto row = ProductsCompanion::insert(plan.id, tenantId, plan.name);
            row.unitId = std::optional<QString>(QStringLiteral("unit-1"));
            if (plan.unit2Factor > 1) {
                row.unit2Id = std::optional<QString>(QStringLiteral("unit-2"));
                row.unit2Factor = plan.unit2Factor;
            }
            if (plan.unit3Factor > 1) {
                row.unit3Id = std::optional<QString>(QStringLiteral("unit-3"));
                row.unit3Factor = plan.unit3Factor;
            }
            row.purchasePrice = plan.cost;
            row.sellingPrice = plan.price;
            row.trackImei = plan.imei;
            row.sku = std::optional<QString>(QStringLiteral("SKU-%1").arg(p + 1));
            m_db.products().insert(row);
            auto afnPrice = ProductPricesCompanion::insert(plan.id + QStringLiteral("-afn"), tenantId, plan.id, m_afn);
            afnPrice.purchasePrice = plan.cost;
            afnPrice.sellingPrice = plan.price;
            m_db.productPrices().insert(afnPrice);
            auto usdPrice = ProductPricesCompanion::insert(plan.id + QStringLiteral("-usd"), tenantId, plan.id, m_usd);
            // The dollar prices are worked out once from the rate at this moment: a cost of 1000
            // at 70 is stored as 14.29.
            usdPrice.purchasePrice = cents(plan.cost / m_usdRate);
            usdPrice.sellingPrice = cents(plan.price / m_usdRate);
            m_db.productPrices().insert(usdPrice);
            m_products.push_back(plan);
        }

        // Inserts one party and returns its id. Only a bank gets a ledger account linked here; the
        // others go in without one. Each call spends one draw on the phone number, so adding a
        // party shifts the draws that follow.
        const auto party = [&](const QString& type, const QString& id, const QString& name, double limit) {
            auto row = AccountsCompanion::insert(id, tenantId, type, name);
            row.creditLimit = limit;
            if (type == PartyType::bank)
                row.coaAccountId = std::optional<QString>(AccountCoaLinker::linkNewAccount(type, m_db, name, tenantId));
            row.phone = std::optional<QString>(QStringLiteral("+9370%1").arg(1000000 + static_cast<int>(m_rng() % 8999999)));
            m_db.accounts().insert(row);
            return id;
        };
        m_banks.push_back(party(QString(PartyType::bank), QStringLiteral("bank-1"), QStringLiteral("Azizi Bank"), 0));
        m_banks.push_back(
            party(QString(PartyType::bank), QStringLiteral("bank-2"), QStringLiteral("Afghanistan International Bank"), 0));
        for (int c = 0; c < m_options.parties; ++c)
            m_customers.push_back(party(QString(PartyType::customer),
                                        QStringLiteral("cust-%1").arg(c + 1, 5, 10, QLatin1Char('0')),
                                        QStringLiteral("Customer %1").arg(c + 1), 1e7));
        // A quarter as many vendors as customers but no fewer than two: 200 parties give 50
        // vendors, and 1 gives 2.
        for (int v = 0, n = std::max(2, m_options.parties / 4); v < n; ++v)
            m_vendors.push_back(party(QString(PartyType::vendor), QStringLiteral("vend-%1").arg(v + 1, 5, 10, QLatin1Char('0')),
                                      QStringLiteral("Supplier %1").arg(v + 1), 5e7));
        const QString types[]
            = {QStringLiteral("Rent"), QStringLiteral("Electricity"), QStringLiteral("Transport"), QStringLiteral("Salaries")};
        for (int t = 0; t < 4; ++t) {
            const QString id = QStringLiteral("exp-type-%1").arg(t + 1);
            m_db.expenseTypes().insert(ExpenseTypesCompanion::insert(id, tenantId, types[t]));
            m_expenseTypes.push_back(id);
        }
        // A few services sold without stock, through the catalogue as the register tab saves them.
        const std::pair<const char*, double> services[] = {{"Delivery", 500},    {"Fitting", 1200},      {"Repair hour", 900},
                                                           {"Installation", 2500}, {"Maintenance visit", 1800}};
        ServiceCatalogService catalogue(m_db, tenantId);
        for (const auto& [name, rate] : services)
            m_services.push_back(
                {catalogue.save(std::nullopt, QString::fromLatin1(name), std::nullopt, std::nullopt, rate), QString::fromLatin1(name), rate});
        // Can be resolved only after writeInitialRows has created the cash account. serviceInvoice
        // puts this id on its invoices.
        m_cash = resolveDefaultCashAccountId(m_db, tenantId);
    });
    // Consumables the shop keeps for itself, two of them bought in dollars.
    const QString depotNames[] = {QStringLiteral("Receipt rolls"), QStringLiteral("Carrier bags"), QStringLiteral("Toner"),
                                  QStringLiteral("Cleaning supplies"), QStringLiteral("Stationery"), QStringLiteral("Tea")};
    // Positions 2 and 5, toner and tea, get the dollar; the others pass no currency.
    for (int i = 0; i < 6; ++i)
        m_depotItems.push_back(DepotService(m_db, tenantId)
                                   .saveItem({.name = depotNames[i],
                                              .currencyId = i % 3 == 2 ? std::optional<QString>(m_usd) : std::nullopt,
                                              .unit = QStringLiteral("box")}));
    m_db.transaction([&] {
        const QString materials[] = {QStringLiteral("Flour"), QStringLiteral("Sugar"), QStringLiteral("Oil"), QStringLiteral("Salt"),
                                     QStringLiteral("Yeast")};
        const QString goods[] = {QStringLiteral("Bread"), QStringLiteral("Biscuits"), QStringLiteral("Cake")};
        // These products go into m_materials and m_madeGoods and not into m_products, so purchase
        // and sale cannot pick them and m_stock knows nothing of them. A cost of 40 gives a
        // selling price of 56; the made goods have 0 for both.
        const auto product = [&](const QString& id, const QString& name, const QString& type, double cost) {
            auto row = ProductsCompanion::insert(id, tenantId, name);
            row.unitId = std::optional<QString>(QStringLiteral("unit-1"));
            row.unit2Id = std::optional<QString>(QStringLiteral("unit-2"));
            row.unit2Factor = 25.0;
            row.productType = type;
            row.purchasePrice = cost;
            row.sellingPrice = cents(cost * 1.4);
            m_db.products().insert(row);
            return id;
        };
        for (int i = 0; i < 5; ++i)
            m_materials.push_back(product(QStringLiteral("mat-%1").arg(i + 1, 5, 10, QLatin1Char('0')), materials[i],
                                          QStringLiteral("raw_material"), 40 + 15 * i));
        for (int i = 0; i < 3; ++i)
            m_madeGoods.push_back(product(QStringLiteral("made-%1").arg(i + 1, 5, 10, QLatin1Char('0')), goods[i],
                                          QStringLiteral("finished_goods"), 0));
    });
}

// Returns positions in m_products, in ascending order. A numbered product counts only while an id
// is left in its queue, because sale() takes the front of that queue and the stock figure alone
// would not guarantee that there is one.
std::vector<int> Generator::productsInStock(int warehouse, double atLeast)
{
    std::vector<int> found;
    for (int p = 0; p < static_cast<int>(m_products.size()); ++p)
        if (stock(p, warehouse) >= atLeast && (!m_products[static_cast<size_t>(p)].imei || !m_imeis[p].empty()))
            found.push_back(p);
    return found;
}

// Draws the whole purchase first and records it last, so a refusal by the service does not change
// the draws that follow. With inTransit the invoice is only queued for receiveTransit: it raises
// no stock and does not join m_recentPurchases, so purchaseReturn cannot pick goods that have not
// arrived.
void Generator::purchase(bool inTransit)
{
    PurchaseInvoiceInput input;
    const int warehouse = pick(static_cast<int>(m_warehouses.size()));
    const bool foreign = chance(10);
    const double rate = foreign ? m_usdRate : 1.0;
    input.vendorId = any(m_vendors);
    input.warehouseId = m_warehouses[static_cast<size_t>(warehouse)];
    input.currencyId = foreign ? std::optional<QString>(m_usd) : std::nullopt;
    input.invoiceDate = m_now;
    input.receiveNow = !inTransit;
    std::vector<int> chosen;
    // Tries for 3 to 8 lines. A product drawn again is skipped, so the invoice can be shorter, but
    // the first draw is always taken and it never ends up empty.
    for (int i = 0, n = 3 + pick(6); i < n; ++i) {
        // Restock what runs low first, so sales rarely find a shelf empty.
        int p = pick(static_cast<int>(m_products.size()));
        for (int tries = 0; tries < 3 && stock(p, warehouse) > 40; ++tries)
            p = pick(static_cast<int>(m_products.size()));
        if (std::find(chosen.begin(), chosen.end(), p) != chosen.end())
            continue;
        chosen.push_back(p);
        const ProductPlan& plan = m_products[static_cast<size_t>(p)];
        PurchaseLineInput line;
        line.productId = plan.id;
        line.nameEn = plan.name;
        const bool big = plan.unit2Factor > 1 && chance(60);
        line.unitFactor = big ? plan.unit2Factor : 1.0;
        line.unitId = big ? std::optional<QString>(QStringLiteral("unit-2")) : std::nullopt;
        // Gives 2 to 5 numbered units, 2 to 9 boxes or 10 to 69 single pieces. baseQty is what the
        // stock figures count: 4 boxes of 12 are 48.
        line.qty = plan.imei ? 2 + pick(4) : (big ? 2 + pick(8) : 10 + pick(60));
        line.baseQty = line.qty * line.unitFactor;
        // The cost is per unit bought and in the currency of the invoice. A piece costing 100
        // makes a box of 12 cost 1200 before the drawn variation, and on a dollar invoice at 70
        // that is 17.14.
        line.unitCost = cents(plan.cost * between(0.9, 1.1) * line.unitFactor / rate);
        line.discountPercent = chance(20) ? 2 + pick(4) : 0;
        line.taxPercent = chance(30) ? 10 : 0;
        const InvoiceLineAmounts amounts = invoiceLineAmounts(line.qty, line.unitCost, line.discountPercent, line.taxPercent);
        line.taxAmount = amounts.taxAmount;
        line.lineTotal = amounts.total;
        line.warehouseId = *input.warehouseId;
        if (plan.batches) {
            line.batchNumber = QStringLiteral("B%1-%2").arg(m_now.date().toString(QStringLiteral("yyMM"))).arg(pick(9) + 1);
            line.expiryDate = QDateTime(m_now.date().addMonths(6 + pick(24)), QTime(0, 0));
        }
        // Net and tax are summed apart, because the discount is taken from the subtotal alone and
        // invoiceTotal expects the three figures separately.
        input.subtotal += amounts.net;
        input.taxAmount += amounts.taxAmount;
        input.lines.push_back(line);
    }
    input.discountAmount = chance(15) ? cents(input.subtotal * 0.02) : 0.0;
    input.total = invoiceTotal(input.subtotal, input.discountAmount, input.taxAmount);
    // Of 100 purchases about 40 are paid in full, 30 are on credit, 15 are paid to 40 percent and
    // 15 are paid in full through a bank.
    const int how = pick(100);
    if (how < 40) {
        input.amountPaid = input.total;
    } else if (how < 70) {
        input.paymentMethod = QStringLiteral("credit");
    } else if (how < 85) {
        input.amountPaid = cents(input.total * 0.4);
    } else {
        input.paymentMethod = QStringLiteral("bank");
        input.bankAccountId = any(m_banks);
        input.amountPaid = input.total;
    }
    document([&] {
        const PurchaseResult result = createPurchaseInvoice(m_db, tenantId, input, clock());
        // Kept in the base currency whatever the invoice uses: 1000 dollars with 400 paid at a
        // rate of 70 adds 42000.
        m_payable[*input.vendorId] += (input.total - input.amountPaid) * rate;
        if (inTransit) {
            m_inTransit.emplace_back(result.id, input.lines);
            return;
        }
        for (const PurchaseLineInput& line : input.lines) {
            // The search finds a product, because every line was made from an entry of m_products.
            // A miss would give the size of the list, one past the last valid index.
            const int p = static_cast<int>(std::find_if(m_products.begin(), m_products.end(),
                                                        [&](const ProductPlan& plan) { return plan.id == line.productId; })
                                           - m_products.begin());
            stock(p, warehouse) += line.baseQty;
            if (m_products[static_cast<size_t>(p)].imei) {
                QStringList numbers;
                // The number is 35 followed by the serial padded with zeros to 13 digits, 15 in
                // all. The serial is not set back when a document is refused, so no number is
                // handed out twice.
                for (int u = 0; u < static_cast<int>(line.baseQty); ++u)
                    numbers << QStringLiteral("35%1").arg(++m_imeiSerial, 13, 10, QLatin1Char('0'));
                // The new rows are told apart by rowid: the highest one is noted before addImeis,
                // and whatever lies above it afterwards was just added. Taking the mark after the
                // call would find nothing, and sale() would then treat the product as out of
                // stock.
                const qint64 imeiMark
                    = m_db.customSelect(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM \"product_imeis\"")).scalar().toInt();
                ImeiService(m_db, tenantId, clock()).addImeis(numbers, line.productId);
                for (const auto& row : m_db.customSelect(QStringLiteral("SELECT \"id\" FROM \"product_imeis\" WHERE rowid > ? "
                                                                        "ORDER BY rowid"),
                                                         {imeiMark})
                                           .rows)
                    m_imeis[p].push_back(row[0].toText());
            }
        }
        // purchaseReturn takes from the front, so it works on the oldest of at most 50 invoices.
        // Without the limit the list would grow with the size of the book.
        m_recentPurchases.push_back({result.id, *input.vendorId, input.lines});
        if (m_recentPurchases.size() > 50)
            m_recentPurchases.pop_front();
    });
}

void Generator::receiveTransit()
{
    if (m_inTransit.empty())
        return;
    // Taken off the queue before the service can refuse anything. The loop at the end of run()
    // goes on until the queue is empty, so an invoice left in it after a refusal could keep that
    // loop going for ever. The price is that a refused receipt is not tried again.
    const QString invoiceId = m_inTransit.front().first;
    m_inTransit.pop_front();
    // The stored items are read back because each received line has to name the purchase item it
    // belongs to, and the queued input lines carry no such ids.
    const std::vector<PurchaseInvoiceItem> items = m_db.purchaseInvoiceItems().select(
        Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {invoiceId}, .orderBy = QStringLiteral("rowid")});
    std::vector<TransitLineInput> received;
    for (const PurchaseInvoiceItem& item : items) {
        TransitLineInput line;
        line.nameEn = item.nameEn;
        line.productId = item.productId;
        line.purchaseInvoiceId = invoiceId;
        line.purchaseItemId = item.id;
        // One quantity in two units: 4 boxes of 12 give 48 in receivedQtyBase and 4 in
        // receivedQtyTx. The whole quantity is received at once, so no invoice has to return to
        // the queue.
        line.receivedQtyBase = item.quantity * item.unitFactor;
        line.receivedQtyTx = item.quantity;
        line.warehouseId = item.warehouseId.value_or(m_warehouses.front());
        received.push_back(line);
    }
    std::vector<TransitExpenseInput> expenses;
    TransitExpenseInput freight;
    // Freight is drawn in the base currency, so the converted amount is the same figure. In three
    // cases of ten it is owed to a vendor instead of being paid, and that vendor need not be the
    // one who sold the goods.
    freight.amount = cents(between(500, 5000));
    freight.convertedAmount = freight.amount;
    freight.description = QStringLiteral("Freight");
    if (chance(30)) {
        freight.settlementMethod = QStringLiteral("credit");
        freight.accountId = any(m_vendors);
    }
    expenses.push_back(freight);
    document([&] {
        TransitService(m_db, tenantId, clock()).createTransit(received, expenses, std::nullopt, m_now);
        for (const TransitLineInput& line : received) {
            const int p = static_cast<int>(std::find_if(m_products.begin(), m_products.end(),
                                                        [&](const ProductPlan& plan) { return plan.id == line.productId; })
                                           - m_products.begin());
            const int w
                = static_cast<int>(std::find(m_warehouses.begin(), m_warehouses.end(), line.warehouseId) - m_warehouses.begin());
            // From here on the goods can be sold. Numbered units get their ids only at this point,
            // by the same rowid mark as in purchase(), so none can be sold while still on the way.
            stock(p, w) += line.receivedQtyBase;
            if (m_products[static_cast<size_t>(p)].imei) {
                QStringList numbers;
                for (int u = 0; u < static_cast<int>(line.receivedQtyBase); ++u)
                    numbers << QStringLiteral("35%1").arg(++m_imeiSerial, 13, 10, QLatin1Char('0'));
                const qint64 imeiMark
                    = m_db.customSelect(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM \"product_imeis\"")).scalar().toInt();
                ImeiService(m_db, tenantId, clock()).addImeis(numbers, line.productId);
                for (const auto& row : m_db.customSelect(QStringLiteral("SELECT \"id\" FROM \"product_imeis\" WHERE rowid > ? "
                                                                        "ORDER BY rowid"),
                                                         {imeiMark})
                                           .rows)
                    m_imeis[p].push_back(row[0].toText());
            }
        }
    });
}

// Builds one sale from goods known to be on the shelf, records it and then updates the figures in
// memory. request.lines, chosen and nets get one entry a line together, and the loop after the
// sale pairs them by index, so nothing may be added to one of them alone.
void Generator::sale()
{
    const int warehouse = pick(static_cast<int>(m_warehouses.size()));
    std::vector<int> available = productsInStock(warehouse, 3);
    // An empty shelf triggers one purchase. That purchase draws a warehouse of its own, so this
    // one can still be empty afterwards, and the step then passes without a sale.
    if (available.empty()) {
        purchase(false);
        available = productsInStock(warehouse, 3);
        if (available.empty())
            return;
    }
    const bool foreign = chance(8);
    const double rate = foreign ? m_usdRate : 1.0;
    SalesInvoiceRequest request;
    RecentSale recent;
    recent.foreign = foreign;
    std::vector<int> chosen;
    std::vector<double> nets;
    for (int i = 0, n = 1 + pick(5); i < n; ++i) {
        const int p = any(available);
        if (std::find(chosen.begin(), chosen.end(), p) != chosen.end())
            continue;
        chosen.push_back(p);
        const ProductPlan& plan = m_products[static_cast<size_t>(p)];
        SaleLineInput line;
        line.productId = plan.id;
        line.nameEn = plan.name;
        const double onHand = stock(p, warehouse);
        // A box is sold only when two are on hand: with boxes of 12, a stock of 24 allows it and
        // 23 does not. Otherwise 1 to 3 pieces are sold, which fit because available holds only
        // products with at least 3. The chance is not drawn at all when an earlier condition
        // fails.
        const bool big = plan.unit2Factor > 1 && onHand >= plan.unit2Factor * 2 && chance(15);
        line.unitFactor = big ? plan.unit2Factor : 1.0;
        line.unitId = big ? std::optional<QString>(QStringLiteral("unit-2")) : std::nullopt;
        line.qty = plan.imei ? 1 : (big ? 1 : std::min(1.0 + pick(3), std::floor(onHand)));
        line.baseQty = line.qty * line.unitFactor;
        line.unitPrice = cents(plan.price * line.unitFactor / rate);
        line.discountRate = chance(15) ? 5 : 0;
        line.taxPercent = chance(35) ? 10 : 0;
        const InvoiceLineAmounts amounts = invoiceLineAmounts(line.qty, line.unitPrice, line.discountRate, line.taxPercent);
        line.taxAmount = amounts.taxAmount;
        line.lineTotal = amounts.total;
        line.warehouseId = m_warehouses[static_cast<size_t>(warehouse)];
        // The unit is only read here and leaves its queue after the sale is recorded, so a refused
        // sale keeps it available. A product appears once on an invoice, so the same id cannot be
        // on two lines.
        if (plan.imei)
            line.imeiIds << m_imeis[p].front();
        request.subtotal += amounts.net;
        request.taxAmount += amounts.taxAmount;
        nets.push_back(amounts.net);
        request.lines.push_back(line);
    }
    if (!foreign && chance(6)) {
        // Braces are evaluated from left to right, so the vendor and the two amounts are drawn in
        // a fixed order. Dollar invoices get no delivery, which is why both conversion rates can
        // be 1.
        AdditionalServiceEntry delivery{any(m_vendors),           QStringLiteral("Delivery"), 1,   std::nullopt, std::nullopt,
                                        cents(between(100, 400)), cents(between(400, 800)),   0.0, 0.0};
        request.additionalServices.push_back(convertAdditionalService(delivery, 1.0, 1.0));
        // The service joins the subtotal before the discount is worked out, so an invoice discount
        // falls on goods and delivery alike.
        request.subtotal += additionalServicesSaleTotal(request.additionalServices);
    }
    request.discountAmount = chance(12) ? cents(request.subtotal * 0.03) : 0.0;
    request.total = invoiceTotal(request.subtotal, request.discountAmount, request.taxAmount);
    request.warehouseId = m_warehouses[static_cast<size_t>(warehouse)];
    request.currencyId = foreign ? std::optional<QString>(m_usd) : std::nullopt;
    request.invoiceDate = m_now;
    const int how = pick(100);
    // A dollar sale is paid in full whatever the draw says. The branches that leave something
    // owing set a customer, since a debt needs someone to carry it; a sale paid in full may go
    // without one.
    if (foreign || how < 45) {
        request.amountPaid = request.total;
        if (chance(20))
            request.customerId = any(m_customers);
    } else if (how < 60) {
        request.customerId = any(m_customers);
        request.amountPaid = cents(request.total * 0.5);
    } else if (how < 80) {
        request.customerId = any(m_customers);
        request.paymentMethod = QStringLiteral("credit");
    } else {
        request.paymentMethod = QStringLiteral("bank");
        request.bankAccountId = any(m_banks);
        request.amountPaid = request.total;
        if (chance(50))
            request.customerId = any(m_customers);
    }
    document([&] {
        const SaleResult result = createSalesInvoice(m_db, tenantId, request);
        // The part of the invoice discount that falls on each line: 30 off a subtotal of 1000 is
        // 0.03. The test for a subtotal above 0 keeps the division from running on zero.
        const double share = request.subtotal > 0 ? std::clamp(request.discountAmount / request.subtotal, 0.0, 1.0) : 0.0;
        for (size_t i = 0; i < request.lines.size(); ++i) {
            const SaleLineInput& line = request.lines[i];
            const int p = chosen[i];
            stock(p, warehouse) -= line.baseQty;
            // A numbered unit leaves its queue; for other goods the price really paid per unit is
            // kept for a later return. It is rounded down: a net of 100 for 3 pieces with a share
            // of 0.03 is 97 / 3, kept as 32.33. Rounded up, returning every piece could ask back
            // more than was paid.
            if (!line.imeiIds.isEmpty())
                m_imeis[p].pop_front();
            else
                recent.lines.push_back({line.productId, line.nameEn, line.qty, line.unitFactor,
                                        std::floor(nets[i] * (1 - share) / line.qty * 100) / 100, line.taxPercent,
                                        *line.warehouseId});
        }
        if (request.customerId)
            m_receivable[*request.customerId] += (request.total - settledSaleAmount(request.amountPaid, request.total)) * rate;
        recent.id = result.id;
        recent.customerId = request.customerId;
        // Lines with numbered units put nothing into recent.lines, so equal sizes mean the sale
        // had none. Only such sales can be returned or cancelled, which lets saleReturn and
        // cancelSale put plain quantities back and leave m_imeis alone.
        if (!recent.lines.empty() && recent.lines.size() == request.lines.size()) {
            m_recentSales.push_back(recent);
            if (m_recentSales.size() > 200)
                m_recentSales.pop_front();
        }
    });
}

// Takes back at most one unit of the first line of a random kept sale and, for an exchange, hands
// out one piece of another product from the same warehouse.
void Generator::saleReturn(bool exchange)
{
    if (m_recentSales.empty())
        return;
    const size_t at = static_cast<size_t>(pick(static_cast<int>(m_recentSales.size())));
    // This has to be a copy, because the list entry is erased next and line refers into it. The
    // erase comes before the outcome is known, so a sale is picked once at most, even when the
    // service refuses or no product is found to hand out.
    const RecentSale sold = m_recentSales[at];
    m_recentSales.erase(m_recentSales.begin() + static_cast<std::ptrdiff_t>(at)); // one return per sale here
    const SoldLine& line = sold.lines.front();
    const int w = static_cast<int>(std::find(m_warehouses.begin(), m_warehouses.end(), line.warehouseId) - m_warehouses.begin());
    std::vector<SaleReturnLine> back{{line.productId,
                                      line.name,
                                      std::min(1.0, line.qty),
                                      std::nullopt,
                                      line.factor,
                                      line.netPerUnit,
                                      line.taxPercent,
                                      line.warehouseId,
                                      {}}};
    std::vector<SaleReturnLine> out;
    int swapped = -1;
    if (exchange) {
        const std::vector<int> available = productsInStock(w, 2);
        // Takes the first fitting product by position, without a draw. Numbered products are left
        // out because no unit id is chosen here, and the returned product because an exchange
        // should bring something else.
        for (int p : available)
            if (!m_products[static_cast<size_t>(p)].imei && m_products[static_cast<size_t>(p)].id != line.productId) {
                swapped = p;
                break;
            }
        if (swapped < 0)
            return;
        const ProductPlan& plan = m_products[static_cast<size_t>(swapped)];
        // Priced in the currency of the original sale: 700 in the base currency is 10 for a dollar
        // sale at 70.
        out.push_back({plan.id,
                       plan.name,
                       1,
                       std::nullopt,
                       1,
                       cents(plan.price / (sold.foreign ? m_usdRate : 1.0)),
                       0,
                       line.warehouseId,
                       {}});
    }
    QString method = QStringLiteral("cash");
    // A credit note needs a customer to hold it, so a draw of 2 on a sale without one stays with
    // cash.
    const int how = pick(3);
    if (how == 1)
        method = QStringLiteral("bank");
    else if (how == 2 && sold.customerId)
        method = QStringLiteral("credit_note");
    document([&] {
        SaleReturnService(m_db, tenantId, std::nullopt, clock())
            .createSaleReturn(sold.id, m_now, back, out, method, any(m_banks));
        const int p = static_cast<int>(
            std::find_if(m_products.begin(), m_products.end(), [&](const ProductPlan& plan) { return plan.id == line.productId; })
            - m_products.begin());
        // Stock counts base units: one returned box of 12 adds 12, while the piece handed out in
        // an exchange takes off 1.
        stock(p, w) += back.front().quantity * line.factor;
        if (swapped >= 0)
            stock(swapped, w) -= 1;
    });
}

void Generator::cancelSale()
{
    if (m_recentSales.empty())
        return;
    // Takes the newest kept sale. saleReturn erases each sale it picks, so no sale reaching this
    // point has had a return, and the full quantity of every line can go back on the shelf.
    const RecentSale sold = m_recentSales.back();
    m_recentSales.pop_back();
    document([&] {
        SaleReturnService(m_db, tenantId, std::nullopt, clock()).cancelSale(sold.id);
        for (const SoldLine& line : sold.lines) {
            const int p = static_cast<int>(std::find_if(m_products.begin(), m_products.end(),
                                                        [&](const ProductPlan& plan) { return plan.id == line.productId; })
                                           - m_products.begin());
            const int w
                = static_cast<int>(std::find(m_warehouses.begin(), m_warehouses.end(), line.warehouseId) - m_warehouses.begin());
            stock(p, w) += line.qty * line.factor;
        }
    });
}

void Generator::purchaseReturn()
{
    if (m_recentPurchases.empty())
        return;
    // Takes the oldest kept purchase and drops it at once, so each is tried a single time whether
    // or not it passes the check below.
    const RecentPurchase bought = m_recentPurchases.front();
    m_recentPurchases.pop_front();
    const PurchaseLineInput& line = bought.lines.front();
    const int p = static_cast<int>(
        std::find_if(m_products.begin(), m_products.end(), [&](const ProductPlan& plan) { return plan.id == line.productId; })
        - m_products.begin());
    const int w = static_cast<int>(std::find(m_warehouses.begin(), m_warehouses.end(), line.warehouseId) - m_warehouses.begin());
    // One purchase unit goes back, but two must be on the shelf: for a box of 12 that is 24 pieces
    // in the same warehouse. Goods may have been sold since the purchase, so the invoice alone
    // does not tell. Numbered products are passed over, as nothing here would take their ids out
    // of m_imeis.
    if (m_products[static_cast<size_t>(p)].imei || stock(p, w) < line.unitFactor * 2)
        return;
    PurchaseReturnRequest request;
    request.originalInvoiceId = bought.id;
    request.supplierId = bought.vendorId;
    request.paymentMethod = chance(60) ? QStringLiteral("credit") : QStringLiteral("cash");
    request.reason = QStringLiteral("Damaged in delivery");
    request.lines.push_back({line.productId, line.nameEn, 1, line.unitFactor, line.unitCost, line.warehouseId, std::nullopt});
    document([&] {
        PurchaseReturnService(m_db, tenantId, clock()).createPurchaseReturn(request);
        stock(p, w) -= line.unitFactor;
    });
}

void Generator::adjustment()
{
    const int w = pick(static_cast<int>(m_warehouses.size()));
    const std::vector<int> available = productsInStock(w, 5);
    if (available.empty())
        return;
    int p = any(available);
    if (m_products[static_cast<size_t>(p)].imei)
        return;
    // Gives a gain of 1 to 3 or a loss of 1 to 3. The products were chosen with at least 5 on
    // hand, so a loss still leaves 2 or more. Damage is drawn only for a loss.
    const double change = chance(40) ? 1 + pick(3) : -(1 + pick(3));
    const bool damage = change < 0 && chance(30);
    document([&] {
        StockAdjustmentService(m_db, tenantId, std::nullopt, clock())
            .createAdjustment(
                m_now, damage ? QStringLiteral("damage") : QStringLiteral("adjustment"),
                {{m_products[static_cast<size_t>(p)].id, m_products[static_cast<size_t>(p)].name, change, std::nullopt}},
                std::nullopt, QStringLiteral("Stock count"), m_warehouses[static_cast<size_t>(w)]);
        stock(p, w) += change;
    });
}

void Generator::receipt()
{
    const QString customer = any(m_customers);
    const double owed = m_receivable[customer];
    // Small balances are passed over, which also keeps zero and negative payments out. Each
    // receipt takes 70 percent: 1000 leaves 300, then 90, and the customer is skipped until new
    // debt brings the figure back to 100.
    if (owed < 100)
        return;
    const bool bank = chance(30);
    PartyMoneyRequest request{customer,
                              cents(owed * 0.7),
                              std::nullopt,
                              bank ? QStringLiteral("bank") : QStringLiteral("cash"),
                              bank ? std::optional<QString>(any(m_banks)) : std::nullopt,
                              m_now,
                              QStringLiteral("Payment on account")};
    document([&] {
        PaymentReceiptService(m_db, tenantId).receiveCustomerPayment(request);
        m_receivable[customer] -= request.amount;
    });
}

void Generator::vendorPayment()
{
    const QString vendor = any(m_vendors);
    const double owed = m_payable[vendor];
    // The same limit with 60 percent a time: 1000 leaves 400, then 160, then 64, where the
    // payments stop.
    if (owed < 100)
        return;
    const bool bank = chance(50);
    PartyMoneyRequest request{vendor,
                              cents(owed * 0.6),
                              std::nullopt,
                              bank ? QStringLiteral("bank") : QStringLiteral("cash"),
                              bank ? std::optional<QString>(any(m_banks)) : std::nullopt,
                              m_now,
                              QStringLiteral("Settlement")};
    document([&] {
        PaymentReceiptService(m_db, tenantId).payVendor(request);
        m_payable[vendor] -= request.amount;
    });
}

void Generator::expense()
{
    ExpenseRequest request;
    request.expenseTypeId = any(m_expenseTypes);
    request.amount = cents(between(200, 20000));
    request.paymentMethod = chance(25) ? QStringLiteral("bank") : QStringLiteral("cash");
    if (request.paymentMethod == QStringLiteral("bank"))
        request.bankAccountId = any(m_banks);
    request.expenseDate = m_now;
    request.notes = QStringLiteral("Monthly");
    // An expense changes none of the figures in memory, so nothing has to follow the service call.
    document([&] { ExpenseService(m_db, tenantId).recordExpense(request); });
}

void Generator::depotStockIn()
{
    const QString item = any(m_depotItems);
    const double qty = static_cast<double>(1 + pick(40));
    // The bill number follows the count of recorded documents. That count rises with each recorded
    // entry, so no two recorded entries share a number, although the numbers have gaps.
    DepotStockInEntry entry{.entryDate = m_now,
                            .accountId = any(m_vendors),
                            .itemId = item,
                            .currencyId = chance(30) ? std::optional<QString>(m_usd) : std::nullopt,
                            .billNo = QStringLiteral("D-%1").arg(m_documents + 1),
                            .unit = QStringLiteral("box"),
                            .qty = qty,
                            .cost = cents(between(20, 900))};
    // The cost is drawn in the base currency and converted only once the entry turned out to be in
    // dollars: 700 at a rate of 70 becomes 10.
    if (entry.currencyId)
        entry.cost = cents(entry.cost / m_usdRate);
    document([&] {
        DepotService(m_db, tenantId).saveStockIn(entry);
        m_depotOnHand[item] += qty;
    });
}

// Buys 400 to 799 base units of one raw material for the first warehouse, paid in full. The id
// must belong to a stored product, since the row is dereferenced without a test. m_stock is not
// touched, as it covers only m_products; productionRun looks into inventory_lots instead.
void Generator::buyMaterial(const QString& productId)
{
    const Product product = *m_db.products().findByKey(productId);
    PurchaseInvoiceInput input;
    input.vendorId = any(m_vendors);
    input.warehouseId = m_warehouses.front();
    input.invoiceDate = m_now;
    PurchaseLineInput line;
    line.productId = product.id;
    line.nameEn = product.nameEn;
    line.qty = 400 + pick(400);
    line.unitFactor = 1.0;
    line.baseQty = line.qty;
    line.unitCost = cents(product.purchasePrice * between(0.9, 1.1));
    const InvoiceLineAmounts amounts = invoiceLineAmounts(line.qty, line.unitCost, 0, 0);
    line.lineTotal = amounts.total;
    line.warehouseId = *input.warehouseId;
    input.lines.push_back(line);
    input.subtotal = amounts.net;
    input.total = invoiceTotal(input.subtotal, 0, 0);
    input.amountPaid = input.total;
    document([&] { createPurchaseInvoice(m_db, tenantId, input, clock()); });
}

// Uses up one to three materials from lots on hand and posts a run with one or two outputs. run()
// calls it with m_rng swapped for m_productionRng, so its draws and those of buyMaterial all come
// from that sequence.
void Generator::productionRun()
{
    const std::optional<QString> baseUnit = QStringLiteral("unit-1");
    ManualRunRequest run;
    run.comment = QStringLiteral("Bakery batch");
    for (int i = 0, n = 1 + pick(3); i < n; ++i) {
        const QString material = m_materials[static_cast<size_t>((i + pick(5)) % 5)];
        if (std::any_of(run.rawLines.begin(), run.rawLines.end(), [&](const ManualRunRawLine& l) { return l.productId == material; }))
            continue;
        const double used = 5 + pick(20);
        // A raw line names a single lot, so one lot must cover the quantity alone; the oldest that
        // does is taken, and its warehouse goes on the line. The query runs again after a
        // purchase, whose lot of at least 400 is well above the 24 a line can use.
        const auto lotWith = [&] {
            return m_db.customSelect(QStringLiteral("SELECT id, warehouse_id FROM inventory_lots WHERE product_id = ? AND "
                                                    "qty_remaining >= ? ORDER BY received_at, rowid LIMIT 1"),
                                     {material, used});
        };
        SqlResult lot = lotWith();
        if (lot.rows.empty()) {
            buyMaterial(material);
            lot = lotWith();
            // The purchase may have been refused. The material is then left out and the run goes
            // on with the others.
            if (lot.rows.empty())
                continue;
        }
        // In the base unit: a line without one would count in sacks of 25.
        run.rawLines.push_back(ManualRunRawLine{material, lot.rows[0][1].toText(), lot.rows[0][0].toText(), baseUnit, 1, used,
                                                chance(20) ? 1.0 : 0.0,
                                                (run.rawLines.empty() && m_productionRuns % 3 == 0) || chance(10) ? 1.0 : 0.0});
    }
    if (run.rawLines.empty())
        return;
    const int outputs = 1 + pick(2);
    for (int i = 0; i < outputs; ++i) {
        // A single output carries all 100, two carry 60 and 40. One output in ten gets 5 less, so
        // the shares can add up to less than 100, for example 55 and 40.
        const double share = outputs == 1 ? 100.0 : (i == 0 ? 60.0 : 40.0);
        run.outputLines.push_back(ManualRunOutputLine{m_madeGoods[static_cast<size_t>(pick(3))], m_warehouses.front(), std::nullopt,
                                                      baseUnit, 1, static_cast<double>(10 + pick(40)),
                                                      chance(10) ? 1.0 : 0.0, chance(10) ? share - 5 : share,
                                                      chance(30) ? cents(between(50, 400)) : 0.0});
    }
    ManualProductionService service(m_db, tenantId, std::nullopt, clock());
    run.productionNumber = service.proposedNumber();
    // Counts the runs tried, refused ones included. The raw lines above test it for every third
    // run, starting with the first, so that those runs get their last figure set without leaving
    // it to chance.
    ++m_productionRuns;
    document([&] { service.post(run); });
}

void Generator::depotStockOut()
{
    std::vector<QString> held;
    for (const auto& [item, qty] : m_depotOnHand)
        if (qty >= 1.0)
            held.push_back(item);
    if (held.empty())
        return;
    const QString item = any(held);
    // The smaller of the stock and the draw, so the figure cannot fall below 0: with 4 on hand and
    // a draw of 9, 4 are issued.
    const double qty = std::min(m_depotOnHand[item], static_cast<double>(1 + pick(10)));
    document([&] {
        DepotService(m_db, tenantId).saveStockOut({.entryDate = m_now, .itemId = item, .qty = qty, .expenseTypeId = any(m_expenseTypes)});
        m_depotOnHand[item] -= qty;
    });
}

void Generator::serviceInvoice()
{
    // Its own sequence, so the other documents come out as they did before service invoices.
    const auto servicePick = [this](int n) { return static_cast<int>(m_serviceRng() % static_cast<quint64>(std::max(n, 1))); };
    ServiceInvoiceInput in;
    in.invoiceDate = m_now;
    in.cashAccountId = m_cash;
    const int lines = 1 + servicePick(2);
    for (int i = 0; i < lines; ++i) {
        const ServicePlan& plan = m_services[static_cast<size_t>(servicePick(static_cast<int>(m_services.size())))];
        in.lines.push_back(ServiceLine{servicePick(5) == 0 ? 10.0 : 0.0, plan.name, double(1 + servicePick(3)), plan.id,
                                       servicePick(3) == 0 ? 10.0 : 0.0, std::nullopt, plan.rate});
    }
    double total = 0.0;
    for (const ServiceLine& line : in.lines)
        total += serviceLineAmounts(line.quantity, line.unitPrice, line.discountRate, line.taxPercent).total;
    // The received sum is handed over as text with two decimals, the same form the part payment
    // below uses: 40 percent of 1250 is sent as 500.00.
    const QString whole = QString::number(total, 'f', 2);
    // Drawn before the switch, also for the walk-in case that does not use it, so that case takes
    // as many draws as the part-paid and credit ones.
    const QString customer = m_customers[static_cast<size_t>(servicePick(static_cast<int>(m_customers.size())))];
    // In turn: a walk-in paying cash, a customer paying by bank, one paying part, one on credit.
    switch (m_serviceInvoices++ % 4) {
    case 0:
        in.received = whole;
        break;
    case 1:
        in.paymentMethod = QStringLiteral("bank");
        in.bankAccountId = m_banks[static_cast<size_t>(servicePick(static_cast<int>(m_banks.size())))];
        in.customerId = customer;
        in.received = whole;
        break;
    case 2:
        in.customerId = customer;
        in.received = QString::number(cents(total * 0.4), 'f', 2);
        break;
    default:
        in.customerId = customer;
        break;
    }
    // Only an invoice with a customer adds to the debts. The catalogue rates are in the base
    // currency, so no exchange rate is applied here as it is in sale().
    document([&] {
        ServiceInvoiceService(m_db, tenantId, std::nullopt, clock()).createInvoice(in);
        if (in.customerId)
            m_receivable[*in.customerId] += total - settledSaleAmount(in.received.toDouble(), total);
    });
}

void Generator::staff()
{
    // A sequence of its own, drawn after the trading, so every other document comes out as before.
    std::swap(m_rng, m_hrRng);
    const QDateTime start(QDate(2025, 1, 1), QTime(9, 0));
    const QString departments[] = {QStringLiteral("Sales"), QStringLiteral("Stores"), QStringLiteral("Accounts")};
    const QString designations[] = {QStringLiteral("Cashier"), QStringLiteral("Storekeeper"), QStringLiteral("Accountant"),
                                    QStringLiteral("Driver")};
    // No service writes these yet: they go in as the departments and shifts tabs would write them.
    m_db.transaction([&] {
        // The ids dept-1 to dept-3, desig-1 to desig-4 and shift-1 and shift-2 are the ones the
        // employee loop builds from e % 3, e % 4 and e % 2, so the counts here and the divisors
        // there have to change together.
        for (int i = 0; i < 3; ++i)
            m_db.departments().insert(DepartmentsCompanion::insert(QStringLiteral("dept-%1").arg(i + 1), tenantId, departments[i]));
        for (int i = 0; i < 4; ++i)
            m_db.designations().insert(
                DesignationsCompanion::insert(QStringLiteral("desig-%1").arg(i + 1), tenantId, designations[i]));
        m_db.shifts().insert(ShiftsCompanion::insert(QStringLiteral("shift-1"), tenantId, QStringLiteral("Day"), 480, 1020));
        m_db.shifts().insert(ShiftsCompanion::insert(QStringLiteral("shift-2"), tenantId, QStringLiteral("Evening"), 840, 1320));
    });

    const QString firstNames[] = {QStringLiteral("Ahmad"), QStringLiteral("Zahra"), QStringLiteral("Karim"), QStringLiteral("Nadia"),
                                  QStringLiteral("Hamid"), QStringLiteral("Maryam"), QStringLiteral("Farid"), QStringLiteral("Laila")};
    const QString lastNames[] = {QStringLiteral("Ahmadi"), QStringLiteral("Rahimi"), QStringLiteral("Hakimi"), QStringLiteral("Noori"),
                                 QStringLiteral("Sultani")};
    const QString payslipTypes[] = {QStringLiteral("monthly"), QStringLiteral("daily"), QStringLiteral("hourly")};
    const double salaries[] = {18000, 900, 120};
    std::vector<QString> staffIds;
    std::vector<QString> staffShifts; // empty for an inactive employee
    for (int e = 0; e < m_options.employees; ++e) {
        m_now = start.addDays(pick(30));
        EmployeeInput in;
        in.shiftId = QStringLiteral("shift-%1").arg(1 + e % 2);
        in.departmentId = QStringLiteral("dept-%1").arg(1 + e % 3);
        in.designationId = QStringLiteral("desig-%1").arg(1 + e % 4);
        // Eight first names and five last names give 40 different pairs. From e = 40 on the pairs
        // repeat, so a number is added: without it employee 41 would have the same name as
        // employee 1.
        in.name = firstNames[e % 8] + QLatin1Char(' ') + lastNames[(e / 8) % 5] + (e >= 40 ? QStringLiteral(" %1").arg(e + 1) : QString());
        in.email = QStringLiteral("staff%1@kabul-traders.af").arg(e + 1);
        in.phone = QStringLiteral("+9378%1").arg(1000000 + pick(8999999));
        in.emergencyContact = QStringLiteral("+9379%1").arg(1000000 + pick(8999999));
        in.gender = e % 8 % 2 == 0 ? QStringLiteral("male") : QStringLiteral("female");
        // The day stops at 28, so it exists in every month; a draw up to 31 could give an invalid
        // date such as 30 February.
        in.dateOfBirth = QDateTime(QDate(1975 + pick(25), 1 + pick(12), 1 + pick(28)), QTime(0, 0));
        in.presentAddress = QStringLiteral("District %1, Kabul").arg(1 + pick(22));
        in.permanentAddress = QStringLiteral("Herat");
        in.maritalStatus = chance(60) ? QStringLiteral("married") : QStringLiteral("single");
        in.nationalId = QStringLiteral("1400-0%1-%2").arg(1 + pick(9)).arg(10000 + e, 5, 10, QLatin1Char('0'));
        in.joiningDate = QDateTime(QDate(2020 + pick(5), 1 + pick(12), 1 + pick(28)), QTime(0, 0));
        in.status = e % 10 == 9 ? QStringLiteral("inactive") : QStringLiteral("active");
        in.payslipType = payslipTypes[e % 3];
        in.salary = cents(salaries[e % 3] * between(1.0, 2.5));
        in.taxType = e % 4 == 3 ? QStringLiteral("fixed") : QStringLiteral("percent");
        // Every fourth employee pays a fixed sum, worked out once as 5 percent of the salary, so
        // 900 for 18000. For the others the value is a percentage from 0 to 10.
        in.taxValue = e % 4 == 3 ? cents(in.salary * 0.05) : double(pick(11));
        in.currencyId = e % 6 == 5 ? std::optional<QString>(m_usd) : std::nullopt;
        in.bankName = chance(50) ? QStringLiteral("Azizi Bank") : QString();
        in.bankAccountNumber = in.bankName.isEmpty() ? QString() : QStringLiteral("AZ%1").arg(100000 + pick(899999));
        document([&] { staffIds.push_back(EmployeeService(m_db, tenantId, std::nullopt, clock()).create(in)); });
        staffShifts.push_back(in.status == QLatin1StringView("active") ? in.shiftId : QString());
    }
    const std::tuple<const char*, int, bool> typePlans[] = {{"Annual", 20, true}, {"Sick", 10, true}, {"Unpaid", 0, false},
                                                           {"Maternity", 90, true}, {"Hajj", 30, false}};
    std::vector<QString> types;
    for (int t = 0; t < m_options.leaveTypes; ++t) {
        const auto& [name, days, paid] = typePlans[t % 5];
        // The five plans are used in turn, and from the sixth type on a number keeps the names
        // apart: t = 5 becomes "Annual 2".
        const QString typeName = QString::fromLatin1(name) + (t >= 5 ? QStringLiteral(" %1").arg(t / 5 + 1) : QString());
        m_now = start;
        document([&] { types.push_back(LeaveService(m_db, tenantId, std::nullopt, clock()).createType(typeName, days, QString(), paid)); });
    }
    // The n-th request of an employee starts n × 20 days in and lasts at most nine days, so none
    // overlaps another of the same employee.
    const QString statuses[] = {QStringLiteral("approved"), QStringLiteral("approved"), QStringLiteral("pending"),
                                QStringLiteral("rejected")};
    const qint64 employeeCount = static_cast<qint64>(staffIds.size());
    for (int r = 0; r < m_options.leaveRequests && !types.empty() && employeeCount > 0; ++r) {
        // The requests go round the employees in turn: with 100 employees, r = 250 is round 2 for
        // employee 50, starting 40 to 45 days after 5 January 2025.
        const qint64 round = r / employeeCount;
        const QDate first = QDate(2025, 1, 5).addDays(round * 20 + pick(6));
        const QDate last = first.addDays(pick(4));
        // The request is entered on the day it begins or up to four days earlier. The service
        // reads this time through the clock, so it must be set before the call.
        m_now = QDateTime(first.addDays(-pick(5)), QTime(10, 0));
        document([&] {
            LeaveService(m_db, tenantId, std::nullopt, clock())
                .createRequest(staffIds[static_cast<size_t>(r % employeeCount)], any(types), QDateTime(first, QTime(0, 0)),
                               QDateTime(last, QTime(0, 0)), statuses[pick(4)], chance(30) ? QStringLiteral("Family matters") : QString());
        });
    }
    for (int o = 0; o < m_options.overtimeEntries && !staffIds.empty(); ++o) {
        const QDateTime day = QDateTime(QDate(2025, 1, 1).addDays(pick(729)), QTime(0, 0));
        m_now = day.addSecs(19 * 3600);
        const bool fixed = chance(30);
        // Hours come in quarters from 0.25 to 4. The rate and the fixed amount are both drawn and
        // passed on for either kind of entry, so an hourly and a fixed one use the same number of
        // draws.
        const double hours = double(1 + pick(16)) / 4.0;
        const double rate = cents(between(60, 250));
        const double amount = cents(between(200, 2000));
        document([&] {
            OvertimeService(m_db, tenantId, std::nullopt, clock())
                .create(any(staffIds), day, fixed ? QStringLiteral("fixed") : QStringLiteral("hourly"), hours, rate, amount,
                        chance(20) ? QStringLiteral("Stock count") : QString());
        });
    }
    // One sheet a shift and working day (Fridays off) from 1 January 2025, a row for each active
    // employee of the shift, as the attendance tab saves it.
    int worked = 0;
    // d walks the calendar while worked counts the days with sheets. For three days from Wednesday
    // 1 January 2025 these are the 1st, 2nd and 4th, as the 3rd is a Friday. With attendanceDays
    // at 0 nothing is drawn or written.
    for (int d = 0; worked < m_options.attendanceDays; ++d) {
        const QDate date = QDate(2025, 1, 1).addDays(d);
        if (date.dayOfWeek() == Qt::Friday)
            continue;
        ++worked;
        m_now = QDateTime(date, QTime(17, 30));
        for (const char* shift : {"shift-1", "shift-2"}) {
            const QString shiftId = QString::fromLatin1(shift);
            // These have to match the start values 480 and 840 given to the two shifts when they
            // were inserted above, or everyone on the sheet would seem early or late.
            const int checkIn = shiftId == QLatin1StringView("shift-1") ? 480 : 840;
            std::vector<AttendanceEntry> entries;
            for (size_t e = 0; e < staffIds.size(); ++e) {
                if (staffShifts[e] != shiftId)
                    continue;
                // Of 100 rows about 7 are absent and carry no times, 8 are late by 5 to 44, and
                // the rest check in at the start of the shift.
                const int roll = pick(100);
                if (roll < 7)
                    entries.push_back({staffIds[e], QStringLiteral("absent"), std::nullopt, std::nullopt, QString()});
                else
                    entries.push_back({staffIds[e], roll < 15 ? QStringLiteral("late") : QStringLiteral("present"),
                                       checkIn + (roll < 15 ? 5 + pick(40) : 0), checkIn + 540, QString()});
            }
            if (!entries.empty())
                document([&] { AttendanceService(m_db, tenantId, clock()).saveDay(QDateTime(date, QTime(0, 0)), shiftId, entries); });
        }
    }
    std::swap(m_rng, m_hrRng);
}

// A few filed documents with small files, their categories and account attachments, written
// through the library's services; nothing random, so every other document comes out as before.
void Generator::documentLibrary()
{
    // These calls do not go through document(), so an exception here ends the whole generation,
    // and the documents are not in the counts of the report. The times come from m_now as staff()
    // left it.
    DocumentService library(m_db, tenantId);
    const QStringList categories{QStringLiteral("Licences"), QStringLiteral("Contracts"), QStringLiteral("Receipts")};
    std::vector<QString> categoryIds;
    for (const QString& name : categories)
        categoryIds.push_back(library.saveCategory(std::nullopt, name, m_now).id);
    // Everything follows from the index: documents 3 and 7 stay without a category, i % 3 gives 0,
    // 1 or 2 files, and the file sizes run from 576 to 960 bytes.
    for (int i = 0; i < 8; ++i) {
        DocumentDraft draft;
        draft.name = QStringLiteral("Document %1").arg(i + 1);
        draft.details = i % 2 ? QStringLiteral("Kept for the shop's records") : QString();
        if (i % 4 != 3)
            draft.categoryId = categoryIds[static_cast<size_t>(i) % categoryIds.size()];
        for (int f = 0; f < i % 3; ++f)
            draft.newFiles.append({QStringLiteral("page-%1.txt").arg(f + 1), QByteArray(512 + 64 * i, 'a' + char(f))});
        // One second more for each document gives them different times, so sorting by time has a
        // definite order.
        library.saveDocument(draft, m_now.addSecs(i));
    }
    AccountAttachmentService attachments(m_db, tenantId);
    if (!m_customers.empty())
        attachments.add(m_customers.front(), QStringLiteral("id-card.txt"), QByteArray(700, 'c'), m_now);
    if (!m_vendors.empty())
        attachments.add(m_vendors.front(), QStringLiteral("licence.txt"), QByteArray(900, 'v'), m_now);
}

void Generator::shareholders()
{
    // Two owners, each with capital paid into the first bank and some taken out again, posted as
    // the shareholders hub posts them. Fixed figures: no draw of any sequence changes.
    ShareholderService service(m_db, tenantId);
    const Account bank = *m_db.accounts().findByKey(m_banks.front());
    // The dates are fixed and do not depend on m_now. The first owner pays in 500000 on 2 January
    // 2025 and takes out 20000 on 11 February; the second does the same a day later with twice the
    // amounts.
    const QDateTime day(QDate(2025, 1, 2), QTime(9, 0));
    const QString names[] = {QStringLiteral("Main Partner One"), QStringLiteral("Main Partner Two")};
    for (int i = 0; i < 2; ++i) {
        const QString id = QStringLiteral("owner-%1").arg(i + 1);
        // The order matters: the ledger account is linked first because the party row stores its
        // id, and the row is inserted before the postings because they refer to the owner by id.
        auto row = AccountsCompanion::insert(id, tenantId, QString(PartyType::shareholder), names[i]);
        row.coaAccountId = std::optional<QString>(AccountCoaLinker::linkNewAccount(QString(PartyType::shareholder), m_db, names[i], tenantId));
        m_db.accounts().insert(row);
        service.postInvestment({.currencyId = std::nullopt,
                                .date = day.addDays(i),
                                .depositAccount = bank,
                                .details = {},
                                .shareholderId = id,
                                .amount = 500000.0 * (i + 1)});
        service.postWithdrawal({.currencyId = std::nullopt,
                                .date = day.addDays(40 + i),
                                .details = {},
                                .shareholderId = id,
                                .withdrawalAccount = *m_db.accounts().findByKey(m_banks.front()),
                                .amount = 20000.0 * (i + 1)});
    }
}

void Generator::run(const std::function<void(qint64)>& progress, GeneratorReport& report)
{
    const QDateTime start(QDate(2025, 1, 1), QTime(0, 0));
    const qint64 total = m_options.invoices;
    // A group size of 0 or less would write nothing and leave the loop below running for ever, so
    // it is raised to 1.
    const qint64 group = std::max(1, m_options.documentsPerTransaction);
    // Opening stock: one received purchase per warehouse and a few more.
    m_now = start.addSecs(8 * 3600);
    // Each purchase draws its warehouse, so the goods are spread by chance: 400 products give 2 +
    // 50 = 52 purchases. This runs for a total of 0 as well, so even a book without sales has
    // stock and vendors' bills.
    m_db.transaction([&] {
        for (int i = 0; i < 2 + m_options.products / 8; ++i)
            purchase(false);
    });
    qint64 written = 0;
    // written counts steps. Each step tries one sale, after at most one other piece of business. A
    // sale can be refused or find no goods, so the total is the number of attempts and not exactly
    // the number of stored invoices.
    while (written < total) {
        // One group is one commit, which keeps the waiting for the disk low. A refused document
        // loses only its own rows, but an exception that gets past document() takes the whole
        // group with it.
        m_db.transaction([&] {
            for (qint64 k = 0; k < group && written < total; ++k, ++written) {
                // Two fiscal years of trading, in order, during opening hours.
                const qint64 day = written * 729 / std::max<qint64>(total, 1);
                // The day follows from the progress: of 1000 steps, step 500 is day 364, 31
                // December 2025, and step 501 is day 365, 1 January 2026. The time is drawn
                // between 08:00:00 and 17:59:59.
                m_now = start.addDays(day).addSecs(8 * 3600 + pick(10 * 3600));
                // The limits below are running sums out of 1000: under 110 is a purchase, the next
                // 30 receive goods in transit, the next 30 are returns, and so on up to 356. The
                // other 644 steps make only the sale. Widening one band moves the limits after it.
                const int roll = pick(1000);
                if (roll < 110)
                    purchase(chance(15));
                else if (roll < 140)
                    receiveTransit();
                else if (roll < 170)
                    saleReturn(false);
                else if (roll < 180)
                    saleReturn(true);
                else if (roll < 190)
                    cancelSale();
                else if (roll < 197)
                    purchaseReturn();
                else if (roll < 205)
                    adjustment();
                else if (roll < 255)
                    receipt();
                else if (roll < 280)
                    vendorPayment();
                else if (roll < 310)
                    expense();
                else if (roll < 326) {
                    // The depot draws from a sequence of its own, so the other documents come out
                    // as they did before the depot.
                    std::swap(m_rng, m_depotRng);
                    if (roll < 320)
                        depotStockIn();
                    else
                        depotStockOut();
                    // The engines must be swapped back before sale() below, or that sale would
                    // draw from the depot sequence and the trading would differ from there on.
                    std::swap(m_rng, m_depotRng);
                }
                else if (roll < 346)
                    serviceInvoice();
                else if (roll < 356) {
                    // Production draws from a sequence of its own and touches only its own products.
                    std::swap(m_rng, m_productionRng);
                    productionRun();
                    // Swapped back for the same reason as after the depot: the sale that follows
                    // belongs to the trading sequence.
                    std::swap(m_rng, m_productionRng);
                }
                sale();
            }
        });
        if (progress)
            progress(written);
    }
    // Goods still on the way at the end are received now, so no purchase stays open.
    // receiveTransit removes an invoice from the queue even when it is refused, which is what ends
    // this loop.
    while (!m_inTransit.empty())
        m_db.transaction([&] { receiveTransit(); });
    // The staff come after the trading because staff() moves m_now back to 2025 and forward again
    // as it needs; in the middle of the trading that would disturb the times.
    staff();
    documentLibrary();
    shareholders();
    // Both counts cover only what went through document(), opening purchases and staff entries
    // included.
    report.documents = m_documents;
    report.refused = m_refused;
}

} // namespace

QString generatorFingerprint(const GeneratorOptions& options)
{
    // A book is reused only if this text matches, so it has to name every option that changes the
    // content. The password, the path and documentsPerTransaction are not in it. When the
    // generator itself writes something different, formatVersion has to go up, or older files
    // would pass as current ones.
    return QStringLiteral("v%1 invoices=%2 products=%3 parties=%4 seed=%5 %6 staff=%7/%8/%9/%10")
        .arg(formatVersion)
        .arg(options.invoices)
        .arg(options.products)
        .arg(options.parties)
        .arg(options.seed)
        .arg(options.encrypted ? QStringLiteral("encrypted") : QStringLiteral("plain"))
        .arg(options.employees)
        .arg(options.leaveTypes)
        .arg(options.leaveRequests)
        .arg(options.overtimeEntries)
        // Books made before the attendance rows keep their fingerprint.
        + (options.attendanceDays > 0 ? QStringLiteral(" attendance=%1").arg(options.attendanceDays) : QString());
}

OpenedBusiness openGeneratedBusiness(const QString& path, const QString& password, bool encrypted)
{
    // The database object works on the connection it is given by reference, so the connection must
    // be opened first and stay alive as long as opened.db does.
    OpenedBusiness opened;
    if (encrypted) {
        opened.connection = SqliteExecutor::openEncrypted(path, databaseKeyForPassword(password));
    } else {
        // The same engine settings as a business connection, without the key.
        opened.connection = SqliteExecutor::openPlain(path);
        // The first statement lets a locked database be waited for up to five seconds. In the
        // second the minus sign makes SQLite read the cache size as KiB and not as a number of
        // pages.
        opened.connection->execute(QStringLiteral("PRAGMA busy_timeout = 5000;"));
        opened.connection->execute(QStringLiteral("PRAGMA cache_size = -%1;").arg(kPageCacheKiB));
        switchToWal(*opened.connection);
    }
    opened.db = std::make_unique<AppDatabase>(*opened.connection);
    // Runs before anything else uses the file, so that a new working file has its tables by the
    // time generateBusiness stores the marker.
    opened.db->migrate();
    opened.tenantId = tenantId;
    return opened;
}

bool isGeneratedWith(const GeneratorOptions& options)
{
    // The whole text has to match, "done " included, so a half-built file does not count. A wrong
    // password gives an empty marker and therefore false.
    return storedMarker(options.path, options.password, options.encrypted)
        == QStringLiteral("done ") + generatorFingerprint(options);
}

GeneratorReport generateBusiness(const GeneratorOptions& options, const std::function<void(qint64)>& progress)
{
    if (options.path.isEmpty())
        throw std::invalid_argument("An output path is needed");
    if (options.encrypted && options.password.isEmpty())
        throw std::invalid_argument("An encrypted business needs a password");
    if (options.invoices < 0 || options.products < 5 || options.parties < 1)
        throw std::invalid_argument("At least five products and one customer are needed");
    if (options.employees < 0 || options.leaveTypes < 0 || options.leaveRequests < 0 || options.overtimeEntries < 0
        || options.attendanceDays < 0)
        throw std::invalid_argument("The staff counts cannot be negative");
    GeneratorReport report;
    const QString fingerprint = generatorFingerprint(options);
    // An existing file is either reused as it is or left alone with an exception; this function
    // does not overwrite it. On reuse report.seconds and the document counts keep their starting
    // values.
    if (QFileInfo::exists(options.path)) {
        if (!isGeneratedWith(options))
            throw std::runtime_error(
                "The output file exists and is not a business generated with these options; it is left as it is");
        report.reused = true;
        report.fileBytes = QFileInfo(options.path).size();
        return report;
    }
    // A working file is ours to replace only when it says so (an earlier run was stopped).
    const QString working = workingPath(options.path);
    if (QFileInfo::exists(working)) {
        // Only a working file stamped as building with the same options is thrown away and started
        // anew. One with other options, or with no readable marker, stops the call before anything
        // is deleted.
        if (storedMarker(working, options.password, options.encrypted) != QStringLiteral("building ") + fingerprint)
            throw std::runtime_error("A working file of another origin is in the way; it is left as it is");
        removeWithSideFiles(working);
    }
    QDir().mkpath(QFileInfo(options.path).absolutePath());

    QElapsedTimer timer;
    timer.start();
    {
        OpenedBusiness opened = openGeneratedBusiness(working, options.password, options.encrypted);
        // Stamped before any other data goes in, so that a run stopped halfway can be recognised
        // by the next one and cleared.
        opened.db->setPref(markerKey, QStringLiteral("building ") + fingerprint);
        Generator generator(*opened.db, options);
        generator.setUpMasterData();
        generator.run(progress, report);
        // Written only after run() has returned. An exception on the way leaves the building
        // stamp, so the file cannot be taken for a finished book.
        opened.db->setPref(markerKey, QStringLiteral("done ") + fingerprint);
        // Moves everything from the log into the main file. The rename below and the later copies
        // handle the main file alone, so pages still in the log would be lost to them.
        opened.connection->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
        opened.connection->close();
    }
    // Closing checkpointed the log; what is left of it holds nothing.
    for (const char* suffix : {"-wal", "-shm"})
        QFile::remove(working + QString::fromLatin1(suffix));
    // QFile::rename does not replace an existing file, so if something has appeared under the
    // target name in the meantime, the call fails and both files stay.
    if (!QFile::rename(working, options.path))
        throw std::runtime_error("The finished file could not be moved into place");
    report.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    report.fileBytes = QFileInfo(options.path).size();
    return report;
}

OpenedBusiness openWorkingCopy(const QString& bookPath, const QString& workPath, const QString& password, bool encrypted)
{
    // QFile::copy does not overwrite, so an old working copy has to go first, and its side files
    // with it. Copying the main file alone is enough because a finished book has its log folded
    // in.
    removeWithSideFiles(workPath);
    if (!QFile::copy(bookPath, workPath))
        throw std::runtime_error("could not copy the book");
    return openGeneratedBusiness(workPath, password, encrypted);
}

void dropWorkingCopy(OpenedBusiness& opened, const QString& workPath)
{
    // The order matters: the database object lets go of the connection, the connection closes, and
    // only then are the files removed. The test allows for a copy that could not be opened and has
    // no connection.
    opened.db.reset();
    if (opened.connection)
        opened.connection->close();
    removeWithSideFiles(workPath);
}

GeneratorOptions standardBook(qint64 invoices, bool encrypted, const QString& dir, const QString& password)
{
    // The sizes and the seed are fixed, so benchmarks asking for the same number of invoices share
    // one file, such as book-1000-encrypted.db. Changing any of them changes the fingerprint, and
    // generateBusiness then refuses the books already in the folder until they are moved away.
    GeneratorOptions options;
    options.invoices = invoices;
    options.products = 400;
    options.parties = 200;
    options.seed = 2027;
    options.encrypted = encrypted;
    options.password = encrypted ? password : QString();
    options.path = QDir(dir).filePath(
        QStringLiteral("book-%1-%2.db").arg(invoices).arg(encrypted ? QStringLiteral("encrypted") : QStringLiteral("plain")));
    return options;
}

QString benchBookDir()
{
    const QString dir = qEnvironmentVariable("KESTROVAN_BOOK_DIR");
    // A variable that is not set and one set to nothing both lead to the folder in the temporary
    // directory.
    return dir.isEmpty() ? QDir::temp().filePath(QStringLiteral("kestrovan-books")) : dir;
}

std::string benchLoadAverage()
{
    // This file exists on Linux; elsewhere the open fails and the text is "load ?". Only the first
    // three fields are kept, the averages over 1, 5 and 15 minutes: "0.52 0.40 0.31 1/200 1234"
    // becomes "load 0.52 0.40 0.31".
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "load ?";
    return "load " + file.readLine().split(' ').mid(0, 3).join(' ').toStdString();
}

std::optional<GeneratorOptions> generatedBenchBook(const char* invoicesVariable, qint64 defaultInvoices)
{
    const QString password = qEnvironmentVariable("KESTROVAN_BENCH_PASSWORD");
    if (password.isEmpty()) {
        std::fprintf(stderr, "set KESTROVAN_BENCH_PASSWORD to the password of the generated book\n");
        return std::nullopt;
    }
    const QString dir = benchBookDir();
    QDir().mkpath(dir);
    // The default applies only when the variable is not set. Text that is not a number reads as 0
    // and gives a book without sales, and a negative number makes generateBusiness throw.
    const qint64 invoices
        = qEnvironmentVariableIsSet(invoicesVariable) ? qEnvironmentVariable(invoicesVariable).toLongLong() : defaultInvoices;
    const GeneratorOptions options = standardBook(invoices, true, dir, password);
    const GeneratorReport made = generateBusiness(options);
    if (!made.reused)
        std::fprintf(stderr, "generated %lld invoices in %.1f s\n", static_cast<long long>(invoices), made.seconds);
    // The options are returned and not an open database, so the caller can make its own copies
    // from path and password and leave the kept book as it is.
    return options;
}

void removeBookCopy(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

QString freshBookCopy(const GeneratorOptions& options, const QString& suffix)
{
    const QString work = options.path + suffix;
    // suffix must not be empty: work would then be the path of the kept book, and this call would
    // delete it. The old copy is removed first because QFile::copy fails when the target exists.
    removeBookCopy(work);
    if (!QFile::copy(options.path, work))
        throw std::runtime_error("could not copy the book");
    return work;
}
