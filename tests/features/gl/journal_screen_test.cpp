#include "features/gl/journal_cards.h"
#include "features/gl/journal_screen.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/report_date_filter.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/tab_hub_shell.h"

#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class JournalScreenTest : public GlFileTest {
protected:
    std::vector<Currency> currencies;

    void SetUp() override
    {
        GlFileTest::SetUp();
        currencies = {testCurrency(QStringLiteral("afn"), QStringLiteral("AFN"), 1.0, true), testCurrency(QStringLiteral("usd"), QStringLiteral("USD"), 70.0, false)};
        journalChart();
    }
    void TearDown() override
    {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        GlFileTest::TearDown();
    }

    GlEnvironment journalEnv()
    {
        GlEnvironment e = env();
        e.currencies = [this] { return currencies; };
        return e;
    }

    std::unique_ptr<JournalScreen> shown(bool bookMode, int width)
    {
        auto screen = std::make_unique<JournalScreen>(journalEnv(), bookMode);
        screen->resize(width, 800);
        screen->show();
        screen->start();
        screen->render();
        QCoreApplication::processEvents();
        return screen;
    }

    void voucher(const QString& id, const QDateTime& date, std::optional<QString> type = QStringLiteral("exchange_journal"))
    {
        db().transaction([&] {
            entry(id, date, std::nullopt, type);
            line(id, QStringLiteral("cash"), 10.0, 0.0);
            line(id, QStringLiteral("bank"), 0.0, 10.0);
        });
    }

    template <typename T>
    static QList<T*> named(QWidget& root, const QString& name)
    {
        QList<T*> out;
        for (T* child : root.findChildren<T*>(name))
            if (child->isVisibleTo(&root))
                out << child;
        return out;
    }
};

TEST_F(JournalScreenTest, TheHubOffersTheVoucherTabAndTheBookTab)
{
    JournalHubScreen hub(journalEnv());
    hub.resize(1000, 700);
    hub.show();
    auto* shell = hub.findChild<TabHubShell*>();
    ASSERT_NE(shell, nullptr);
    QStringList labels;
    for (QToolButton* tab : shell->tabButtons())
        labels << tab->text();
    EXPECT_EQ(labels, (QStringList{kv::t(QStringLiteral("navJournal")), kv::t(QStringLiteral("allJournalEntries"))}));
    auto* first = qobject_cast<JournalScreen*>(shell->currentBody());
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->bookMode());
    shell->select(1);
    auto* second = qobject_cast<JournalScreen*>(shell->currentBody());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->bookMode());
}

TEST_F(JournalScreenTest, CardsAreCompactBelow640AndOnlyWideListsHaveTheHeading)
{
    voucher(QStringLiteral("m1"), clockTime, std::nullopt);
    struct Case {
        int width;
        bool compact;
    };
    // The list is narrow below 640 of its own width, inside the page's margins of 20.
    for (const Case c : {Case{1000, false}, Case{690, false}, Case{660, true}, Case{420, true}}) {
        auto screen = shown(true, c.width);
        const auto cards = named<JournalEntryCard>(*screen, QStringLiteral("journalEntryCard"));
        ASSERT_EQ(cards.size(), 1) << c.width;
        EXPECT_EQ(cards[0]->compact(), c.compact) << c.width;
        EXPECT_EQ(named<JournalCardHeading>(*screen, QStringLiteral("journalCardHeading")).size(), c.compact ? 0 : 1) << c.width;
        // The book names each entry's kind under its date.
        const auto kinds = named<ElidedLabel>(*cards[0], QStringLiteral("journalCardRefLabel"));
        ASSERT_EQ(kinds.size(), 1);
        EXPECT_EQ(kinds[0]->fullText(), kv::t(QStringLiteral("refTypeManual")));
    }
}

