/*
 * Gives till tests a business with a signed-in cashier and an environment in which dialogs, clock,
 * sharing and printing are replaced by members of the fixture. A test sets the answer members,
 * builds a till from env() and then reads what happened from the event list, the printer record
 * and the notification queue. The callbacks hold the fixture's pointer and read its members when
 * called, so a change made after the till was built still takes effect, and nothing built from
 * env() may be used once the fixture is gone. Database writes and invoice layout run for real.
 */
#pragma once

#include "base/permission_catalogue.h"
#include "features/pos/pos_environment.h"
#include "features/pos/product_grid.h"
#include "features/sales/sale_print.h"
#include "print/pdf_fonts.h"
#include "sale_fixture.h"
#include "session/permission_state.h"
#include "ui/widgets/notification_host.h"

#include <QFile>
#include <QPrinter>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <memory>
#include <vector>

// A product as a test describes it; what is not given takes the table's default.
struct ProductSpec {
    // Tests fill this with designated initialisers, which C++ accepts only in declaration order,
    // so moving a member breaks their calls.
    QString id;
    QString name;
    std::optional<QString> barcode;
    std::optional<QString> sku;
    std::optional<QString> nameAr;
    std::optional<QString> customField2;
    std::optional<QString> category;
    double price = 10.0;
    double quantity = 5.0;
    bool trackImei = false;
};

// The printer of a test: every job is laid out on the printer's page and kept; with fail set
// the dialog throws as a broken printer does. With a file the document is painted onto a PDF
// printer writing that file, as "Print to File" does, and the file is kept.
struct TestPrinter {
    QStringList jobs;
    std::vector<QByteArray> printed;
    // The format the caller asked for; for a roll the page itself is laid out on paper instead.
    std::vector<PageFormat> formats;
    PageFormat paper = thermalPageFormat(1.0, 297);
    bool fail = false;
    QString file;
};

class TestPrintDialog : public RollPrintDialog {
public:
    explicit TestPrintDialog(TestPrinter& printer)
        : m_printer(printer)
    {
    }
    void print(const QString& jobName, const PageFormat& format, bool, const Layout& layout) override
    {
        // Throwing before anything is recorded leaves the three lists untouched; otherwise entries
        // with the same index belong to the same job.
        if (m_printer.fail)
            throw std::runtime_error("printer offline");
        m_printer.jobs << jobName;
        m_printer.formats.push_back(format);
        // Only a format wider than the thermal limit is used as given. A roll takes the printer's
        // own paper, so a test changes the roll by setting paper.
        const pdf::Document document = layout(format.width > kThermalLimitPt ? format : m_printer.paper);
        if (m_printer.file.isEmpty()) {
            m_printer.printed.push_back(document.save());
            return;
        }
        {
            // This scope destroys the printer before the file is read back, so the PDF on disk is
            // complete by then.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_printer.file);
            document.print(printer);
        }
        QFile written(m_printer.file);
        // A file that cannot be opened still adds an empty entry, which keeps the lists aligned.
        m_printer.printed.push_back(written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray());
    }

private:
    TestPrinter& m_printer;
};

