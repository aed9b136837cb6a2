/*
 * Gives each test a purchase editor environment whose outside effects are recorded in memory
 * instead of carried out. The callbacks from env() capture the fixture, append a text to m_events
 * or m_previews and answer from members such as m_newAccountId and m_pickedDate. Those members are
 * read when a callback runs, so a test may change an answer after env() was called. editor() adds
 * the state's own hooks and loads it, addLine() fills its last line, and snapshot() turns balances
 * and stock into texts that can be compared before and after an action.
 */
#pragma once

#include "base/permission_catalogue.h"
#include "base/pod.h"
#include "features/purchases/purchase_create_state.h"
#include "features/purchases/purchases_environment.h"
#include "print/invoice_pdf.h"
#include "print/pdf_fonts.h"
#include "purchase_fixture.h"
#include "session/permission_state.h"
#include "ui/widgets/notification_host.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

// A business ready to buy (see PurchaseTest), a signed-in buyer, rights the test sets, a
// mounted notification host, and every dialog of the purchase editor replaced by a recorder.
class PurchaseEditorTest : public PurchaseTest {
protected:
    QString buyer = QStringLiteral("user-nadia");

    void SetUp() override
    {
        // The base comes first, since the user row below goes into its database under its tenant.
        PurchaseTest::SetUp();
        PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
        m_host = std::make_unique<NotificationHost>(new QWidget);
        m_host->resize(1200, 800);
        m_rights.setPermissions(allPermissions());
        // Only the module of a refusal is kept, in the order refused, so two refusals of one
        // module give two entries.
        m_rights.setRefusalReporter([this](const PermissionRefusal& refusal) { m_refusals.append(refusal.module); });
        db().users().insert(UsersCompanion::insert(buyer, tenant, QStringLiteral("Nadia")));
    }
    void TearDown() override
    {
        m_host.reset();
        PurchaseTest::TearDown();
    }

