#pragma once

#include "base/domain_exceptions.h"
#include "base/permission_catalogue.h"
#include "base/pod.h"
#include "features/sales/sale_create_state.h"
#include "features/sales/sales_environment.h"
#include "print/invoice_pdf.h"
#include "print/pdf_fonts.h"
#include "sale_fixture.h"
#include "session/permission_state.h"
#include "ui/widgets/notification_host.h"

#include <QStringList>
#include <QWidget>

#include <deque>
#include <memory>
#include <vector>

// A business ready to sell (see SaleTest) with stock of two products, a signed-in seller,
// rights the test sets, a mounted notification host, and every dialog of the sale entry
// replaced by a recorder.
class SaleEditorTest : public SaleTest {
protected:
    QString seller = QStringLiteral("user-sara");

    void SetUp() override
    {
        // The base runs first, since everything below writes through db() and under its tenant.
        SaleTest::SetUp();
        // Previews print with the fonts the build copies beside the program.
        PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
        m_host = std::make_unique<NotificationHost>(new QWidget);
        m_host->resize(1200, 800);
        // Every right is granted at the start. A test that wants a refusal calls setPermissions
        // again with fewer, and the refused module then shows up in m_refusals.
        m_rights.setPermissions(allPermissions());
        m_rights.setRefusalReporter([this](const PermissionRefusal& refusal) { m_refusals.append(refusal.module); });
        auto user = UsersCompanion::insert(seller, tenant, QStringLiteral("Sara"));
        db().users().insert(user);
        addProduct(QStringLiteral("p1"), 40.0, 100.0);
        addProduct(QStringLiteral("p2"), 20.0, 50.0);
        receive(QStringLiteral("p1"), QStringLiteral("w1"), 10, 40, 1, QStringLiteral("B1"));
        receive(QStringLiteral("p2"), QStringLiteral("w1"), 10, 20, 1);
    }
    void TearDown() override
    {
        // The host goes while the base fixture is still up. Left to the member's own destructor,
        // it would outlive the base TearDown.
        m_host.reset();
        SaleTest::TearDown();
    }

