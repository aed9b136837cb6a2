/*
 * Puts one business into the test database and hands out the services, the screen environment and
 * the print reference that work on it. SetUp stores the rows and keeps their ids in members, which
 * the helpers then use, so a derived SetUp has to call it before its own work. The callbacks from
 * env() lead back into the fixture: notices and push requests are added to events, refused modules
 * to refusals, and a delete question is answered from confirmAnswer. The services and the
 * environment read clockTime when they ask for the time, so a test that changes it also moves
 * those already made.
 */
#pragma once

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "domain/accounting/services/posting_fixture.h"
#include "domain/trade/service_catalog_service.h"
#include "domain/trade/service_invoice_service.h"
#include "features/services/services_environment.h"
#include "print/invoice_pdf.h"
#include "session/permission_state.h"
#include "session/translation_cache.h"

#include <QStringList>

#include <map>
#include <memory>
#include <vector>

// A business that sells services, on a real encrypted file: base AFN and EUR at 80, a system
// till and a second drawer, a bank, two customers, the hour unit, a catalogue of "Fitting"
// (400 AFN an hour) and "Courier" (10 EUR); the clock stands still and every notice and
// focus request of the editor is recorded.
class ServiceInvoicesFixture : public PostingTest {
protected:
    QString afn, eur, till, drawer, bank, ali, sara, fitting, courier;
    // The id of the user row added in SetUp; documents print that row's name, "Sami".
    QString seller = QStringLiteral("user-sami");
    QDateTime clockTime = QDateTime(QDate(2026, 3, 9), QTime(15, 30));

    void SetUp() override
    {
        // Comes first because the calls below need the database and the tenant.
        PostingTest::SetUp();
        afn = addCurrency(QStringLiteral("AFN"), 1.0, true);
        eur = addCurrency(QStringLiteral("EUR"), 80.0, false);
        // The drawer is added before the till, yet only the till is flagged as the system account,
        // so the two can be told apart by more than their order.
        drawer = addParty(QStringLiteral("cash"), QStringLiteral("Drawer"));
        till = addParty(QStringLiteral("cash"), QStringLiteral("Till"));
        AccountsCompanion system;
        system.isSystem = true;
        db().accounts().update(system, QStringLiteral("id = ?"), {till});
        bank = addParty(QStringLiteral("bank"), QStringLiteral("Azizi"));
        ali = addParty(QStringLiteral("customer"), QStringLiteral("Ali Karimi"));
        sara = addParty(QStringLiteral("customer"), QStringLiteral("Sara"));
        // The unit is stored before the catalogue entry that refers to it.
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-hour"), tenant, QStringLiteral("Hour")));
        db().users().insert(UsersCompanion::insert(seller, tenant, QStringLiteral("Sami")));
        // No currency is given, so the 400 is in the base currency; Courier names EUR, where 10 at
        // a rate of 80 are worth 800 AFN.
        fitting = catalogue().save(std::nullopt, QStringLiteral("Fitting"), QStringLiteral("u-hour"), std::nullopt, 400);
        courier = catalogue().save(std::nullopt, QStringLiteral("Courier"), std::nullopt, eur, 10);
        m_rights.setPermissions(allPermissions());
        // Only the refused module's name is kept from each refusal.
        m_rights.setRefusalReporter([this](const PermissionRefusal& refusal) { refusals << refusal.module; });
    }

    void TearDown() override
    {
        // The hook is not part of the fixture object and would carry a test's language into the
        // next test. gtest runs TearDown after a failed assertion too, so it is cleared then as
        // well.
        kv::setTranslateHook({});
        PostingTest::TearDown();
    }

    // A new service for each call, over the same database; the clock function reads the fixture's
    // member each time it is called.
    ServiceCatalogService catalogue() { return ServiceCatalogService(db(), tenant, [this] { return clockTime; }); }
    ServiceInvoiceService invoices() { return ServiceInvoiceService(db(), tenant, seller, [this] { return clockTime; }); }