    PurchasesEnvironment env()
    {
        PurchasesEnvironment e(SignedIn(buyer, tenant));
        // The deleter does nothing because the fixture keeps the database; dropping the last copy
        // of this pointer must not delete it. In turn, no copy may be used after the fixture is
        // torn down.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.schedulePush = [this] { m_events << QStringLiteral("push"); };
        e.clock = [this] { return clockTime; };
        // Each getter reads the same Pod that the matching Changed pointer below exposes, so the
        // value read and the value observed cannot drift apart.
        e.showTax = [this] { return m_showTax.get(); };
        e.useBatch = [this] { return m_useBatch.get(); };
        e.useExpiry = [this] { return m_useExpiry.get(); };
        e.showTaxChanged = &m_showTax;
        e.useBatchChanged = &m_useBatch;
        e.useExpiryChanged = &m_useExpiry;
        e.printRef = [this] {
            InvoicePrintRef ref;
            ref.db = std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {});
            ref.tenantId = tenant;
            ref.userId = buyer;
            return ref;
        };
        e.openPreview = [this](QWidget*, const PurchasePreviewRequest& request) {
            m_previews.push_back(request);
            m_events << QStringLiteral("preview");
        };
        e.newAccount = [this](QWidget*, const QString& type) -> std::optional<QString> {
            m_events << QStringLiteral("new-account ") + type;
            // Runs while the dialog would still be open, and before the answer is read, so it may
            // alter the editor or even set m_newAccountId for this very call.
            if (m_duringNewAccount)
                m_duringNewAccount();
            return m_newAccountId;
        };
        e.newProduct = [this](QWidget*, const QString& name, bool focusPrice) -> std::optional<Product> {
            // A name of "Rice" with focusPrice set is recorded as "quick-add Rice price"; an empty
            // name gets a visible placeholder so the entry still shows that nothing was typed.
            m_events << QStringLiteral("quick-add ") + (name.isEmpty() ? QStringLiteral("<none>") : name)
                    + (focusPrice ? QStringLiteral(" price") : QString());
            return m_newProduct;
        };
        // The two limits are ignored; only the date the picker would start from is recorded, as in
        // "date-picker 2026-03-05".
        e.pickDate = [this](QWidget*, const QDate& initial, const QDate&, const QDate&) -> std::optional<QDate> {
            m_events << QStringLiteral("date-picker ") + initial.toString(Qt::ISODate);
            return m_pickedDate;
        };
        e.scanBarcode = [this](QWidget*) -> std::optional<QString> {
            m_events << QStringLiteral("scan-sheet");
            // An empty std::function throws when called, so an unset m_scanAnswer is answered as a
            // scan that gave nothing.
            return m_scanAnswer ? m_scanAnswer() : std::nullopt;
        };
        return e;
    }

    std::unique_ptr<PurchaseCreateViewState> editor(std::optional<PurchaseInvoice> existing = std::nullopt)
    {
        auto state = std::make_unique<PurchaseCreateViewState>(env(), std::move(existing));
        // Both hooks are set before load(), so anything load() reports through them is recorded as
        // well.
        state->onSaved = [this](const QString& id) { m_events << QStringLiteral("saved ") + id; };
        state->focusVendor = [this] { m_events << QStringLiteral("focus vendor"); };
        state->load();
        return state;
    }

    // Puts a product on the last (blank) line with the typed texts.
    static void addLine(PurchaseCreateViewState& state, const QString& productId, const QString& qty, const QString& cost,
                        const QString& discount = {}, bool percent = true, const QString& tax = {})
    {
        // Needs at least one line. The id is kept rather than a pointer, and the line is looked up
        // again after selectProduct, so nothing depends on the lines staying where they were in
        // memory.
        const int id = state.lines.back().id;
        // A productId that matches no loaded product selects nothing, yet the texts below are
        // still written to the line.
        for (const Product& product : std::as_const(state.products)) {
            if (product.id == productId)
                state.selectProduct(id, product);
        }
        auto* line = state.lineById(id);
        // The texts are written after the selection, so they stand whatever the selection filled
        // in.
        line->qtyText = qty;
        line->costText = cost;
        line->discText = discount;
        line->discIsPercent = percent;
        line->taxText = tax;
    }

    QStringList noteTitles() const
    {
        QStringList titles;
        for (const AppNote& note : m_host->queue().notes())
            titles.append(note.title);
        return titles;
    }
    const AppNote* lastNote() const
    {
        // Null when there is no note, so a test must check the pointer before reading through it.
        const auto& notes = m_host->queue().notes();
        return notes.isEmpty() ? nullptr : &notes.last();
    }

    // What a rewrite that changes nothing must leave as it was: balances of parties (base and
    // per currency), stock per product and warehouse with its value, product quantities and
    // every chart account's net journal movement.
    std::vector<std::string> snapshot()
    {
        std::vector<std::string> state;
        const auto add = [&](const QString& sql) {
            // Each row becomes one string that starts with the tag its query selects, such as
            // "account", so a difference names the table it came from.
            for (const auto& row : db().customSelect(sql).rows) {
                std::string text;
                for (const SqlValue& value : row) {
                    // Rounding to six decimals hides floating-point noise. Adding 0.0 turns a
                    // negative zero into a plain one: -0.0000001 rounds to -0.0 and would
                    // otherwise print as "-0.000000".
                    text += value.type() == SqlValue::Type::Real
                        ? QString::number(std::round(value.toReal() * 1e6) / 1e6 + 0.0, 'f', 6).toStdString()
                        : value.toText().toStdString();
                    text += " ";
                }
                state.push_back(text);
            }
        };
        add(QStringLiteral("SELECT 'account', id, balance FROM accounts ORDER BY id"));
        // Rows with practically nothing on them are left out, so a balance brought back to zero
        // equals one that never had a row. The fixed order matters too, because snapshots are
        // compared position by position.
        add(QStringLiteral("SELECT 'running', entity_type, entity_id, currency_id, balance FROM currency_running_balances "
                           "WHERE ABS(balance) > 1e-7 ORDER BY entity_type, entity_id, currency_id"));
        // Only the net per account counts: a debit of 100, its reversal and a new debit of 100
        // give the same text as the first debit alone.
        add(QStringLiteral("SELECT 'net', a.account_code, TOTAL(l.debit - l.credit) FROM journal_lines l JOIN coa_accounts a "
                           "ON a.id = l.coa_account_id GROUP BY a.id HAVING ABS(TOTAL(l.debit - l.credit)) > 1e-7 "
                           "ORDER BY a.account_code"));
        // Lots are summed, so replacing a lot by an equal one changes nothing here. Ten pieces at
        // 5 and ten at 7 give a quantity of 20 and a value of 120.
        add(QStringLiteral("SELECT 'lots', product_id, warehouse_id, TOTAL(qty_remaining), TOTAL(qty_remaining * unit_cost) "
                           "FROM inventory_lots WHERE qty_remaining > 1e-9 GROUP BY product_id, warehouse_id "
                           "ORDER BY product_id, warehouse_id"));
        add(QStringLiteral("SELECT 'stock', product_id, warehouse_id, quantity FROM product_warehouse_stock "
                           "WHERE ABS(quantity) > 1e-9 ORDER BY product_id, warehouse_id"));
        add(QStringLiteral("SELECT 'product', id, quantity FROM products ORDER BY id"));
        return state;
    }

    PermissionState m_rights;
    Pod<bool> m_showTax{false};
    Pod<bool> m_useBatch{false};
    Pod<bool> m_useExpiry{false};
    std::unique_ptr<NotificationHost> m_host;
    QStringList m_refusals;
    QStringList m_events;
    std::vector<PurchasePreviewRequest> m_previews;
    // Left empty, this and the other optional answers below stand for a dialog closed without a
    // choice.
    std::optional<QString> m_newAccountId;
    std::function<void()> m_duringNewAccount;
    std::optional<Product> m_newProduct;
    std::optional<QDate> m_pickedDate;
    std::function<std::optional<QString>()> m_scanAnswer;
};
