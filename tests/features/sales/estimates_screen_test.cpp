/*
 * Drives a real EstimatesScreen over the test database and checks what it shows, writes, exports
 * and prints. Rows go in first, then open() builds and shows the screen, and the tests act through
 * clicks or direct calls. settle() has to follow an action before its effect is looked up by
 * object name, because reads and rebuilt widgets arrive through the event loop. The lookups count
 * just the widgets visible within the screen, so a null result stands for a hidden widget as well
 * as a missing one.
 */
#include "estimates_list_fixture.h"

#include "features/sales/estimate_create_view.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/notification_host.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class EstimatesScreenTest : public EstimatesListTest {
protected:
    void TearDown() override
    {
        // The screen holds callbacks into this fixture and its database, so it goes before the
        // base class takes anything down.
        m_screen.reset();
        EstimatesListTest::TearDown();
    }

    EstimatesScreen& open(int width = 1300)
    {
        // A second screen assigned to m_screen destroys this one, and the returned reference with
        // it.
        m_screen = std::make_unique<EstimatesScreen>(listEnv());
        m_screen->resize(width, 760);
        m_screen->show();
        settle();
        return *m_screen;
    }
    void settle()
    {
        // Several rounds, because handling one event can queue the next. Together they last about
        // 30 ms, which is too short for the panel's 150 ms animation; panelOpened() is there for
        // that.
        for (int i = 0; i < 6; ++i) {
            QApplication::processEvents();
            QTest::qWait(5);
        }
    }
    template <class T>
    QList<T*> all(const QString& name) const
    {
        // Visibility is judged relative to the screen, so widgets kept hidden for the other form
        // are left out of the counts.
        QList<T*> found;
        for (T* w : m_screen->findChildren<T*>(name))
            if (w->isVisibleTo(m_screen.get()))
                found.append(w);
        return found;
    }
    template <class T>
    T* one(const QString& name) const
    {
        const QList<T*> found = all<T>(name);
        return found.isEmpty() ? nullptr : found.front();
    }
    QString text(const QString& name) const
    {
        if (auto* l = one<QLabel>(name))
            return l->text();
        // Differs from an empty string, so a missing label can't pass for one that is there but
        // blank.
        return QStringLiteral("<none>");
    }
    // The panel beside the table has grown to its width (it opens over 150 ms).
    void panelOpened()
    {
        // About 260 ms in all, well past the 150 ms of the animation.
        settle();
        QTest::qWait(200);
        settle();
    }
    void click(QAbstractButton* button)
    {
        // A failed ASSERT returns from click() alone. The test body carries on after it, with the
        // failure recorded.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    std::unique_ptr<EstimatesScreen> m_screen;
};