TEST_F(JournalScreenTest, ACompactCardPointsTheArrowInTheReadingDirection)
{
    voucher(QStringLiteral("m1"), clockTime, std::nullopt);
    for (const auto& [direction, arrow] : {std::pair{Qt::LeftToRight, "→"}, std::pair{Qt::RightToLeft, "←"}}) {
        QApplication::setLayoutDirection(direction);
        auto screen = shown(true, 500);
        const auto arrows = named<QLabel>(*screen, QStringLiteral("journalCardArrow"));
        ASSERT_EQ(arrows.size(), 1);
        EXPECT_EQ(arrows[0]->text(), QString::fromUtf8(arrow));
    }
}

TEST_F(JournalScreenTest, ADocumentEntryOpensReadOnlyWithItsHint)
{
    voucher(QStringLiteral("sale"), clockTime, QStringLiteral("sales_invoice"));
    voucher(QStringLiteral("manual"), clockTime.addSecs(60), std::nullopt);
    auto screen = shown(true, 1000);
    // The book lists the manual entry only; a document's entry reached another way opens the same view.
    EXPECT_EQ(named<JournalEntryCard>(*screen, QStringLiteral("journalEntryCard")).size(), 1);
    JournalWithLines sale;
    sale.entry.id = QStringLiteral("sale");
    sale.entry.referenceType = QStringLiteral("sales_invoice");
    sale.entry.entryDate = clockTime;
    sale.lines = screen->state().entries().front().lines;
    for (const auto& [entry, key] : {std::pair{sale, "entryFromDocumentHint"}, std::pair{screen->state().entries().front(), "entryMultiLegHint"}}) {
        screen->openEntry(entry);
        QDialog* dialog = screen->readOnlyDialog();
        ASSERT_NE(dialog, nullptr);
        auto* hint = dialog->findChild<QLabel*>(QStringLiteral("readOnlyHint"));
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->text(), kv::t(QString::fromLatin1(key)));
        EXPECT_EQ(dialog->findChildren<QFrame*>(QStringLiteral("readOnlyLine")).size(), 2);
        dialog->reject();
    }
    // A click on the card opens the same view.
    QTest::mouseClick(named<JournalEntryCard>(*screen, QStringLiteral("journalEntryCard"))[0], Qt::LeftButton);
    ASSERT_NE(screen->readOnlyDialog(), nullptr);
    EXPECT_TRUE(screen->readOnlyDialog()->isVisible());
}

TEST_F(JournalScreenTest, SixteenVouchersShowAPagerAndFifteenNone)
{
    db().transaction([&] {
        for (int i = 0; i < 15; ++i)
            voucher(QStringLiteral("v%1").arg(i), clockTime.addSecs(i));
    });
    auto fifteen = shown(false, 1000);
    EXPECT_EQ(named<JournalEntryCard>(*fifteen, QStringLiteral("journalEntryCard")).size(), 15);
    EXPECT_TRUE(named<ListPager>(*fifteen, QStringLiteral("journalPager")).isEmpty());
    voucher(QStringLiteral("v15"), clockTime.addSecs(15));
    auto sixteen = shown(false, 1000);
    EXPECT_EQ(named<JournalEntryCard>(*sixteen, QStringLiteral("journalEntryCard")).size(), 15);
    EXPECT_EQ(named<ListPager>(*sixteen, QStringLiteral("journalPager")).size(), 1);
    // The voucher list carries no kind.
    EXPECT_TRUE(named<QLabel>(*sixteen, QStringLiteral("journalCardRefLabel")).isEmpty());
}

TEST_F(JournalScreenTest, TheBookTotalsShowTheCountAndWithAnAccountBothSums)
{
    db().transaction([&] {
        for (int i = 0; i < 3; ++i)
            voucher(QStringLiteral("m%1").arg(i), clockTime.addSecs(i), std::nullopt);
    });
    auto screen = shown(true, 1000);
    const auto total = named<QLabel>(*screen, QStringLiteral("journalBookTotal"));
    ASSERT_EQ(total.size(), 1);
    EXPECT_EQ(total[0]->text(), kv::t(QStringLiteral("totalRecordsLabel")) + QStringLiteral(": 3"));
    EXPECT_TRUE(named<QLabel>(*screen, QStringLiteral("journalBookDebit")).isEmpty());
    screen->state().setBookAccount(screen->state().accounts()[0]);
    screen->render();
    const auto debit = named<QLabel>(*screen, QStringLiteral("journalBookDebit"));
    const auto credit = named<QLabel>(*screen, QStringLiteral("journalBookCredit"));
    ASSERT_EQ(debit.size(), 1);
    ASSERT_EQ(credit.size(), 1);
    EXPECT_EQ(debit[0]->text(), kv::t(QStringLiteral("debit")) + QStringLiteral("  30.00"));
    EXPECT_EQ(credit[0]->text(), kv::t(QStringLiteral("credit")) + QStringLiteral("  0.00"));
    EXPECT_EQ(named<QToolButton>(*screen, QStringLiteral("journalBookAccountClear")).size(), 1);
}

