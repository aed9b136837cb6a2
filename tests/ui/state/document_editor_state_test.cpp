// The part both invoice editors share, through a bare editor of its own: the figures below
// the lines, and the frame of a save around the editor's checks and write.
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "session/permission_state.h"
#include "support/business_file.h"
#include "ui/state/document_editor_lines.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

namespace document_editor_state_test {

namespace {

// The base currency and the signed-in session both use this tenant, so the editor finds the
// currency that SetUp inserts.
const QString tenant = QStringLiteral("tenant-a");
// The right to this module is what takeAwayTheRight empties, and its name comes back in the
// refusal event.
const QString module = QStringLiteral("sales.invoices");

// A line that is worth what it is told, to the cent.
struct BareLine {
    int id = 0;
    std::optional<Product> product;
    std::optional<QString> warehouseId;
    double subValue = 0.0;
    double taxValue = 0.0;

    double sub() const { return subValue; }
    double taxAmount() const { return taxValue; }
    // The product decides whether a line counts, not its worth. The trailing blank has no product,
    // so two added lines give a countedLines of 2 although the grid holds three.
    bool counts() const { return product.has_value(); }
};

// An editor that records what the shared frame asks of it.
class BareEditor : public DocumentEditorLines<BareLine> {
public:
    explicit BareEditor(DocumentEditorSetup setup)
        : DocumentEditorLines(std::move(setup))
    {
    }

    double subtotal() const override { return linesSubtotal(); }
    bool applyCurrency(const std::optional<QString>&, const std::optional<QString>&) override { return false; }
    InvoiceDocInput draftDocInput(const PageFormat&, const QString&) const override { return {}; }
    void openPrintPreview() override {}

    // Fills the blank line at the end and then has a new blank appended. It relies on lines
    // already ending in a blank, because back() on an empty list is undefined.
    void addLine(double sub, double tax)
    {
        BareLine& line = lines.back();
        // An empty Product is enough to make counts() true. It has to be set before
        // ensureTrailingBlank, which would otherwise still find a blank line at the end.
        line.product = Product{};
        line.subValue = sub;
        line.taxValue = tax;
        ensureTrailingBlank();
    }