TEST_F(EstimatesScreenTest, WideTableNarrowCardsAndTheFooter)
{
    // One more than the 15 rows of a page, so the second page holds a single row.
    addMany(16);
    EstimatesScreen& screen = open(1300);
    EXPECT_TRUE(screen.isWide());
    EXPECT_EQ(all<QWidget>(QStringLiteral("estimateRow")).size(), 15);
    EXPECT_EQ(text(QStringLiteral("estimatesTotalRecords")), QStringLiteral("Total: 16 records"));
    EXPECT_EQ(text(QStringLiteral("estimateCountValue")), QStringLiteral("16"));
    ASSERT_NE(one<ListPager>(QStringLiteral("estimatesPager")), nullptr);
    screen.showPage(1);
    settle();
    ASSERT_EQ(all<QLabel>(QStringLiteral("estimateRowNumber")).size(), 1);
    // Numbering runs on across pages: 15 rows on the first page, then 16 here, not 1.
    EXPECT_EQ(one<QLabel>(QStringLiteral("estimateRowNumber"))->text(), QStringLiteral("16"));
    // Two currencies: "Original" and one chip each.
    EXPECT_NE(one<QWidget>(QStringLiteral("estimateCurrencyChips")), nullptr);

    // A search that finds nothing: the empty text, the footer still counts every estimate.
    QLineEdit* search = one<QLineEdit>(QStringLiteral("estimatesSearch"));
    ASSERT_NE(search, nullptr);
    search->setText(QStringLiteral("nothing-like-this"));
    settle();
    EXPECT_TRUE(text(QStringLiteral("estimatesEmpty")).contains(QStringLiteral("No estimates found")));
    EXPECT_EQ(text(QStringLiteral("estimatesTotalRecords")), QStringLiteral("Total: 16 records"));

    m_screen->resize(700, 760);
    settle();
    EXPECT_FALSE(screen.isWide());
    EXPECT_EQ(all<QWidget>(QStringLiteral("estimateRow")).size(), 0);
    // Looked up again, so that the check reads the field of the narrow form and not a pointer from
    // the wide one.
    search = one<QLineEdit>(QStringLiteral("estimatesSearch"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->text(), QStringLiteral("nothing-like-this")); // the field keeps its text across forms
    search->clear();
    settle();
    // The test had moved to page 1, which holds a single estimate. Fifteen cards show that the
    // list is back on the first page.
    EXPECT_EQ(all<QWidget>(QStringLiteral("estimateCard")).size(), 15);
    EXPECT_EQ(one<QWidget>(QStringLiteral("estimatesFooter")), nullptr);
}

TEST_F(EstimatesScreenTest, OneCurrencyShowsNoChips)
{
    // Deleted before open(), so even the screen's first read of the currencies finds AFN alone.
    db().currencies().deleteWhere(QStringLiteral("\"code\" = 'USD'"), {});
    addMany(1);
    open();
    EXPECT_EQ(one<QWidget>(QStringLiteral("estimateCurrencyChips")), nullptr);
}

TEST_F(EstimatesScreenTest, SelectModeDetailToggleAndTheEditor)
{
    addMany(3);
    EstimatesScreen& screen = open();
    EXPECT_EQ(all<QToolButton>(QStringLiteral("printEstimate")).size(), 3);
    click(one<QToolButton>(QStringLiteral("selectMultiple")));
    EXPECT_EQ(all<QToolButton>(QStringLiteral("printEstimate")).size(), 0); // rows lose print in select mode
    const QList<QToolButton*> marks = all<QToolButton>(QStringLiteral("markEstimate"));
    ASSERT_EQ(marks.size(), 3);
    click(marks[0]);
    EXPECT_EQ(text(QStringLiteral("estimatesSelectedCount")), QStringLiteral("1 selected"));
    // A copy, so it stays valid when the list is read again. It is the row marked just above: the
    // tap takes the count from 1 back to 0, where a tap on another row would make it 2.
    const Estimate first = screen.state().paged().rows.front();
    screen.tap(first); // a tap marks, never opens
    settle();
    EXPECT_EQ(one<QWidget>(QStringLiteral("estimateDetail")), nullptr);
    EXPECT_EQ(screen.state().markedCount(), 0);
    click(one<QAbstractButton>(QStringLiteral("leaveSelectMode")));
    EXPECT_FALSE(screen.state().selectMode());

    screen.tap(first);
    settle();
    ASSERT_NE(one<QWidget>(QStringLiteral("estimateDetail")), nullptr);
    EXPECT_EQ(text(QStringLiteral("detailNoItems")), QStringLiteral("No items"));
    screen.tap(first);
    settle();
    EXPECT_EQ(one<QWidget>(QStringLiteral("estimateDetail")), nullptr);
    // Opened a third time so that an estimate is in view when the editor takes over. Otherwise the
    // check that nothing is in view after the save would prove nothing.
    screen.tap(first);
    settle();
    ASSERT_NE(one<QWidget>(QStringLiteral("estimateDetail")), nullptr);

    // The editor in place of the list; after a save the list has nothing in view.
    click(one<QPushButton>(QStringLiteral("newEstimate")));
    ASSERT_NE(screen.editor(), nullptr);
    EXPECT_TRUE(screen.editor()->isVisibleTo(m_screen.get()));
    // Calls the save callback directly with an id that is not in the table. Nothing is written, so
    // the list still has its 3 rows. The editor is gone afterwards, so its pointer must be fetched
    // anew.
    screen.editor()->state().onSaved(QStringLiteral("est-x"));
    settle();
    EXPECT_EQ(screen.editor(), nullptr);
    EXPECT_FALSE(screen.state().viewed().has_value());
    EXPECT_EQ(all<QWidget>(QStringLiteral("estimateRow")).size(), 3);
}

TEST_F(EstimatesScreenTest, DetailOfAConvertedEstimateWithDiscountAndUnits)
{
    // addRow gives subtotal and total the same 87.5. The update below raises the subtotal to 100
    // and sets the discount to 12.5, so the figures agree again: 100 - 12.5 = 87.5.
    const QString id = addRow({QStringLiteral("EST-26031001"), clockTime, 87.5, QStringLiteral("converted"), {}, {}, QStringLiteral("Ali")});
    EstimatesCompanion change;
    change.subtotal = 100.0;
    change.discountAmount = 12.5;
    change.convertedInvoiceNo = std::optional<QString>(QStringLiteral("INV-D-00007-lk2x9a"));
    db().estimates().update(change, QStringLiteral("\"id\" = ?"), {id});
    auto item = EstimateItemsCompanion::insert(QStringLiteral("l1"), id, QStringLiteral("Product p1"));
    item.quantity = 3;
    item.unitName = QStringLiteral("Box");
    // Four decimals, to show the rounding to 33.33. The line total is stored by itself as 100,
    // though 3 x 33.3333 is 99.9999.
    item.unitPrice = 33.3333;
    item.lineTotal = 100;
    db().estimateItems().insert(item);
    EstimatesScreen& screen = open();
    screen.viewEstimate(*db().estimates().findByKey(id));
    panelOpened();
    EXPECT_EQ(text(QStringLiteral("detailConvertedInvoice")), QStringLiteral("INV-D-00007-lk2x9a"));
    // The sign is U+2212, the true minus, so a plain hyphen here would not match.
    EXPECT_EQ(text(QStringLiteral("detailDiscount")), QString::fromUtf8("\u2212AFN 12.50"));
    EXPECT_EQ(text(QStringLiteral("detailLineQuantity")), QStringLiteral("3 Box x AFN 33.33"));
    // A converted estimate offers none of the three actions that a draft has.
    EXPECT_EQ(one<QPushButton>(QStringLiteral("editEstimate")), nullptr);
    EXPECT_EQ(one<QPushButton>(QStringLiteral("convertEstimate")), nullptr);
    EXPECT_EQ(one<QPushButton>(QStringLiteral("cancelEstimate")), nullptr);
}

TEST_F(EstimatesScreenTest, CancelAsksFirstAndADismissalWritesNothing)
{
    const QString id = addRow({QStringLiteral("EST-26031001"), clockTime});
    EstimatesScreen& screen = open();
    screen.viewEstimate(*db().estimates().findByKey(id));
    settle();
    // Set after open() and still in effect, because the callback reads the member at the time of
    // the question.
    m_answer = false;
    const auto before = allRowCounts();
    screen.cancelViewed();
    settle();
    EXPECT_EQ(allRowCounts(), before);
    EXPECT_TRUE(m_events.contains(QStringLiteral("ask Cancel Estimate? | Cancel estimate EST-26031001? This cannot be undone.")));
    m_answer = true;
    click(one<QPushButton>(QStringLiteral("cancelEstimate")));
    EXPECT_EQ(db().estimates().findByKey(id)->status, QStringLiteral("cancelled"));
    EXPECT_EQ(one<QWidget>(QStringLiteral("estimateDetail")), nullptr);
    // The total for both attempts: none for the dismissed one, one for the confirmed one.
    EXPECT_EQ(m_pushes, 1);
}

TEST_F(EstimatesScreenTest, ConversionFromThePanel)
{
    // The line goes in before its header, so the estimate's id is written out here and must equal
    // the one addRow builds from the number.
    auto item = EstimateItemsCompanion::insert(QStringLiteral("l1"), QStringLiteral("est-EST-26031001"), QStringLiteral("Product p1"));
    item.productId = QStringLiteral("p1");
    item.warehouseId = QStringLiteral("w1");
    item.quantity = 2;
    item.unitPrice = 100;
    item.lineTotal = 200;
    db().estimateItems().insert(item);
    // The estimate carries its own rate of 60, unlike today's 70, so the checks below can tell
    // which of the two was used.
    const QString id = addRow({QStringLiteral("EST-26031001"), clockTime, 200.0, QStringLiteral("draft"), usd, 60.0});
    EstimatesCompanion subtotal;
    subtotal.subtotal = 200.0;
    db().estimates().update(subtotal, QStringLiteral("\"id\" = ?"), {id});
    EstimatesScreen& screen = open();
    screen.viewEstimate(*db().estimates().findByKey(id));
    panelOpened();
    click(one<QPushButton>(QStringLiteral("convertEstimate")));
    // 200 x 70 = 14000; the estimate's own rate would have given 12000.
    EXPECT_EQ(text(QStringLiteral("conversionRate")), QStringLiteral("At today's rate 70.0000: AFN 14000.00"));
    QLineEdit* received = one<QLineEdit>(QStringLiteral("conversionReceived"));
    ASSERT_NE(received, nullptr);
    // Typed key by key, which raises textEdited as a user's input does; setText would not.
    QTest::keyClicks(received, QStringLiteral("250"));
    settle();
    EXPECT_EQ(text(QStringLiteral("conversionChange")), QStringLiteral("Change due: USD 50.00"));
    click(one<QPushButton>(QStringLiteral("createInvoiceFromEstimate")));
    settle();
    const Estimate converted = *db().estimates().findByKey(id);
    EXPECT_EQ(converted.status, QStringLiteral("converted"));
    const SalesInvoice invoice = *db().salesInvoices().findByKey(*converted.convertedInvoiceId);
    // The customer handed over 250 and got 50 back, so the invoice records 200 as paid.
    EXPECT_DOUBLE_EQ(invoice.amountPaid, 200.0);
    EXPECT_DOUBLE_EQ(*invoice.exchangeRateAtInvoice, 70.0);
    EXPECT_EQ(one<QWidget>(QStringLiteral("estimateDetail")), nullptr);
    EXPECT_EQ(m_pushes, 1);
}

TEST_F(EstimatesScreenTest, ExportAsksBeforeReplacingTheDaysFile)
{
    QDir().mkpath(path(QStringLiteral("exports")));
    addRow({QStringLiteral("EST-26031001"), clockTime, 1500.0});
    EstimatesScreen& screen = open();
    const QString file = path(QStringLiteral("exports/Estimates_2026-03-02.csv"));
    screen.exportCsv();
    QFile first(file);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    // The whole file is compared: no line break at the end, no thousands separator in 1500.00, and
    // two commas in a row where the customer is empty.
    EXPECT_EQ(QString::fromUtf8(first.readAll()),
              QStringLiteral("#,Estimate#,Date,Customer,Amount,Status\n1,EST-26031001,02/03/2026,,1500.00,draft"));
    first.close();
    EXPECT_TRUE(m_events.contains(QStringLiteral("exported ") + file + QStringLiteral(" Estimates_2026-03-02")));

    // Dropping a column makes the next export differ from the file on disk, so its header row
    // tells whether the file was kept or replaced.
    screen.toggleColumn(QStringLiteral("Customer"));
    m_answer = false;
    screen.exportCsv();
    EXPECT_TRUE(m_events.contains(QStringLiteral("ask Estimates_2026-03-02.csv already exists. Replace it?")));
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().startsWith("#,Estimate#,Date,Customer"));
    kept.close();
    m_answer = true;
    screen.exportCsv();
    QFile replaced(file);
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(replaced.readAll()), QStringLiteral("#,Estimate#,Date,Amount,Status\n1,EST-26031001,02/03/2026,1500.00,draft"));

    // Nothing to export: no file, no question.
    m_events.clear();
    // The condition 1 is true for each row, so this empties the table.
    db().estimates().deleteWhere(QStringLiteral("1"), {});
    // With the old file gone, a file found below could only come from this export, and its absence
    // can't be mistaken for a declined replacement.
    QFile::remove(file);
    screen.exportCsv();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(m_events.isEmpty());
}

