// The purchases list's rows, cards and panel as drawn offscreen, deleting a purchase with
// all its effects undone, and a walk from the hub through a new purchase to its deletion.
#include "base/localization/translate.h"
#include "domain/trade/purchase_reversal_exception.h"
#include "features/purchases/purchase_create_view.h"
#include "features/purchases/purchase_detail_panel.h"
#include "features/purchases/purchases_hub_screen.h"
#include "purchases_list_fixture.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace purchases_register_test {

namespace {

// Builds the rights for one module from a string of letters, each turned into an action by
// permActionOfLetter. "ve" gives two actions and "v" one, both stored under purchases.invoices; no
// other module gets an entry, so a check on another key finds nothing granted here. An empty
// string stores an empty set.
PermissionMap rightsOf(const char* actions)
{
    PermissionMap rights;
    PermActionSet set;
    for (const char* a = actions; *a; ++a)
        set.insert(permActionOfLetter(*a));
    rights.set(QStringLiteral("purchases.invoices"), set);
    return rights;
}

// Finds the drawn rows at any depth below the screen, so an empty list means that no grid row is
// drawn. The pointers belong to the screen; fetch them again after anything that redraws the list
// instead of keeping them.
QList<PurchaseDataRow*> gridRows(QWidget& screen)
{
    return screen.findChildren<PurchaseDataRow*>();
}

} // namespace

TEST(PurchaseChips, StatusAndTransitStyles)
{
    struct Status {
        const char* status;
        QColor colour;
        QString label;
    };
    // The last two entries pin the fallback: a status outside the four known ones gets the muted
    // colour and its own raw text as label. "Paid" lands there too, because the match is
    // case-sensitive.
    const Status statuses[] = {
        {"paid", kPurchaseSuccess, kv::t(QStringLiteral("paid"))},
        {"unpaid", kPurchaseDanger, kv::t(QStringLiteral("unpaid"))},
        {"partial", kPurchaseWarning, kv::t(QStringLiteral("partial"))},
        {"cancelled", kPurchaseMuted, kv::t(QStringLiteral("cancelled"))},
        {"on_hold", kPurchaseMuted, QStringLiteral("on_hold")},
        {"Paid", kPurchaseMuted, QStringLiteral("Paid")},
    };
    for (const Status& s : statuses) {
        SCOPED_TRACE(s.status);
        EXPECT_EQ(purchaseStatusStyle(QString::fromLatin1(s.status)), (PurchaseChipStyle{s.colour, s.label}));
    }
    struct Transit {
        const char* status;
        // An empty optional means that no chip is drawn at all, which differs from a chip with an
        // empty label.
        std::optional<PurchaseChipStyle> chip;
    };
    // Both "received" and "done" count as arrived and give no chip. "none" and an empty status
    // give the same "inTransit" chip, so a purchase with no transit status written reads as goods
    // still on the way.
    const Transit transits[] = {
        {"received", std::nullopt},
        {"done", std::nullopt},
        {"partial", PurchaseChipStyle{kPurchaseWarning, kv::t(QStringLiteral("partial"))}},
        {"none", PurchaseChipStyle{kPurchaseInfo, kv::t(QStringLiteral("inTransit"))}},
        {"", PurchaseChipStyle{kPurchaseInfo, kv::t(QStringLiteral("inTransit"))}},
    };
    for (const Transit& t : transits) {
        SCOPED_TRACE(t.status);
        EXPECT_EQ(purchaseTransitStyle(QString::fromLatin1(t.status)), t.chip);
    }
}

