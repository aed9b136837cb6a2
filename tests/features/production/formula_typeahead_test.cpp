// The formula editor's product field: what it matches and in which order, the highlight going
// round, Enter on a match and on the add-new row, Escape, the panel after a choice, text set
// from outside and the rows' tags; and the field itself offscreen.
#include "features/production/formula_product_typeahead.h"
#include "features/production/formula_product_typeahead_state.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

Product typeaheadProduct(const QString& id, const QString& name, const QString& type = QStringLiteral("finished_goods"))
{
    Product product;
    product.id = id;
    product.nameEn = name;
    product.productType = type;
    return product;
}

QStringList typeaheadNames(const QList<Product>& products)
{
    QStringList names;
    for (const Product& product : products)
        names << product.nameEn;
    return names;
}

// Ten breads among others, a product known by its barcode only, one by a custom field.
QList<Product> typeaheadCatalogue()
{
    QList<Product> products;
    for (int i = 1; i <= 10; ++i)
        products << typeaheadProduct(QStringLiteral("b%1").arg(i), QStringLiteral("Bread %1").arg(i));
    Product coded = typeaheadProduct(QStringLiteral("coded"), QStringLiteral("Yeast"), QStringLiteral("raw_material"));
    coded.barcode = QStringLiteral("8801234");
    Product custom = typeaheadProduct(QStringLiteral("custom"), QStringLiteral("Salt"), QStringLiteral("raw_material"));
    custom.customField2 = QStringLiteral("Sea-grade");
    products << coded << custom;
    return products;
}

TEST(FormulaProductTypeahead, MatchesAreTheFirstEightInListOrderThroughAnyOfTheirFields)
{
    FormulaProductTypeaheadState state;
    state.setProducts(typeaheadCatalogue());
    const struct {
        const char* text;
        QStringList names;
        bool addNew;
    } cases[] = {
        {"   ", {}, false}, // blanks: nothing, not even the add-new row
        {"bread", {"Bread 1", "Bread 2", "Bread 3", "Bread 4", "Bread 5", "Bread 6", "Bread 7", "Bread 8"}, false},
        {"BREAD 1", {"Bread 1", "Bread 10"}, false},
        {"80123", {"Yeast"}, false},    // the barcode
        {"sea-GRADE", {"Salt"}, false}, // a custom field
        {" flour ", {}, true},
    };
    for (const auto& c : cases) {
        state.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(typeaheadNames(state.results()), c.names) << c.text;
        EXPECT_EQ(state.showAddNew(), c.addNew) << c.text;
        EXPECT_EQ(state.panelShown(true), !c.names.isEmpty() || c.addNew) << c.text;
        EXPECT_FALSE(state.panelShown(false)) << "never without the focus";
    }
    EXPECT_EQ(state.submit().createNamed, QStringLiteral("flour")) << "the add-new row takes the trimmed text";
    EXPECT_EQ(FormulaProductTypeaheadState::tagKey(typeaheadCatalogue()[10]), QStringLiteral("primaryRawItem"));
    EXPECT_EQ(FormulaProductTypeaheadState::tagKey(typeaheadCatalogue()[0]), QStringLiteral("producedItem"));
}

TEST(FormulaProductTypeahead, TheHighlightGoesRoundAndEnterPicksIt)
{
    FormulaProductTypeaheadState state;
    state.setProducts(typeaheadCatalogue());
    state.setText(QStringLiteral("bread 1"));
    ASSERT_EQ(state.rowCount(), 2);
    state.moveUp();
    EXPECT_EQ(state.highlight(), 1) << "up from the first row is the last";
    state.moveDown();
    EXPECT_EQ(state.highlight(), 0) << "down from the last is the first";
    state.moveDown();
    EXPECT_EQ(state.submit().chosen->nameEn, QStringLiteral("Bread 10"));
    // Escape closes the panel, the matches stay for Enter; a change of text resets the highlight
    // and shows the panel again.
    state.closePanel();
    EXPECT_FALSE(state.panelShown(true));
    EXPECT_EQ(state.submit().chosen->nameEn, QStringLiteral("Bread 10"));
    state.setText(QStringLiteral("bread 1"));
    EXPECT_EQ(state.highlight(), 0);
    EXPECT_TRUE(state.panelShown(true));
    // The add-new row alone keeps the highlight at 0 both ways.
    state.setText(QStringLiteral("flour"));
    state.moveDown();
    EXPECT_EQ(state.highlight(), 0);
    state.moveUp();
    EXPECT_EQ(state.highlight(), 0);
}

TEST(FormulaProductTypeahead, TheFieldPicksByKeyboardAndMakesANewProductFromTheAddNewRow)
{
    QWidget window;
    QStringList told;
    auto* field = new FormulaProductTypeahead(
        typeaheadCatalogue(), [&](const Product& product) { told << QStringLiteral("selected ") + product.nameEn; },
        [&](const Product& product) { told << QStringLiteral("created ") + product.nameEn; }, &window);
    QString askedName;
    field->setProductFormOpener([&](QWidget*, const QString& name) -> std::optional<Product> {
        askedName = name;
        return typeaheadProduct(QStringLiteral("new"), QStringLiteral("Rye flour"));
    });
    window.resize(400, 300);
    window.show();
    field->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(field, QStringLiteral("bread 1"));
    EXPECT_TRUE(field->panelOpen());
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(told, QStringList{QStringLiteral("selected Bread 10")});
    EXPECT_EQ(field->text(), QStringLiteral("Bread 10"));
    EXPECT_FALSE(field->panelOpen()) << "closed after a choice though its name matches";

    field->clear(); // set from outside: nothing to show
    EXPECT_FALSE(field->panelOpen());
    QTest::keyClicks(field, QStringLiteral("  rye "));
    EXPECT_TRUE(field->panelOpen());
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->panelOpen());
    EXPECT_TRUE(field->hasFocus()) << "Escape keeps the focus";
    told.clear();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(askedName, QStringLiteral("rye"));
    EXPECT_EQ(told, (QStringList{QStringLiteral("created Rye flour"), QStringLiteral("selected Rye flour")}));
    EXPECT_EQ(field->text(), QStringLiteral("Rye flour"));
    field->state().setText(QStringLiteral("rye"));
    EXPECT_EQ(typeaheadNames(field->state().results()), QStringList{QStringLiteral("Rye flour")}) << "offered at once";
}

} // namespace