    SalesEnvironment env()
    {
        SalesEnvironment e(SignedIn(seller, tenant));
        // The fixture keeps ownership of the database, so the shared pointer gets a deleter that
        // does nothing. With the default one, the last copy to go would delete an object it does
        // not own.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.schedulePush = [this] {
            ++m_pushes;
            m_events << QStringLiteral("push");
        };
        e.clock = [this] { return clockTime; };
        e.showTax = [this] { return m_showTax.get(); };
        // This points at the same value that showTax reads, so one write to m_showTax serves both.
        e.showTaxChanged = &m_showTax;
        e.printRef = [this] {
            InvoicePrintRef ref;
            ref.db = std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {});
            ref.tenantId = tenant;
            ref.userId = seller;
            return ref;
        };
        e.showCreditLimit = [this](QWidget*, const CreditLimitViolation& violation) {
            m_violations.push_back(violation);
            m_events << QStringLiteral("credit-limit");
        };
        // The test's m_duringPreview runs between the two events, so whatever it triggers is
        // logged after "preview" and before "preview-closed", as it would be with a dialog still
        // open.
        e.openPreview = [this](QWidget*, const SalePreviewRequest& request) {
            m_previews.push_back(request);
            m_events << QStringLiteral("preview");
            if (m_duringPreview)
                m_duringPreview(request);
            m_events << QStringLiteral("preview-closed");
        };
        e.newAccount = [this](QWidget*, const QString& type) -> std::optional<QString> {
            m_events << QStringLiteral("new-account ") + type;
            return m_newAccountId;
        };
        e.newProduct = [this](QWidget*, const QString& name, bool) -> std::optional<Product> {
            m_events << QStringLiteral("quick-add ") + (name.isEmpty() ? QStringLiteral("<none>") : name);
            return m_newProduct;
        };
        e.chooseImeis = [this](QWidget*, const QList<ProductImei>& options, const QString& name,
                               const QStringList& initial) -> std::optional<QList<ProductImei>> {
            m_events << QStringLiteral("imei-dialog ") + name;
            m_imeiOffers.push_back(options);
            m_imeiInitial.push_back(initial);
            // What was offered is recorded before the answer is worked out. Without m_imeiAnswer
            // the dialog returns no choice.
            return m_imeiAnswer ? m_imeiAnswer(options) : std::nullopt;
        };
        e.editService = [this](QWidget*, const std::optional<AdditionalServiceEntry>& existing, const std::optional<QString>&,
                               const QString&, double) -> std::optional<AdditionalServiceDialogState::Result> {
            return m_serviceAnswer ? m_serviceAnswer(existing) : std::nullopt;
        };
        e.useBatch = [this] { return m_useBatch; };
        e.useImei = [this] { return m_useImei; };
        e.useExpiry = [this] { return m_useExpiry; };
        // Reads run at once by default, which keeps simple tests synchronous. With m_holdReads set
        // they only queue, and nothing happens until the test calls them from m_heldReads.
        e.lineRead = [this](std::function<void()> read) {
            if (m_holdReads)
                m_heldReads.push_back(std::move(read));
            else
                read();
        };
        return e;
    }

    // An editor over the loaded lists; onSaved records its call among the events.
    std::unique_ptr<SaleCreateViewState> editor()
    {
        // Each call makes its own editor, but all of them report to the same recorders, so two
        // editors in one test share m_events.
        auto state = std::make_unique<SaleCreateViewState>(env());
        state->onSaved = [this](const QString& id) { m_events << QStringLiteral("saved ") + id; };
        state->load();
        return state;
    }

    // Puts a product on the last (blank) line with the typed quantity and price.
    static void addLine(SaleCreateViewState& state, const QString& productId, const QString& qty, const QString& price,
                        const QString& discount = {}, bool percent = true, const QString& tax = {})
    {
        // The index is taken before setProduct, so it still names this line if that call adds
        // another. There must be at least one line, because 0 - 1 wraps around for size_t.
        const size_t index = state.lines.size() - 1;
        for (const Product& product : state.products) {
            if (product.id == productId)
                state.setProduct(index, product);
        }
        // The reference is taken only now, because growth of the line list inside setProduct would
        // leave an earlier one dangling. Typing last also replaces any text that choosing the
        // product filled in.
        auto& line = state.lines[index];
        line.qtyText = qty;
        line.priceText = price;
        line.discText = discount;
        line.discIsPercent = percent;
        line.taxText = tax;
    }

    QStringList noteTitles() const
    {
        QStringList titles;
        for (const AppNote& note : m_host->queue().notes())
            titles.append(note.title);
        return titles;
    }
    // Returns null when there are no notes. Use the pointer before another note is posted.
    const AppNote* lastNote() const
    {
        const auto& notes = m_host->queue().notes();
        return notes.isEmpty() ? nullptr : &notes.last();
    }

    PermissionState m_rights;
    Pod<bool> m_showTax{false};
    std::unique_ptr<NotificationHost> m_host;
    QStringList m_refusals;
    // One log for all callbacks, so a single comparison also checks the order between them, such
    // as a push before a preview.
    QStringList m_events;
    int m_pushes = 0;
    std::vector<CreditLimitViolation> m_violations;
    std::vector<SalePreviewRequest> m_previews;
    std::function<void(const SalePreviewRequest&)> m_duringPreview;
    std::optional<QString> m_newAccountId;
    std::optional<Product> m_newProduct;
    std::function<std::optional<QList<ProductImei>>(const QList<ProductImei>& offered)> m_imeiAnswer;
    std::vector<QList<ProductImei>> m_imeiOffers;
    std::vector<QStringList> m_imeiInitial;
    std::function<std::optional<AdditionalServiceDialogState::Result>(const std::optional<AdditionalServiceEntry>&)>
        m_serviceAnswer;
    bool m_useBatch = false;
    bool m_useImei = false;
    bool m_useExpiry = false;
    // Held reads finish when the test says, in the order it chooses.
    bool m_holdReads = false;
    // Reads still waiting here when the test ends are dropped without running.
    std::deque<std::function<void()>> m_heldReads;
};
