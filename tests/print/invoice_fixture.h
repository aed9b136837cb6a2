/*
 * Seeds a fresh business file for each print test and builds the invoice data the tests hand to
 * the loaders and the A4 layout. SetUp adds two currencies and the user that ref() signs in;
 * units, products and settings come only when a test calls their helpers. sampleInvoice carries
 * its own handle from ref(), and a4Doc takes that input through prepare and then the layout. The
 * handle points at the fixture's database without owning it, so inputs must not outlive the test.
 */
#pragma once

#include "pdf_read_back.h"

#include "database/app_database.h"
#include "print/invoice_layout.h"
#include "print/invoice_loaders.h"
#include "session/translation_cache.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

// A business file with settings, currencies, products and a signed-in user, and one sample
// sales invoice with every kind of line the prints know.
class InvoicePrintTest : public BusinessFileTest {
protected:
    const QString tenant = QStringLiteral("t1");
    const QDateTime invoiceDate = QDateTime(QDate(2026, 12, 17), QTime(10, 30));

    // The base class runs first because the inserts below go through db(). The afn row is the base
    // currency at rate 1, while usd at rate 70 is not, so the dollar sample exercises a document
    // outside the base currency.
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        testTheme(); // the fonts of the build's assets
        addCurrency(QStringLiteral("afn"), QStringLiteral("AFN"), QStringLiteral("Af"), 1.0, true);
        addCurrency(QStringLiteral("usd"), QStringLiteral("USD"), QStringLiteral("$"), 70.0, false);
        db().users().insert(UsersCompanion::insert(QStringLiteral("u1"), tenant, QStringLiteral("Sara")));
    }

    // An empty id gets a generated one; pass an id when the test needs to know the row's key. The
    // row is inserted, never updated, so this is not a way to change a setting already stored.
    void setSetting(const QString& key, const QString& value, const QString& id = {})
    {
        auto row = PosSettingsCompanion::insert(id.isEmpty() ? AppDatabase::newId() : id, tenant, key);
        row.settingValue = std::optional<QString>(value);
        db().posSettings().insert(row);
    }
    // Takes plain literals and decodes them as UTF-8, so values outside ASCII survive. Each pair
    // gets a generated row id.
    void setSettings(std::initializer_list<std::pair<const char*, const char*>> settings)
    {
        for (const auto& [key, value] : settings)
            setSetting(QString::fromUtf8(key), QString::fromUtf8(value));
    }

    // The code is passed twice, so the row's last text repeats it and callers need not supply one.
    void addCurrency(const QString& id, const QString& code, const QString& symbol, double rate, bool isBase)
    {
        auto row = CurrenciesCompanion::insert(id, tenant, code, symbol, code);
        row.exchangeRate = rate;
        row.isBase = isBase;
        db().currencies().insert(row);
    }

    void addUnit(const QString& id, const QString& name) { db().units().insert(UnitsCompanion::insert(id, tenant, name)); }

    // A product sold in boxes of 12 pieces.
    void addBoxedProduct(const QString& id, const QString& name)
    {
        // The ids piece and box only refer to unit rows; a test that wants their names must add
        // them with addUnit.
        auto row = ProductsCompanion::insert(id, tenant, name);
        row.unitId = std::optional<QString>(QStringLiteral("piece"));
        row.unit2Id = std::optional<QString>(QStringLiteral("box"));
        row.unit2Factor = 12.0;
        db().products().insert(row);
    }

    // A non-owning handle on the fixture's database, signed in as u1, with the built-in texts.
    InvoicePrintRef ref()
    {
        InvoicePrintRef handle;
        // The aliasing constructor with an empty owner gives a pointer to db() that counts no
        // references and deletes nothing. A plain shared_ptr around &db() would destroy the
        // fixture's database when the last handle went away.
        handle.db = std::shared_ptr<AppDatabase>(std::shared_ptr<AppDatabase>(), &db());
        handle.tenantId = tenant;
        handle.userId = QStringLiteral("u1");
        handle.translations = builtinTranslationSet();
        // The current texts stay English even when sampleInvoice is asked for another language,
        // which it sets only in languageCode.
        handle.currentTranslations = handle.translations.value(QStringLiteral("en"));
        return handle;
    }

    // The total is bare quantity times rate. A line with tax or a discount must overwrite it, as
    // the tea line in sampleInvoice does.
    static InvoiceDocLine plainLine(const QString& name, double quantity, double rate)
    {
        InvoiceDocLine line;
        line.name = name;
        line.quantity = quantity;
        line.rate = rate;
        line.total = quantity * rate;
        return line;
    }

    // A sales invoice in dollars with a discount, tax, IMEIs, a unit breakdown, an additional
    // service and a previous balance.
    InvoiceDocInput sampleInvoice(const PageFormat& format = a4PageFormat(), const QString& language = QStringLiteral("en"))
    {
        InvoiceDocLine phone = plainLine(QStringLiteral("Galaxy A15"), 2, 180);
        phone.unit = QStringLiteral("Pcs");
        phone.brand = QStringLiteral("Samsung");
        phone.batch = QStringLiteral("B-7");
        phone.imeis = {QStringLiteral("356938035643809"), QStringLiteral("356938035643817")};
        InvoiceDocLine tea = plainLine(QStringLiteral("Green Tea"), 2.5, 12);
        tea.unit = QStringLiteral("Box");
        // 2.5 boxes at 12 make 30, and 5 percent tax adds 1.5, so the total of 31.5 already
        // includes the tax.
        tea.total = 31.5;
        tea.taxAmount = 1.5;
        tea.taxPercent = 5;
        // The same amount told in two units, 2.5 boxes or 30 pieces at 12 a box; the parts are not
        // to be added up.
        tea.unitBreakdown = {{2.5, QStringLiteral("Box")}, {30, QStringLiteral("Piece")}};
        InvoiceDocLine delivery = plainLine(QStringLiteral("Delivery"), 1, 15);

        InvoiceDocInput input;
        input.ref = ref();
        input.amountPaid = 300;
        input.currencyId = QStringLiteral("usd");
        input.discount = 5;
        input.invoiceDate = invoiceDate;
        input.invoiceNumber = QStringLiteral("INV-D-00042-m3x7qz1k");
        input.languageCode = language;
        input.lines = {phone, tea, delivery};
        input.pageFormat = format;
        input.partyAddress = QStringLiteral("Karte-4");
        input.partyLabel = QStringLiteral("Customer");
        input.partyLabelKey = QStringLiteral("customer");
        input.partyName = QStringLiteral("Ahmad Karimi");
        input.partyPhone = QStringLiteral("0700 555 666");
        input.paymentStatus = QStringLiteral("partial");
        // The sums are typed in, not computed, so they must be changed together with the lines:
        // 360 + 31.5 + 15 gives 406.5, and less the discount of 5 gives 401.5. The tax of 1.5 is
        // not added again. With 300 paid, 101.5 stays open, which fits the partial status.
        input.subtotal = 406.5;
        input.tax = 1.5;
        input.title = QStringLiteral("Sales Invoice");
        input.titleKey = QStringLiteral("salesInvoice");
        input.total = 401.5;
        input.userName = QStringLiteral("Sara");
        input.previousBalance = 60;
        input.notes = QStringLiteral("Deliver after 5 pm");
        return input;
    }

    void setSampleSettings()
    {
        // Settings are stored as text, so switches and counts are written as strings too.
        setSettings({{"business_name", "Kabul Traders"},
                     {"address", "Shar-e-Naw, Kabul"},
                     {"phone", "0700 111 222"},
                     {"phone_2", "0799 333 444"},
                     {"email", "info@kabul.af"},
                     {"tax_number", "TIN 1234"},
                     {"invoice_terms", "Goods once sold are not returned."},
                     {"invoice_show_tax", "true"},
                     {"use_batch", "true"},
                     {"show_brand", "true"},
                     {"invoice_unit_columns", "2"}});
    }

    invoice_print::A4Doc a4Doc(const InvoiceDocInput& input)
    {
        return invoice_print::a4DocOf(input, invoice_print::prepare(input));
    }
};

// The Latin letters, digits and signs of a text, whitespace dropped: QtPdf splits words at random.
inline QString latinOnly(const QString& text)
{
    QString kept;
    for (const QChar c : text) {
        // Both bounds are exclusive, which keeps 0x21 to 0x7E and drops spaces, control characters
        // and all letters outside ASCII. "Sales Inv oice" becomes "SalesInvoice", so expected text
        // must be written without spaces as well.
        if (c.unicode() > 0x20 && c.unicode() < 0x7F)
            kept += c;
    }
    return kept;
}