// A business ready to sell (see SaleTest) with a signed-in cashier, every right, a mounted
// notification host, a clock the test moves, and every dialog of the till replaced by a
// recorder.
class PosTest : public SaleTest {
protected:
    QString cashier = QStringLiteral("user-sara");
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0));

    void SetUp() override
    {
        SaleTest::SetUp();
        ProductThumb::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
        PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
        m_host = std::make_unique<NotificationHost>(new QWidget);
        m_host->resize(1200, 800);
        m_rights.setPermissions(allPermissions());
        // The receipt tests expect this name on the cashier line.
        db().users().insert(UsersCompanion::insert(cashier, tenant, QStringLiteral("Sara")));
    }
    void TearDown() override
    {
        m_host.reset();
        SaleTest::TearDown();
    }

    Product product(const ProductSpec& spec)
    {
        auto row = ProductsCompanion::insert(spec.id, tenant, spec.name);
        row.barcode = spec.barcode;
        row.sku = spec.sku;
        row.categoryId = spec.category;
        row.sellingPrice = spec.price;
        row.quantity = spec.quantity;
        row.nameAr = spec.nameAr;
        row.customField2 = spec.customField2;
        row.trackImei = spec.trackImei;
        db().products().insert(row);
        // Reading the row back gives the caller the columns the table filled in as well as those
        // of the spec.
        return *db().products().findByKey(spec.id);
    }

    // Gives the product a base unit "Piece" and a second unit "Box" of 12.
    void boxesOfTwelve(const QString& productId)
    {
        // The unit ids are fixed, so a second call in the same business would insert the same ids
        // again.
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-pc"), tenant, QStringLiteral("Piece")));
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-box"), tenant, QStringLiteral("Box")));
        ProductsCompanion units;
        units.unitId = std::optional<QString>(QStringLiteral("u-pc"));
        units.unit2Id = std::optional<QString>(QStringLiteral("u-box"));
        units.unit2Factor = 12.0;
        db().products().update(units, QStringLiteral("\"id\" = ?"), {productId});
    }

    void addCategory(const QString& id, const QString& name)
    {
        db().categories().insert(CategoriesCompanion::insert(id, tenant, name));
    }

    // Tills already built see the new time, because their clock callback reads this member at each
    // call.
    void advance(qint64 ms) { now = now.addMSecs(ms); }

    PosEnvironment env()
    {
        PosEnvironment e(SignedIn(cashier, tenant));
        // The fixture owns the database, so the shared pointer gets a deleter that does nothing; a
        // normal one would free it when the last copy goes.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.schedulePush = [this] { m_events << QStringLiteral("push"); };
        e.clock = [this] { return now; };
        e.baseCurrencySymbol = [this] { return m_symbol ? m_symbol() : QStringLiteral("Af"); };
        e.useImei = [this] { return m_useImei; };
        e.back = [this] { m_events << QStringLiteral("back"); };
        // An answer left unset comes back as nullopt, just as if the cashier had dismissed the
        // dialog; the choosers below do the same.
        e.newProduct = [this](QWidget*, const QString& name) -> std::optional<Product> {
            m_events << QStringLiteral("quick-add ") + name;
            return m_newProduct;
        };
        e.chooseImeis = [this](QWidget*, const QList<ProductImei>& options, const QString& name,
                               const QStringList& initial) -> std::optional<QList<ProductImei>> {
            m_events << QStringLiteral("imei-dialog ") + name;
            m_imeiOffers.push_back(options);
            m_imeiInitial.push_back(initial);
            return m_imeiAnswer ? m_imeiAnswer(options) : std::nullopt;
        };
        e.chooseProduct = [this](QWidget*, const QString& code, const QList<Product>& candidates) -> std::optional<Product> {
            QStringList ids;
            for (const Product& candidate : candidates)
                ids << candidate.id;
            // Two candidates for one code give, for example, "choose 77778888 twin-a,twin-b", in
            // the order the till offered them.
            m_events << QStringLiteral("choose ") + code + QLatin1Char(' ') + ids.join(u',');
            // Runs at the moment the dialog would be open, before the answer is given, so a test
            // can move the focus or change state under it.
            if (m_duringChoice)
                m_duringChoice();
            return m_chooseAnswer ? m_chooseAnswer(candidates) : std::nullopt;
        };
        e.newAccount = [this](QWidget*, const QString& type) -> std::optional<QString> {
            m_events << QStringLiteral("new-account ") + type;
            return m_newAccount ? m_newAccount(type) : std::nullopt;
        };
        e.languageCode = [this] { return m_language; };
        e.salesInvoiceDocument = [this](const QString& customerName, const SalesInvoice& invoice, const QString& language,
                                   const PageFormat& format) {
            InvoicePrintRef ref;
            ref.db = std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {});
            ref.tenantId = tenant;
            ref.userId = cashier;
            return buildSalesInvoiceDocument(customerName, invoice, language, format, ref);
        };
        // Each request makes a new dialog, but all write to the one m_printer, so the record
        // outlives them.
        e.printDialog
            = [this](QWidget*) -> std::unique_ptr<RollPrintDialog> { return std::make_unique<TestPrintDialog>(m_printer); };
        e.shareFile = [this](const QString& text, const QString& subject, const QString& path) {
            m_shared << text + QLatin1Char('|') + subject + QLatin1Char('|') + path;
        };
        e.lineRead = [this](std::function<void()> read) {
            // Reads run at once by default; holding them lets a test act between the request and
            // its result.
            if (m_holdReads)
                m_heldReads.push_back(std::move(read));
            else
                read();
        };
        return e;
    }

    void releaseReads()
    {
        while (!m_heldReads.empty()) {
            // The read leaves the queue before it runs, since it may queue another; the loop also
            // runs those added meanwhile, in order.
            auto read = std::move(m_heldReads.front());
            m_heldReads.pop_front();
            read();
        }
    }

    void clearNotes()
    {
        // The loop walks its own list because dismissing changes the queue.
        const QList<AppNote> notes = m_host->queue().notes();
        for (const AppNote& note : notes)
            m_host->queue().dismissImmediately(note.id);
    }

    QStringList noteTitles() const
    {
        QStringList titles;
        for (const AppNote& note : m_host->queue().notes())
            titles.append(note.title);
        return titles;
    }

    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
    QStringList m_events;
    bool m_useImei = false;
    std::function<QString()> m_symbol;
    std::optional<Product> m_newProduct;
    std::function<std::optional<QList<ProductImei>>(const QList<ProductImei>& offered)> m_imeiAnswer;
    std::vector<QList<ProductImei>> m_imeiOffers;
    std::vector<QStringList> m_imeiInitial;
    std::function<std::optional<Product>(const QList<Product>&)> m_chooseAnswer;
    std::function<void()> m_duringChoice;
    std::function<std::optional<QString>(const QString& type)> m_newAccount;
    QString m_language = QStringLiteral("en");
    TestPrinter m_printer;
    QStringList m_shared;
    bool m_holdReads = false;
    std::deque<std::function<void()>> m_heldReads;
};