    ServicesEnvironment env()
    {
        ServicesEnvironment e(SignedIn(seller, tenant));
        // The deleter does nothing because the fixture owns the database. A plain shared_ptr would
        // destroy it with the last copy, and no copy may be used after the fixture is gone.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.schedulePush = [this] { events << QStringLiteral("push"); };
        e.clock = [this] { return clockTime; };
        e.printRef = [this] { return printRef(); };
        e.notices.warning = [this](const QString& title) { events << QStringLiteral("warning ") + title; };
        e.notices.error = [this](const QString& title, const QString& message) {
            events << QStringLiteral("error ") + title + QStringLiteral(": ") + message;
        };
        e.notices.success = [this](const QString& title, const QString& message, const QStringList&) {
            events << QStringLiteral("success ") + title + QStringLiteral(" ") + message;
        };
        // Without a guard only confirmAnswer counts. With one, the guard is asked first, and its
        // refusal gives false even while confirmAnswer is true.
        e.confirmDelete = [this](QWidget*, const PermissionTest& guard) { return (!guard || guard(QString(), 'd')) && confirmAnswer; };
        return e;
    }

    InvoicePrintRef printRef()
    {
        InvoicePrintRef ref;
        ref.db = std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {});
        ref.tenantId = tenant;
        ref.userId = seller;
        ref.translations = builtinTranslationSet();
        // The English texts are the current ones here; a print in another language can still find
        // its own in the full set.
        ref.currentTranslations = ref.translations.value(QStringLiteral("en"));
        ref.activeLanguages = {{QStringLiteral("en"), false}, {QStringLiteral("fa"), true}};
        return ref;
    }

    // A stored invoice of one line: the service, the quantity and rate, received, for a
    // customer (none: walk-in), on the day.
    QString storedInvoice(const QString& received, std::optional<QString> customer, const QDateTime& day,
                          std::optional<QString> currency = std::nullopt, double rate = 100, const QString& tenantId = {})
    {
        ServiceInvoiceInput in;
        in.received = received;
        in.customerId = std::move(customer);
        in.cashAccountId = till;
        in.currencyId = std::move(currency);
        in.invoiceDate = day;
        // Quantity 1 and no tax make the total equal to the rate: with the default of 100,
        // receiving "40" leaves 60 open.
        in.lines = {ServiceLine{0, QStringLiteral("Fitting"), 1, fitting, 0, QStringLiteral("u-hour"), rate}};
        // An empty tenantId means the fixture's own business. Another one changes only the
        // service's tenant; the till, the service and the seller stay the same ids.
        return ServiceInvoiceService(db(), tenantId.isEmpty() ? tenant : tenantId, seller, [this] { return clockTime; })
            .createInvoice(in);
    }

    // Reads the row anew on each call and dereferences the result, so the id must belong to a
    // stored invoice.
    ServiceInvoice invoiceRow(const QString& id) { return *db().serviceInvoices().findByKey(id); }

    // Call it after storing the invoices dated in 2025 that a test needs.
    void closeYear2025()
    {
        auto year = FiscalYearsCompanion::insert(QStringLiteral("fy-2025"), tenant, QStringLiteral("FY 2025"),
                                                 QDateTime(QDate(2025, 1, 1), QTime(0, 0)),
                                                 QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
        year.isClosed = true;
        db().fiscalYears().insert(year);
    }

    // Equal maps before and after an action show that no table gained or lost rows on balance; a
    // changed value inside a row does not show.
    std::map<QString, qint64> everyRowCount()
    {
        std::map<QString, qint64> counts;
        for (const TableInfo* table : AppDatabase::registry())
            counts[table->sqlName]
                = db().customSelect(QStringLiteral("SELECT COUNT(*) FROM \"") + table->sqlName + QStringLiteral("\"")).scalar().toInt();
        return counts;
    }

    // The journal of the newest entry as (code, debit, credit).
    std::vector<GoldenLine> lastEntryLines()
    {
        const std::vector<GoldenEntry> entries = journal();
        std::vector<GoldenLine> lines;
        if (entries.empty())
            return lines;
        // Each line is a copy, so clearing its description leaves the journal's entries alone and
        // the comparison rests on the other fields.
        for (GoldenLine line : entries.back().lines) {
            line.description.clear();
            lines.push_back(line);
        }
        return lines;
    }

    // Stays in force until the hook is cleared, by the test or by TearDown. The code is copied
    // into the hook, so the caller's string may go.
    void speak(const QString& code)
    {
        kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
    }
    // Asks the catalogue directly, so the result does not depend on speak.
    static QString dari(const char* key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QString::fromLatin1(key)); }

    PermissionState m_rights;
    QStringList refusals;
    QStringList events;
    bool confirmAnswer = true;
};
