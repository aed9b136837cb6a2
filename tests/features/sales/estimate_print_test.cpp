/*
 * Builds estimate PDFs from the editor state and reads their text back to check what gets printed.
 * The tests fill lines through pick and then take one of two paths: buildDraftPdf gives the bytes
 * of an unsaved estimate, while draftInput gives the input that estimateDocInput turns into fields
 * which can be compared exactly. The print of a saved estimate is reached through the preview
 * request that save() leaves in m_previews. Expected texts are written without spaces, because the
 * reader returns compacted text.
 */
#include "features/sales/estimate_create_state.h"
#include "print/pdf_read_back.h"
#include "print/estimate_pdf.h"
#include "sales_fixture.h"

namespace estimate_print_test {

namespace {

using Key = EstimateCreateViewState::Key;
using Cell = EstimateCreateViewState::Cell;

// The estimate print over the sale business, read back with QtPdf.
class EstimatePrintTest : public SaleEditorTest {
protected:
    // The load is done before the state is handed over, because pick reads lines.back() at once
    // and needs a line to be there.
    std::unique_ptr<EstimateCreateViewState> estimator()
    {
        auto state = std::make_unique<EstimateCreateViewState>(env());
        state->onSaved = [](const QString&) {};
        state->load();
        return state;
    }

    // Fills the last line, relying on it being the blank one; choosing a product makes a new blank
    // follow, so calls can be chained. The text goes in before Enter because Enter takes the
    // highlighted match. The id is returned because it stays with the line when others are added.
    static int pick(EstimateCreateViewState& state, const QString& text, const QString& qty, const QString& disc = {})
    {
        const int id = state.lines.back().id;
        state.productTextEdited(id, text);
        state.onProductKey(id, Key::enter);
        state.cellEdited(id, Cell::qty, qty);
        state.cellEdited(id, Cell::disc, disc);
        return id;
    }

    // The check is an EXPECT because ASSERT needs a function that returns void. Compacting removes
    // the spaces, so "SALE ESTIMATE" comes back as "SALEESTIMATE".
    static QString textOf(const QByteArray& bytes)
    {
        const PdfReadBack pdf(bytes);
        EXPECT_TRUE(pdf.ready());
        return pdf.compactTextOfAll();
    }