TEST_F(EstimatesScreenTest, PrintOpensThePreviewOfTheStoredEstimate)
{
    const QString id = addRow({QStringLiteral("EST-26031001"), clockTime, 100.0, QStringLiteral("draft"), {}, {}, QStringLiteral("Ali")});
    auto item = EstimateItemsCompanion::insert(QStringLiteral("l1"), id, QStringLiteral("Product p1"));
    item.quantity = 1;
    item.unitPrice = 100;
    item.lineTotal = 100;
    db().estimateItems().insert(item);
    EstimatesScreen& screen = open();
    click(one<QToolButton>(QStringLiteral("printEstimate")));
    // An ASSERT, since the next line takes the front element.
    ASSERT_EQ(m_previews.size(), 1u);
    const SalePreviewRequest& request = m_previews.front();
    EXPECT_EQ(request.fileName, QStringLiteral("EST-26031001.pdf"));
    EXPECT_EQ(request.shareText, QStringLiteral("Estimate EST-26031001"));
    EXPECT_EQ(request.title, QStringLiteral("Print Preview"));
    QStringList papers;
    for (const auto& [name, format] : request.pageFormats)
        papers << name;
    EXPECT_EQ(papers, (QStringList{QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("Letter")}));
    // The first format is A4, by the order checked above. The bytes %PDF open a PDF file, so the
    // document is really built, while the screen that asked for it still exists.
    EXPECT_TRUE(request.build(request.pageFormats.front().second, QStringLiteral("en")).startsWith("%PDF"));

    // Without a preview to open: the failure is said with its text.
    EstimatesEnvironment without = listEnv();
    without.openPreview = nullptr;
    // This ends the screen that open() returned, so the calls below go through m_screen.
    m_screen = std::make_unique<EstimatesScreen>(without);
    m_screen->printEstimate(*db().estimates().findByKey(id));
    settle();
    ASSERT_NE(lastNote(), nullptr);
    EXPECT_TRUE(lastNote()->title.startsWith(QStringLiteral("Print preview failed: "))) << lastNote()->title.toStdString();
    Q_UNUSED(screen);
}