TEST_F(JournalScreenTest, TheBookFiltersNarrowTheBookAndGoBackToItsFirstPage)
{
    db().transaction([&] {
        for (int i = 0; i < 40; ++i)
            voucher(QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')), at(2026, 1, 1).addDays(i), i % 4 ? std::optional<QString>() : QStringLiteral("exchange_journal"));
    });
    auto screen = shown(true, 1000);
    screen->state().setPage(2);
    screen->render();
    // The date chip hands its picked period on; the dialog is answered in its place.
    auto* dates = screen->findChild<ReportDateFilter*>(QStringLiteral("reportDateFilter"));
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->chip()->chip().label, kv::t(QStringLiteral("allDates")));
    dates->setOpenDialog([&](QWidget*, std::optional<QDateTime>, std::optional<QDateTime>) {
        return std::optional<DateRangeResult>(DateRangeResult{at(2026, 1, 11, 0, 0), at(2026, 1, 20, 23, 59, 59)});
    });
    dates->_openDialog();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->state().page(), 0);
    EXPECT_EQ(screen->state().bookTotal(), 10);
    dates = screen->findChild<ReportDateFilter*>(QStringLiteral("reportDateFilter"));
    EXPECT_TRUE(dates->chip()->chip().active);
    EXPECT_TRUE(dates->chip()->chip().label.contains(QStringLiteral(" – ")));
    // The kinds offered are those the book holds, after "all".
    auto* kind = screen->findChild<DepotDropdown*>(QStringLiteral("journalBookKind"));
    ASSERT_NE(kind, nullptr);
    ASSERT_EQ(kind->count(), 3);
    EXPECT_EQ(kind->itemText(0), kv::t(QStringLiteral("all")));
    EXPECT_EQ(kind->itemText(1), kv::t(QStringLiteral("refTypeManual")));
    EXPECT_EQ(kind->itemText(2), kv::t(QStringLiteral("refTypeExchangeJournal")));
    EXPECT_EQ(kind->currentIndex(), 0);
    kind->setCurrentIndex(2);
    emit kind->activated(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->state().bookRefType(), QStringLiteral("exchange_journal"));
    EXPECT_EQ(screen->state().bookTotal(), 2); // m12 and m16
    kind = screen->findChild<DepotDropdown*>(QStringLiteral("journalBookKind"));
    EXPECT_EQ(kind->currentIndex(), 2);
    // A cancelled dialog changes nothing.
    dates = screen->findChild<ReportDateFilter*>(QStringLiteral("reportDateFilter"));
    dates->setOpenDialog([](QWidget*, std::optional<QDateTime>, std::optional<QDateTime>) { return std::optional<DateRangeResult>(); });
    dates->_openDialog();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->state().bookTotal(), 2);
}

TEST_F(JournalScreenTest, AnEmptyListOffersRetry)
{
    auto screen = shown(false, 1000);
    EXPECT_EQ(named<QLabel>(*screen, QStringLiteral("journalNoData")).size(), 1);
    voucher(QStringLiteral("late"), clockTime);
    auto* retry = screen->findChild<QPushButton*>(QStringLiteral("journalRetry"));
    ASSERT_NE(retry, nullptr);
    retry->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(named<JournalEntryCard>(*screen, QStringLiteral("journalEntryCard")).size(), 1);
}

} // namespace