    // The price of 10 is for a piece and a box holds 12, so a box sells at 120. A test that picks
    // two boxes should see 240.
    void addBoxed()
    {
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-pc"), tenant, QStringLiteral("Piece")));
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-box"), tenant, QStringLiteral("Box")));
        auto row = ProductsCompanion::insert(QStringLiteral("bx"), tenant, QStringLiteral("Boxed tea"));
        row.sellingPrice = 10.0;
        row.unitId = QStringLiteral("u-pc");
        row.unit2Id = QStringLiteral("u-box");
        row.unit2Factor = 12.0;
        db().products().insert(row);
    }
};

TEST_F(EstimatePrintTest, ThePreviewMarkerBeforeTheSaveAndTheNumberAfter)
{
    const auto state = estimator();
    pick(*state, QStringLiteral("Product p1"), QStringLiteral("2"));
    const QString draft = textOf(state->buildDraftPdf(a4PageFormat(), QStringLiteral("en")));
    EXPECT_TRUE(draft.contains(QStringLiteral("PREVIEW"))) << draft.toStdString();
    EXPECT_FALSE(draft.contains(QStringLiteral("EST-")));
    EXPECT_TRUE(draft.contains(QStringLiteral("SALEESTIMATE"))) << draft.toStdString();
    EXPECT_TRUE(draft.contains(QStringLiteral("Customer")));

    ASSERT_EQ(state->save(), EstimateCreateViewState::SaveResult::saved);
    // The size is asserted first, since m_previews[0] on an empty list would be undefined
    // behaviour.
    ASSERT_EQ(m_previews.size(), 1u);
    const QString saved = textOf(m_previews[0].build(a4PageFormat(), QStringLiteral("en")));
    EXPECT_TRUE(saved.contains(QStringLiteral("EST-26031000"))) << saved.toStdString();
    EXPECT_FALSE(saved.contains(QStringLiteral("PREVIEW")));
}

TEST_F(EstimatePrintTest, PurchaseTitleVendorLabelAndTheWalkInsContact)
{
    AccountsCompanion contact;
    contact.phone = QStringLiteral("0700123456");
    contact.address = QStringLiteral("Shar-e-Naw");
    db().accounts().update(contact, QStringLiteral("\"id\" = ?"), {vendor});
    const auto state = estimator();
    pick(*state, QStringLiteral("Product p2"), QStringLiteral("1"));
    state->setEstimateType(QStringLiteral("purchase"));
    state->setWalkIn(false);
    state->customerId = vendor;
    const QString party = textOf(state->buildDraftPdf(a4PageFormat(), QStringLiteral("en")));
    EXPECT_TRUE(party.contains(QStringLiteral("PURCHASEESTIMATE")));
    EXPECT_TRUE(party.contains(QStringLiteral("Vendor")));
    // An estimate heads its number as an estimate's, not an invoice's.
    EXPECT_TRUE(party.contains(QStringLiteral("Estimate#"))) << party.toStdString();
    EXPECT_FALSE(party.contains(QStringLiteral("Invoice#")));
    EXPECT_TRUE(party.contains(QStringLiteral("Karim")));
    EXPECT_TRUE(party.contains(QStringLiteral("0700123456")));

    // A walk-in prints the typed name and no phone or address.
    state->setWalkIn(true);
    state->walkInName = QStringLiteral("Hamid");
    // The vendor was chosen just above, so an empty party here shows that walk-in mode wins over
    // that choice and keeps the vendor's phone off the page.
    const EstimatePdfInput walkIn = state->draftInput(a4PageFormat(), QStringLiteral("en"));
    EXPECT_FALSE(walkIn.party);
    const InvoiceDocInput doc = estimateDocInput(walkIn);
    EXPECT_EQ(doc.partyName, QStringLiteral("Hamid"));
    EXPECT_FALSE(doc.partyPhone);
    EXPECT_FALSE(doc.partyAddress);
    EXPECT_FALSE(doc.showPayments);
    EXPECT_DOUBLE_EQ(doc.tax, 0.0);
    EXPECT_EQ(doc.paymentStatus, QString());
    const QString text = textOf(buildEstimatePdfDocument(walkIn));
    EXPECT_TRUE(text.contains(QStringLiteral("Hamid")));
    EXPECT_FALSE(text.contains(QStringLiteral("0700123456")));
}

TEST_F(EstimatePrintTest, UnitsBreakdownAndAFullDiscount)
{
    addBoxed();
    const auto state = estimator();
    pick(*state, QStringLiteral("Boxed tea"), QStringLiteral("2")); // the box of 12
    pick(*state, QStringLiteral("Product p1"), QStringLiteral("1"), QStringLiteral("100"));
    const EstimatePdfInput input = state->draftInput(a4PageFormat(), QStringLiteral("en"));
    ASSERT_EQ(input.items.size(), 2);
    const InvoiceDocInput doc = estimateDocInput(input);
    EXPECT_EQ(doc.lines[0].unit, QStringLiteral("Box"));
    // Two boxes are 2 x 12 = 24 pieces, which the breakdown gives back as 2 Box in its first part.
    ASSERT_FALSE(doc.lines[0].unitBreakdown.isEmpty()); // 24 base units over box and piece
    EXPECT_EQ(doc.lines[0].unitBreakdown.first(), (InvoiceDocLine::UnitPart{2.0, QStringLiteral("Box")}));
    EXPECT_DOUBLE_EQ(doc.lines[1].total, 0.0); // 100 %
    // 2 x 120 = 240 for the boxes, and 1 x 100 less 100 % adds 0.
    EXPECT_DOUBLE_EQ(doc.total, 240.0);

    // A unit without an id prints the product's base unit name.
    EstimatePdfInput bare = input;
    // Only the copy loses its unit name, so the input checked above stays as it was.
    bare.items[0].unitName = std::nullopt;
    EXPECT_EQ(estimateDocInput(bare).lines[0].unit, QStringLiteral("Piece"));
}

TEST_F(EstimatePrintTest, TheRollLeavesTheValidityDateOut)
{
    const auto state = estimator();
    pick(*state, QStringLiteral("Product p1"), QStringLiteral("1"));
    state->validUntil = QDateTime(QDate(2026, 3, 31), QTime(0, 0));
    const QString page = textOf(state->buildDraftPdf(a4PageFormat(), QStringLiteral("en")));
    EXPECT_TRUE(page.contains(QStringLiteral("ValidUntil"))) << page.toStdString();
    const PageFormat roll = thermalPageFormat(1.0);
    // Without this check a format that was not a roll would make the missing date below prove
    // nothing about receipts.
    ASSERT_TRUE(isRollFormat(roll));
    const PdfReadBack receipt(state->buildDraftPdf(roll, QStringLiteral("en")));
    ASSERT_TRUE(receipt.ready());
    EXPECT_EQ(receipt.pageCount(), 1);
    EXPECT_FALSE(receipt.compactTextOfAll().contains(QStringLiteral("ValidUntil")));
    // The product name proves that the receipt has readable text, so the missing date is not just
    // an empty page.
    EXPECT_TRUE(receipt.compactTextOfAll().contains(QStringLiteral("Productp1")));
}

} // namespace

} // namespace estimate_print_test