    bool ready = true;
    bool saveFails = false;
    // Borrowed from the fixture and dereferenced without a check by the overrides below, so it
    // must be set before checkout runs; editor() does that.
    QStringList* events = nullptr;

private:
    bool entriesReady() override
    {
        *events << QStringLiteral("checks");
        return ready;
    }
    // Records the currency the frame hands over and whether saving is set at that moment, so one
    // event string proves both. The event is added before the throw, which is why a failed write
    // still shows up in the list.
    SavedDocument saveDocument(AppDatabase&, const Currency& currency) override
    {
        *events << QStringLiteral("write in ") + currency.code + (saving ? QStringLiteral(" while saving") : QString());
        if (saveFails)
            throw std::runtime_error("disk full");
        return {QStringLiteral("inv-1"), QStringLiteral("INV-0001")};
    }
    // The error arrives as an exception_ptr, whose message can be read only by throwing it again.
    // The handler takes std::exception and what derives from it; another type would leave this
    // method.
    void tellSaveFailed(const std::exception_ptr& error) override
    {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            *events << QStringLiteral("failed: ") + QString::fromUtf8(e.what());
        }
    }
    void afterSave(const SavedDocument& saved, const Currency&) override { *events << QStringLiteral("after ") + saved.number; }
};

class DocumentEditorStateTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        auto base = CurrenciesCompanion::insert(QStringLiteral("cur-afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                                QStringLiteral("Afghani"));
        // No test picks a currency, so the "AFN" in the write events comes from this base
        // currency.
        base.isBase = true;
        db().currencies().insert(base);
        m_rights.setPermissions(allPermissions());
        m_rights.setRefusalReporter(
            [this](const PermissionRefusal& refusal) { events << QStringLiteral("no right ") + refusal.module; });
    }

    std::unique_ptr<BareEditor> editor()
    {
        DocumentEditorSetup setup(SignedIn(QStringLiteral("user-1"), tenant));
        // The deleter does nothing because the fixture owns the database. A normal shared_ptr
        // would delete it when the editor lets go.
        setup.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        setup.permissions = &m_rights;
        setup.schedulePush = [this] { events << QStringLiteral("push"); };
        setup.module = module;
        setup.notices.warning = [this](const QString& title) { events << QStringLiteral("warning ") + title; };
        // The setup is moved away here, so the fields above must be filled in before this line.
        auto made = std::make_unique<BareEditor>(std::move(setup));
        made->events = &events;
        made->onSaved = [this](const QString& id) { events << QStringLiteral("saved ") + id; };
        return made;
    }

    // Empties the action set of this one module and leaves the other rights in place, so a refusal
    // can come only from the module the editor was set up with.
    void takeAwayTheRight()
    {
        PermissionMap rights = allPermissions();
        rights.set(module, PermActionSet());
        m_rights.setPermissions(rights);
    }
    void giveTheRightBack() { m_rights.setPermissions(allPermissions()); }

    QStringList events;

private:
    PermissionState m_rights;
};

// Lines worth 100.10 and 50.05 with 7.50 of tax, the invoice discount and the paid amount typed.
TEST_F(DocumentEditorStateTest, FiguresBelowTheLinesHoldToTheCent)
{
    // The expected figures hang together: settled is the paid amount held to the total, credit is
    // total minus settled, and change is paid minus total, negative while money is owed. Paying
    // 200 on 157.65 settles 157.65, leaves no credit and gives 42.35 back.
    struct Case {
        const char* name;
        QString discount;
        bool percent;
        QString paid;
        double discountAmount;
        double total;
        double settled;
        double credit;
        double change;
    };
    // The total is subtotal minus discount plus tax, and the discount never touches the tax. Ten
    // percent of 150.15 is 15.015, so the total is 150.15 - 15.015 + 7.5 = 142.635, with no
    // rounding to two decimals. A discount of 999 is cut to 150.15, which leaves the 7.5 of tax.
    const Case cases[] = {
        {"no discount, unpaid", QStringLiteral("0"), false, QString(), 0.0, 157.65, 0.0, 157.65, -157.65},
        {"flat discount, part paid", QStringLiteral("0.15"), false, QStringLiteral("57.5"), 0.15, 157.5, 57.5, 100.0, -100.0},
        {"ten percent of the subtotal", QStringLiteral("10"), true, QStringLiteral("142.635"), 15.015, 142.635, 142.635, 0.0,
         0.0},
        {"flat discount above the subtotal takes it all", QStringLiteral("999"), false, QString(), 150.15, 7.5, 0.0, 7.5, -7.5},
        {"percentage above 100 takes it all", QStringLiteral("150"), true, QString(), 150.15, 7.5, 0.0, 7.5, -7.5},
        {"negative discount takes nothing", QStringLiteral("-20"), false, QString(), 0.0, 157.65, 0.0, 157.65, -157.65},
        {"unreadable discount and paid", QStringLiteral("abc"), false, QStringLiteral("x"), 0.0, 157.65, 0.0, 157.65, -157.65},
        {"paid beyond the total gives change", QStringLiteral("0"), false, QStringLiteral("200"), 0.0, 157.65, 157.65, 0.0,
         42.35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e = editor();
        e->addLine(100.10, 5.0);
        e->addLine(50.05, 2.5);
        e->discountText = c.discount;
        e->discountIsPercent = c.percent;
        e->paidText = c.paid;
        // The sums are doubles, so they are compared within a tiny tolerance rather than for
        // equality.
        EXPECT_NEAR(e->subtotal(), 150.15, 1e-9);
        EXPECT_NEAR(e->taxTotal(), 7.5, 1e-9);
        EXPECT_NEAR(e->discountAmount(), c.discountAmount, 1e-9);
        EXPECT_NEAR(e->total(), c.total, 1e-9);
        EXPECT_NEAR(e->settled(), c.settled, 1e-9);
        EXPECT_NEAR(e->creditDue(), c.credit, 1e-9);
        EXPECT_NEAR(e->change(), c.change, 1e-9);
        EXPECT_EQ(e->countedLines(), 2);
        EXPECT_FALSE(e->lines.back().product) << "the grid ends in one blank line";
    }
    SCOPED_TRACE("a negative tax typed never takes the total below 0");
    const auto e = editor();
    // The bare sum would be 10 - 25 = -15. The total is held at exactly 0, hence the strict
    // comparison, and nothing is left as credit.
    e->addLine(10.0, -25.0);
    EXPECT_EQ(e->total(), 0.0);
    EXPECT_EQ(e->creditDue(), 0.0);
}

TEST_F(DocumentEditorStateTest, ASaveWritesOnceEveryCheckPassedThenPushesAndHandsBack)
{
    const auto e = editor();
    e->addLine(10.0, 0.0);
    EXPECT_EQ(e->checkout(), DocumentEditorState::CheckoutResult::saved);
    // The whole list is compared, so a missing, repeated or reordered step fails. The push comes
    // after the write, and onSaved, which gets the id rather than the number, comes last.
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("checks"), QStringLiteral("write in AFN while saving"), QStringLiteral("push"),
                           QStringLiteral("after INV-0001"), QStringLiteral("saved inv-1")}));
}

