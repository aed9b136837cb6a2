/*
 * Checks the chooser that hides report columns: what it announces to the screen, what it stores as
 * a preference and how the two differ. Hidden labels are stored as comma-separated text in the
 * order they were hidden, while an announcement is a set that also holds the labels forced by the
 * screen. The stored choice is read after the filter is shown, so each test waits for the first
 * announcement before it toggles anything. Stored labels take effect only where they match a known
 * column.
 */
#include "ui/widgets/column_filter_bar.h"
#include "ui/widgets/report_column_filter.h"

#include "support/business_file.h"
#include "support/wait.h"

#include <QFrame>
#include <QTest>

#include <gtest/gtest.h>

namespace report_column_filter_test {

const QString key = QStringLiteral("rep_cols_sales_by_product");
const QStringList columns = {QStringLiteral("Product"), QStringLiteral("Qty"), QStringLiteral("Price"), QStringLiteral("Total")};

// The chooser over a real encrypted business file, and what the screen was told.
class ReportColumnFilterOnFile : public BusinessFileTest {
protected:
    // Keeps every announcement in order. It must be emptied before a second filter is shown,
    // because the wait in show ends as soon as the list has an entry.
    QList<QSet<QString>> announced;

    std::unique_ptr<ReportColumnFilter> show(QSet<QString> forced = {}, QStringList labels = columns)
    {
        auto filter = std::make_unique<ReportColumnFilter>(
            key, labels, [this](const QSet<QString>& hidden) { announced.append(hidden); }, std::move(forced),
            [this] { return &db(); });
        filter->show();
        // An EXPECT is used because the fatal assertions cannot return from a function that has a
        // return value.
        EXPECT_TRUE(processEventsUntil([&] { return !announced.isEmpty(); }));
        return filter;
    }
    // Gives nullopt when nothing was ever stored and an empty string when the user unhid
    // everything; the filter treats the two differently.
    std::optional<QString> stored() { return db().getPref(key); }
};

TEST_F(ReportColumnFilterOnFile, NothingStoredGivesOneEmptyAnnouncement)
{
    auto filter = show();
    // One more pass of the loop gives a surplus announcement the chance to show up before the list
    // is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(announced, QList<QSet<QString>>{QSet<QString>{}});
    // The bar counts visible columns against all of them, so nothing hidden reads 4/4.
    EXPECT_EQ(filter->bar()->text().contains(QStringLiteral("4/4")), true) << filter->bar()->text().toStdString();
}

TEST_F(ReportColumnFilterOnFile, TogglesStoreTheLabelsInTheOrderHidden)
{
    auto filter = show();
    struct Step {
        const char* label;
        QString stored;
    };
    // Hiding appends and showing removes: Qty, then Qty,Price, then Price once Qty is shown again,
    // and at last an empty text, which stays stored rather than being deleted.
    const Step steps[] = {{"Qty", "Qty"}, {"Price", "Qty,Price"}, {"Qty", "Price"}, {"Price", ""}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        filter->toggle(QString::fromLatin1(step.label));
        EXPECT_EQ(stored(), step.stored);
        EXPECT_EQ(announced.last(), filter->state()._effective());
    }
    // The next visit reads what is stored.
    db().setPref(key, QStringLiteral("Total,Qty"));
    announced.clear();
    auto again = show();
    EXPECT_EQ(announced.last(), (QSet<QString>{QStringLiteral("Total"), QStringLiteral("Qty")}));
    // The list keeps the stored order, Total before Qty, although Qty comes first among the
    // columns.
    EXPECT_EQ(again->state().hidden(), (QStringList{QStringLiteral("Total"), QStringLiteral("Qty")}));
}

TEST_F(ReportColumnFilterOnFile, AForcedLabelIsNeverOfferedAlwaysAnnouncedAndNeverStored)
{
    auto filter = show({QStringLiteral("Price")});
    EXPECT_EQ(announced.last(), QSet<QString>{QStringLiteral("Price")});
    EXPECT_FALSE(filter->state().offered().contains(QStringLiteral("Price")));
    filter->toggle(QStringLiteral("Qty"));
    EXPECT_EQ(stored(), QStringLiteral("Qty"));
    // The announcement joins the user's choice with the forced labels, while the preference holds
    // the user's part alone.
    EXPECT_EQ(announced.last(), (QSet<QString>{QStringLiteral("Qty"), QStringLiteral("Price")}));
    filter->toggle(QStringLiteral("Price"));
    EXPECT_EQ(stored(), QStringLiteral("Qty")) << "a forced label is not the user's to store";

    // A new forced set is announced after the next frame; the same set again is not.
    const int before = static_cast<int>(announced.size());
    // Nothing may be announced for an unchanged set, so the count is compared after the loop has
    // had its turn.
    filter->setForcedHidden({QStringLiteral("Price")});
    QCoreApplication::processEvents();
    EXPECT_EQ(announced.size(), before);
    filter->setForcedHidden({QStringLiteral("Total")});
    ASSERT_TRUE(processEventsUntil([&] { return announced.size() == before + 1; }));
    // The new forced set replaces the old one: Price is visible again, Total is hidden, and the
    // user's own Qty is untouched.
    EXPECT_EQ(announced.last(), (QSet<QString>{QStringLiteral("Qty"), QStringLiteral("Total")}));
}

TEST_F(ReportColumnFilterOnFile, StaleLabelsAndLabelsWithACommaAreDropped)
{
    struct Case {
        const char* name;
        QString stored;
        QStringList labels;
        QSet<QString> hidden;
    };
    // The comma is the separator in the stored text, so "Price, incl. tax" cannot be read back as
    // one label and ends up hiding nothing, like a label the report no longer has.
    const Case cases[] = {
        {"a stale label", QStringLiteral("Qty,Weight"), columns, {QStringLiteral("Qty")}},
        {"only stale labels", QStringLiteral("Menge,Preis"), columns, {}},
        {"a label with a comma",
         QStringLiteral("Price, incl. tax"),
         QStringList{QStringLiteral("Product"), QStringLiteral("Price, incl. tax")},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().setPref(key, c.stored);
        announced.clear();
        auto filter = show({}, c.labels);
        EXPECT_EQ(announced.last(), c.hidden);
    }
}

TEST_F(ReportColumnFilterOnFile, TheLastColumnStaysVisible)
{
    auto filter = show({}, {QStringLiteral("Product"), QStringLiteral("Qty")});
    // Leaves Product as the only visible column.
    filter->toggle(QStringLiteral("Qty"));
    // The shared bar refuses to untick the last ticked column.
    QTest::mouseClick(filter->bar(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return filter->bar()->isMenuOpen(); }));
    QList<QWidget*> rows;
    // The row that cannot be changed is recognised by being disabled, so any disabled widget
    // inside the menu counts.
    for (QWidget* child : filter->bar()->menu()->findChildren<QWidget*>())
        if (child->isEnabled() == false)
            rows.append(child);
    EXPECT_FALSE(rows.isEmpty()) << "the remaining column's row cannot be changed";
    EXPECT_EQ(filter->state().hidden(), QStringList{QStringLiteral("Qty")});
}

TEST_F(ReportColumnFilterOnFile, AFailedSaveKeepsTheChoiceOnScreen)
{
    announced.clear();
    // The database supplier gives null, so there is nowhere to save; the toggle still has to reach
    // the screen.
    ReportColumnFilter filter(
        key, columns, [this](const QSet<QString>& hidden) { announced.append(hidden); }, {},
        [] { return static_cast<AppDatabase*>(nullptr); });
    filter.show();
    ASSERT_TRUE(processEventsUntil([&] { return !announced.isEmpty(); }));
    filter.toggle(QStringLiteral("Qty"));
    EXPECT_EQ(announced.last(), QSet<QString>{QStringLiteral("Qty")});
    // Read through the fixture's own database, which shows that the choice was not written by
    // another route.
    EXPECT_EQ(stored(), std::nullopt);
}

// The columns of a declared tab are learnt after the stored choice is read: the choice then
// applies to them; with nothing stored the default hidden labels apply, and a stored empty
// choice (the user showed them) wins over the defaults.
TEST_F(ReportColumnFilterOnFile, AChoiceReadBeforeTheColumnsAreKnownAndTheDefaultsApplyOnceTheyAre)
{
    struct Case {
        const char* name;
        // nullopt removes the preference, while an empty string stores an empty choice.
        std::optional<QString> stored;
        QSet<QString> hidden;
    };
    const Case cases[] = {{"nothing stored: the defaults", std::nullopt, {QStringLiteral("Price")}},
                          {"a stored choice", QStringLiteral("Qty"), {QStringLiteral("Qty")}},
                          {"the defaults shown by the user", QString(), {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one file, so the first has to delete the row explicitly to count as
        // nothing stored.
        if (c.stored)
            db().setPref(key, *c.stored);
        else
            db().customStatement(QStringLiteral("DELETE FROM app_preferences WHERE key = ?"), {key});
        announced.clear();
        auto filter = std::make_unique<ReportColumnFilter>(
            key, QStringList{}, [this](const QSet<QString>& hidden) { announced.append(hidden); }, QSet<QString>{},
            [this] { return &db(); });
        // The order matters here: defaults are set before the filter is shown, and the columns
        // arrive only after the stored choice was read and announced.
        filter->setDefaultHidden({QStringLiteral("Price")});
        filter->show();
        ASSERT_TRUE(processEventsUntil([&] { return !announced.isEmpty(); }));
        filter->setColumns(columns);
        // Checked without running the loop again, so the effect of setColumns must be complete
        // when it returns.
        EXPECT_EQ(announced.last(), c.hidden);
        EXPECT_EQ(filter->state().hiddenSet(), c.hidden);
    }
}

} // namespace report_column_filter_test