// Runs each case at two widths, because the wide grid and the narrow cards offer the same actions
// through different widgets. Rights and fiscal year are separate conditions: the second case keeps
// every right and still loses edit and delete, only because a closed year is chosen.
TEST_F(PurchasesListTest, RowsAndCardsOfferEditAndDeleteOnlyOnTheCurrentYearWithTheRight)
{
    addPurchase({"a", "PUR-1", day(10), "paid", vendor});
    const FiscalYear closed = year(QStringLiteral("fy-old"), QDateTime(QDate(2025, 1, 1), QTime(0, 0)),
                                   QDateTime(QDate(2025, 12, 31), QTime(0, 0)), true);
    years.closedYears = {closed};
    struct Case {
        const char* name;
        PermissionMap rights;
        bool closedYearChosen;
        // The menu values run parallel to the button names in the next field: without the delete
        // right both 3 and "deleteButton" go, and without edit 2 and "editButton" go as well.
        QList<int> menu;
        QStringList buttons;
    };
    const Case cases[] = {
        {"every right", allPermissions(), false, {0, 1, 2, 3}, {"viewButton", "printButton", "editButton", "deleteButton"}},
        {"every right but a closed year chosen", allPermissions(), true, {0, 1}, {"viewButton", "printButton"}},
        {"view and edit", rightsOf("ve"), false, {0, 1, 2}, {"viewButton", "printButton", "editButton"}},
        {"view only", rightsOf("v"), false, {0, 1}, {"viewButton", "printButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rights are set before the screen is built, so its first drawing already follows
        // them.
        m_rights.setPermissions(c.rights);
        for (const int width : {1300, 600}) {
            // A new screen for each width and case, so a year chosen in one round cannot leak into
            // the next.
            auto s = screen(false, std::nullopt, width);
            if (c.closedYearChosen)
                s->chooseFiscalYear(closed);
            s->show();
            QApplication::processEvents();
            if (width == 1300) {
                // Nothing of the closed year is listed; the row's actions are the rule's all the same.
                if (c.closedYearChosen) {
                    // With no row on screen to look at, the row data is built directly from the
                    // stored purchase. The two callbacks must be empty, and the button for a new
                    // purchase must be missing as well.
                    PurchaseRowData row = s->rowData(*loadPurchaseById(db(), tenant, QStringLiteral("a")), 0);
                    EXPECT_FALSE(row.onEdit);
                    EXPECT_FALSE(row.onDelete);
                    EXPECT_EQ(s->findChild<QWidget*>(QStringLiteral("newPurchaseButton")), nullptr);
                    continue;
                }
                const QList<PurchaseDataRow*> rows = gridRows(*s);
                ASSERT_EQ(rows.size(), 1);
                // The names are collected in the order findChildren returns them and compared as a
                // list, so a change in the order of the buttons fails this check just as a missing
                // button does.
                QStringList shown;
                for (auto* button : rows.front()->findChildren<QToolButton*>())
                    shown << button->objectName();
                EXPECT_EQ(shown, c.buttons);
            } else {
                // The closed year lists no purchase, so there is no card whose menu could be read.
                if (c.closedYearChosen)
                    continue;
                const QList<PurchaseMobileCard*> cards = s->findChildren<PurchaseMobileCard*>();
                ASSERT_EQ(cards.size(), 1);
                QList<int> values;
                for (const auto& item : cards.front()->menuItems())
                    values << item.first;
                EXPECT_EQ(values, c.menu);
            }
        }
    }
}

TEST_F(PurchasesListTest, RowsNumberAcrossPagesHideColumnsAndNameTheirEditors)
{
    // Numbers and dates run in opposite directions: p1 is PUR-199 with the earliest time, p16 is
    // PUR-184 with the latest. That p16 ends up last shows that the list is ordered by number,
    // highest first, and not by date.
    for (int i = 1; i <= 16; ++i) {
        const QByteArray id = QByteArray("p") + QByteArray::number(i);
        const QByteArray number = QByteArray("PUR-") + QByteArray::number(200 - i);
        addPurchase({id.constData(), number.constData(), day(10).addSecs(i), "paid", vendor});
    }
    PurchaseInvoicesCompanion edited;
    edited.isEdited = true;
    edited.editedByUserId = QStringLiteral("user-gone");
    edited.transitStatus = QStringLiteral("partial");
    // The lowest number: the one row of the second page.
    db().purchaseInvoices().update(edited, QStringLiteral("id = ?"), {QStringLiteral("p16")});
    auto s = screen();
    s->show();
    s->toggleColumn(kv::t(QStringLiteral("date")));
    // The first row of the second page is number 16.
    s->goToPage(1);
    // Lets the grid draw the chosen page. Pages count from zero, and with 15 rows on the first
    // one, sixteen purchases leave exactly one row here.
    QApplication::processEvents();
    QList<PurchaseDataRow*> rows = gridRows(*s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.front()->findChild<QLabel*>(QStringLiteral("rowNumber"))->text(), QStringLiteral("16"));
    // Hiding the date takes it from the header and every row; "#" and the actions stay.
    EXPECT_EQ(s->findChild<QWidget*>(QStringLiteral("header_date")), nullptr);
    EXPECT_EQ(rows.front()->findChild<QWidget*>(QStringLiteral("cell_date")), nullptr);
    // These two keep the check on the hidden date honest: they show that the header and the row
    // are still drawn, so the missing date cells are not just the result of an empty grid.
    EXPECT_NE(s->findChild<QWidget*>(QStringLiteral("header_No")), nullptr);
    EXPECT_NE(rows.front()->findChild<QWidget*>(QStringLiteral("actionsCell")), nullptr);
    // The edited row names "someone" for an editor no user has, and carries the partial chip.
    auto* marker = rows.front()->findChild<QLabel*>(QStringLiteral("editedMarker"));
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->toolTip().contains(kv::t(QStringLiteral("someone"))));
    auto* chip = rows.front()->findChild<QLabel*>(QStringLiteral("transitChip"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->property("chipColour").value<QColor>(), kPurchaseWarning);
    // A known editor is named.
    userNames.insert(QStringLiteral("user-gone"), QStringLiteral("Farid"));
    // The name was added after the list was read, so the screen has to read again. The assertion
    // that follows makes sure the refresh kept the second page; otherwise the first row of the
    // slice would be another purchase.
    s->refresh();
    ASSERT_EQ(s->state().page(), 1);
    // 15 is the row's place counted from zero across all pages, the same row that is drawn as
    // number 16.
    EXPECT_EQ(s->rowData(s->state().result().slice.rows.front(), 15).editedBy, QStringLiteral("Farid"));
    // The footer counts every purchase the filters leave.
    EXPECT_TRUE(s->findChild<QLabel*>(QStringLiteral("totalRecords"))->text().contains(QStringLiteral("16")));
}

TEST_F(PurchasesListTest, TheNarrowListShowsItsEmptyStateBeforeAndAfterAnEmptyRead)
{
    // Holds the read back until finishRead, so the first half of the test sees the screen while it
    // has no result yet. It must be set before the screen is made, or the first read would go
    // straight through.
    holdReads = true;
    auto s = screen(false, std::nullopt, 600);
    s->show();
    QApplication::processEvents();
    ASSERT_FALSE(s->isWide());
    auto* text = s->findChild<QLabel*>(QStringLiteral("emptyText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), kv::t(QStringLiteral("noPurchaseInvoicesFound")));
    // Lets the held read finish with nothing found. The label is then looked up again, not reused,
    // since the screen may have rebuilt its body.
    finishRead(0);
    EXPECT_NE(s->findChild<QLabel*>(QStringLiteral("emptyText")), nullptr);
}

// Builds the panel straight from a purchase, without a screen or a stored row, and compares the
// keys of its lines in order. The discount line appears only when there is a discount, and the due
// line only when more than a cent is left to pay.
TEST_F(PurchasesListTest, ThePanelShowsTheFiguresThePurchaseCalls)
{
    struct Case {
        const char* name;
        double total;
        double paid;
        double discount;
        const char* notes;
        QStringList lines;
    };
    // The amounts due are 0, 0.50 and 0.01. The last one is treated as settled, so a difference of
    // one cent from rounding does not show up as a debt.
    const Case cases[] = {
        {"paid in full", 100, 100, 0, "", {"date", "vendor", "method", "subtotal", "total", "paid"}},
        {"half a unit due",
         100,
         99.5,
         5,
         "Call first",
         {"date", "vendor", "method", "subtotal", "discount", "total", "paid", "due"}},
        {"a cent due is none", 100, 99.99, 0, "", {"date", "vendor", "method", "subtotal", "total", "paid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseInvoice invoice;
        invoice.id = QStringLiteral("z");
        invoice.invoiceNumber = QStringLiteral("PUR-7");
        invoice.total = c.total;
        invoice.subtotal = c.total;
        invoice.amountPaid = c.paid;
        invoice.discountAmount = c.discount;
        invoice.paymentMethod = QStringLiteral("cash");
        // The status is "partial" in all three cases, even the one paid in full, so the due line
        // can only come from the amounts and not from the status.
        invoice.paymentStatus = QStringLiteral("partial");
        if (*c.notes)
            invoice.notes = QString::fromLatin1(c.notes);
        PurchaseDetailPanel panel(PurchaseDetailPanel::Data{invoice, QStringLiteral("Zarif"), {}, false, std::nullopt, {}, {}});
        QStringList keys;
        for (const auto& line : panel.lines())
            keys << line.first;
        EXPECT_EQ(keys, c.lines);
        // Only a purchase with something due ends in that line, so the last line is read only
        // then: 100 less 99.5 is 0.5, written with two decimals as "0.50".
        if (keys.contains(QStringLiteral("due"))) {
            EXPECT_EQ(panel.lines().last().second, QStringLiteral("0.50"));
        }
        EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("panelNotes")) != nullptr, *c.notes != '\0');
        // A purchase without items shows the items' header and no line.
        EXPECT_NE(panel.findChild<QWidget*>(QStringLiteral("itemsHeader")), nullptr);
        EXPECT_EQ(panel.findChild<QWidget*>(QStringLiteral("itemLine0")), nullptr);
    }
}

// Buys, deletes and compares the database with a snapshot taken before the purchase. Since the
// snapshot must match exactly, an effect that the purchase writes there and the reversal forgets
// shows up as a difference.
TEST_F(PurchasesListTest, DeletingUndoesEveryEffectInOneGoAndClosesOnlyItsOwnPanel)
{
    // Must come before the purchase, because this is the state that the deletion has to restore.
    const std::vector<std::string> before = snapshot();
    // The two lines reach different stock: one carries a batch, the other goes to the second
    // warehouse. Together they come to 3 × 100 + 10 × 4 = 340 against 150 paid in cash, so both
    // the cash and the vendor's balance have something to undo.
    PurchaseLineInput first = line(QStringLiteral("p1"), 3, 100);
    first.batchNumber = QStringLiteral("B-1");
    const PurchaseResult bought = buy(
        purchase({first, line(QStringLiteral("p2"), 10, 4, 1.0, 0, 0, QStringLiteral("w2"))}, 0, 150, QStringLiteral("cash")));
    // Nothing paid, nothing owed, no goods: its deletion moves no money or stock.
    addPurchase({"other", "PUR-OTHER", day(11), "paid", vendor, 0, 0});
    // Counted after both purchases are stored, so whatever is added later comes from the
    // deletions.
    const qint64 outboxBefore = db().syncRecords().count();
    auto s = screen();
    // Both purchases are copied out of the database now, because their rows will be gone by the
    // time the later checks need them.
    const PurchaseInvoice target = *loadPurchaseById(db(), tenant, bought.id);
    const PurchaseInvoice other = *loadPurchaseById(db(), tenant, QStringLiteral("other"));

    // Deleting another purchase leaves the panel on the selected one.
    s->openDetail(target);
    s->deleteInvoice(other);
    ASSERT_TRUE(s->state().selected());
    EXPECT_EQ(s->state().selected()->id, bought.id);

    // Forgets the events of the first deletion, so the single push expected below belongs to this
    // one.
    m_events.clear();
    s->deleteInvoice(target);
    EXPECT_EQ(asked.last(),
              kv::t(QStringLiteral("deleteInvoice")) + u'|'
                  + kv::t(QStringLiteral("deleteInvoiceConfirm"), {{QStringLiteral("invoiceNumber"), bought.invoiceNumber}}));
    // Checks that the real number was put into the question, directly before its question mark,
    // and not left as a placeholder.
    EXPECT_TRUE(asked.last().endsWith(bought.invoiceNumber + u'?'));
    // PUR-OTHER was added after the snapshot but is deleted by now, and with zero amounts and no
    // goods it leaves no trace of its own.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(db().purchaseInvoices().count(), 0);
    EXPECT_EQ(db().purchaseInvoiceItems().count(), 0);
    // One delete record is queued for this purchase, and its payload carries nothing but the id.
    const SqlResult outbox = db().customSelect(
        QStringLiteral("SELECT entity_table, operation, payload FROM sync_records WHERE record_id = ? AND operation = 'delete'"),
        {bought.id});
    ASSERT_EQ(outbox.rows.size(), 1u);
    EXPECT_EQ(outbox.rows.front()[0].toText(), QStringLiteral("purchase_invoices"));
    EXPECT_EQ(outbox.rows.front()[2].toText(), QStringLiteral("{\"id\":\"") + bought.id + QStringLiteral("\"}"));
    EXPECT_GT(db().syncRecords().count(), outboxBefore + 1);
    EXPECT_EQ(m_events, QStringList{QStringLiteral("push")});
    EXPECT_FALSE(s->state().selected());
    EXPECT_EQ(s->state().result().slice.total, 0);
}

// Tries the same deletion in four situations that must each stop it: a return exists, the database
// fails midway, the right is missing, the year is closed. The order matters, because each part
// clears away what blocked the one before it.
TEST_F(PurchasesListTest, ARefusedOrFailedDeletionWritesNothingAndSaysWhy)
{
    const PurchaseResult bought = buy(purchase({line(QStringLiteral("p1"), 3, 100)}, 0, 100, QStringLiteral("cash")));
    auto s = screen();
    const PurchaseInvoice target = *loadPurchaseById(db(), tenant, bought.id);
    s->openDetail(target);
    // Taken after the purchase and before the return, so these values hold again once the return
    // is removed. The snapshot compares contents, the counts catch an extra row in any counted
    // table.
    const std::vector<std::string> kept = snapshot();
    const std::vector<qint64> counts = allRowCounts();

    // A live purchase return of it: refused with the rule's text.
    auto ret = PurchaseReturnsCompanion::insert(QStringLiteral("r1"), tenant, QStringLiteral("PRET-1"));
    ret.originalInvoiceId = bought.id;
    db().purchaseReturns().insert(ret);
    // The return itself adds a row, so this refusal needs its own counts to compare with.
    const std::vector<qint64> withReturn = allRowCounts();
    m_events.clear();
    s->deleteInvoice(target);
    ASSERT_NE(lastNote(), nullptr);
    EXPECT_EQ(lastNote()->title, PurchaseReversalException(PurchaseReversalException::Reason::ReturnExists).message());
    EXPECT_EQ(allRowCounts(), withReturn);
    // With the return gone the rule no longer refuses, and the next attempt gets as far as
    // writing.
    db().purchaseReturns().deleteWhere(QStringLiteral("id = ?"), {QStringLiteral("r1")});

    // A failure after the reversal has written: all of it rolls back, the text loses its prefix.
    db().customStatement(QStringLiteral("CREATE TEMP TRIGGER refuse_delete BEFORE DELETE ON purchase_invoices "
                                        "BEGIN SELECT RAISE(ABORT, 'Exception: the disk is full'); END"));
    // RAISE(ABORT) undoes only the statement that fired the trigger, not the writes before it in
    // the same transaction. The unchanged snapshot and counts below therefore prove that the
    // deletion rolls back its whole transaction.
    s->deleteInvoice(target);
    db().customStatement(QStringLiteral("DROP TRIGGER refuse_delete"));
    EXPECT_EQ(lastNote()->title, QStringLiteral("the disk is full"));
    EXPECT_EQ(snapshot(), kept);
    EXPECT_EQ(allRowCounts(), counts);
    // No push, no reload, the selection stays.
    EXPECT_TRUE(m_events.isEmpty());
    ASSERT_TRUE(s->state().selected());
    EXPECT_EQ(s->state().selected()->id, bought.id);

    // Without the delete right nothing is asked and nothing written.
    m_rights.setPermissions(rightsOf("ve"));
    // Emptied so that the question asked during the earlier attempts does not count here.
    asked.clear();
    s->deleteInvoice(target);
    EXPECT_TRUE(asked.isEmpty());
    // The whole list is compared, so the two failed attempts above must not have been reported as
    // missing rights.
    EXPECT_EQ(m_refusals, QStringList{QStringLiteral("purchases.invoices")});
    EXPECT_EQ(allRowCounts(), counts);

    // A closed year over its date: nothing happens, nothing is said.
    m_rights.setPermissions(allPermissions());
    // The rights are complete again, so only the closed year, 1 to 28 February 2026, can be what
    // stops the deletion. The refresh makes the screen take in the new years.
    years.closedYears = {year(QStringLiteral("fy-feb"), day(1, 0), QDateTime(QDate(2026, 2, 28), QTime(0, 0)), true)};
    s->refresh();
    // Earlier messages may still be in the queue, so their number is compared instead of expecting
    // none.
    const int notes = int(m_host->queue().notes().size());
    s->deleteInvoice(target);
    s->openEdit(target);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(s->state().form());
    EXPECT_EQ(int(m_host->queue().notes().size()), notes);
    EXPECT_EQ(allRowCounts(), counts);
}

// Goes through the real buttons and tabs instead of calling the screen's methods, so it also
// covers the wiring between hub, editor, list, panel, printing and deletion.
TEST_F(PurchasesListTest, FromTheHubANewPurchaseIsSavedListedShownPrintedAndDeleted)
{
    // An empty view, so no fiscal year, open or closed, plays a part in this walk.
    years = FiscalYearView{};
    PurchasesHubScreen hub(listEnv());
    hub.resize(1300, 900);
    hub.show();
    hub.hub()->select(1);
    QApplication::processEvents();
    // The cast gives null if the tab holds some other widget, so the assertion checks the kind of
    // body as well as its presence.
    auto* tab = qobject_cast<PurchasesScreen*>(hub.hub()->currentBody());
    ASSERT_NE(tab, nullptr);
    PurchaseCreateView* editor = tab->editor();
    ASSERT_NE(editor, nullptr);
    addLine(editor->state(), QStringLiteral("p1"), QStringLiteral("2"), QStringLiteral("100"));
    editor->state().vendorId = vendor;
    // An assertion, because every later step needs the saved purchase.
    ASSERT_EQ(editor->state().checkout(), PurchaseCreateViewState::CheckoutResult::saved);
    QApplication::processEvents();

    hub.hub()->select(0);
    auto* list = qobject_cast<PurchasesScreen*>(hub.hub()->currentBody());
    ASSERT_NE(list, nullptr);
    // Reads the list again, so the purchase saved on the other tab is in it before the rows are
    // counted.
    list->refresh();
    QApplication::processEvents();
    const QList<PurchaseDataRow*> rows = gridRows(*list);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.front()->findChild<QLabel*>(QStringLiteral("vendorName"))->text(), QStringLiteral("Zarif"));
    rows.front()->findChild<QToolButton*>(QStringLiteral("viewButton"))->click();
    QApplication::processEvents();
    auto* panel = list->findChild<PurchaseDetailPanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->findChild<QWidget*>(QStringLiteral("itemLine0")), nullptr);
    panel->findChild<QPushButton*>(QStringLiteral("panelPrint"))->click();
    // The only purchase in the table, so the first row is the one just printed. Its number was
    // made on saving and has to be read back.
    const PurchaseInvoice saved = db().purchaseInvoices().select().front();
    EXPECT_EQ(printed, QStringList{saved.invoiceNumber + QStringLiteral("|Zarif")});

    // The rows are fetched again, because opening the panel may have redrawn the grid and replaced
    // the earlier ones.
    gridRows(*list).front()->findChild<QToolButton*>(QStringLiteral("deleteButton"))->click();
    QApplication::processEvents();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(db().purchaseInvoices().count(), 0);
    EXPECT_EQ(list->findChild<PurchaseDetailPanel*>(), nullptr);
    EXPECT_TRUE(gridRows(*list).isEmpty());
}

} // namespace purchases_register_test