TEST_F(DocumentEditorStateTest, ARefusedSaveWritesNothing)
{
    {
        SCOPED_TRACE("without the right the editor's checks are not even asked");
        takeAwayTheRight();
        const auto e = editor();
        EXPECT_EQ(e->checkout(), DocumentEditorState::CheckoutResult::refused);
        EXPECT_EQ(events, QStringList{QStringLiteral("no right ") + module});
    }
    // The event list belongs to the fixture and is shared by the editors of this test, so it is
    // emptied before the next part.
    events.clear();
    giveTheRightBack();
    {
        SCOPED_TRACE("the editor's own check refuses");
        const auto e = editor();
        e->ready = false;
        EXPECT_EQ(e->checkout(), DocumentEditorState::CheckoutResult::refused);
        EXPECT_EQ(events, QStringList{QStringLiteral("checks")});
        // A refusal must not leave the editor marked as saving.
        EXPECT_FALSE(e->saving);
    }
    events.clear();
    {
        SCOPED_TRACE("money paid by bank needs its account");
        const auto e = editor();
        e->addLine(10.0, 0.0);
        // The account is asked for only when the method is bank and something is paid. The warning
        // follows "checks", so the shared frame looks at the payment after the editor's own check
        // has passed.
        e->paymentMethod = QStringLiteral("bank");
        e->paidText = QStringLiteral("4");
        EXPECT_EQ(e->checkout(), DocumentEditorState::CheckoutResult::refused);
        EXPECT_EQ(
            events,
            (QStringList{QStringLiteral("checks"), QStringLiteral("warning ") + kv::t(QStringLiteral("selectBankAccount"))}));
        events.clear();
        // The same editor is tried again with the method still bank, which also shows that a
        // refused checkout can be repeated.
        e->paidText.clear();
        EXPECT_EQ(e->checkout(), DocumentEditorState::CheckoutResult::saved) << "nothing paid, no account needed";
    }
}

TEST_F(DocumentEditorStateTest, AFailedWriteGivesTheEntriesBackAndIsTold)
{
    const auto e = editor();
    e->addLine(10.0, 0.0);
    e->saveFails = true;
    EXPECT_EQ(e->checkout(), DocumentEditorState::CheckoutResult::failed);
    EXPECT_FALSE(e->saving);
    // Neither a push, an after step nor a saved id follows the failure, so nothing downstream
    // hears of a document that was not written.
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("checks"), QStringLiteral("write in AFN while saving"),
                           QStringLiteral("failed: disk full")}));
}

} // namespace

} // namespace document_editor_state_test