TEST_F(EstimatesScreenTest, TheRangeButtonAndAllTimes)
{
    // Only the first of the two lies in the range of 1 to 5 March; the other is dated the 9th. The
    // range ends at 23:59:59 so that its last day counts in full.
    addRow({QStringLiteral("EST-26031001"), QDateTime(QDate(2025, 3, 3), QTime(10, 0))});
    addRow({QStringLiteral("EST-26031002"), QDateTime(QDate(2025, 3, 9), QTime(10, 0))});
    std::optional<DateRangeResult> answer = DateRangeResult{QDateTime(QDate(2025, 3, 1), QTime(0, 0)),
                                                           QDateTime(QDate(2025, 3, 5), QTime(23, 59, 59))};
    EstimatesEnvironment e = listEnv();
    // Captured by reference, so each assignment to answer changes what the next openDateRange()
    // gets. The screen lives on until TearDown, after answer is gone, so nothing may open the
    // chooser by then.
    e.chooseDateRange = [&answer](QWidget*, std::optional<QDateTime>, std::optional<QDateTime>) { return answer; };
    m_screen = std::make_unique<EstimatesScreen>(e);
    m_screen->resize(1300, 760);
    m_screen->show();
    settle();
    m_screen->openDateRange();
    settle();
    EXPECT_EQ(all<QWidget>(QStringLiteral("estimateRow")).size(), 1);
    EXPECT_NE(one<QToolButton>(QStringLiteral("clearEstimateRange")), nullptr);
    // A result with both ends empty clears the range, while an empty optional means the dialog was
    // dismissed.
    answer = DateRangeResult{}; // "all times": neither end
    m_screen->openDateRange();
    settle();
    EXPECT_EQ(all<QWidget>(QStringLiteral("estimateRow")).size(), 2);
    EXPECT_EQ(one<QToolButton>(QStringLiteral("clearEstimateRange")), nullptr);
    EXPECT_FALSE(m_screen->state().hasRange());
    answer.reset(); // dismissed: nothing changes
    m_screen->openDateRange();
    EXPECT_FALSE(m_screen->state().hasRange());
}

} // namespace
