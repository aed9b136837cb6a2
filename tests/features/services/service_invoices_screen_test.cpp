// The services hub's invoice tabs as widgets on a real business file: an invoice written in the
// new-invoice tab, the list's table and cards, an edit from the list, a delete refused in a
// closed year.
#include "domain/reports/report_format.h"
#include "features/services/service_invoice_create_view.h"
#include "features/services/service_invoices_screen.h"
#include "features/services/service_line_grid.h"
#include "features/services/services_hub_screen.h"
#include "print/pdf_fonts.h"
#include "print/pdf_read_back.h"
#include "service_invoices_fixture.h"
#include "support/wait.h"
#include "ui/widgets/hijri_date_line.h"
#include "ui/widgets/hr_date_field.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class ServiceInvoicesScreenTest : public ServiceInvoicesFixture {
protected:
    void SetUp() override
    {
        ServiceInvoicesFixture::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
    }
    void TearDown() override
    {
        // The host goes before the base fixture is torn down, the reverse of the order in SetUp.
        m_host.reset();
        ServiceInvoicesFixture::TearDown();
    }

    // The program's own notices, as the list shows them.
    ServicesEnvironment screenEnv()
    {
        // Works on a copy of env(). Emptying notices lets the screen fall back to the program's
        // own notices, which m_host queues, while printInvoice is replaced by a line in events
        // such as "print SRV-000002 Walk-in". The lambda holds this, so a screen built from it
        // must not outlive the test.
        ServicesEnvironment e = env();
        e.notices = {};
        e.printInvoice = [this](QWidget*, const ServiceInvoice& invoice, const QString& name) {
            events << QStringLiteral("print ") + invoice.invoiceNumber + QStringLiteral(" ") + name;
        };
        return e;
    }

    // Runs a fixed number of turns because one event can post another, as when a click asks for a
    // redraw. It does not wait for work that takes time; processEventsUntil is for that.
    static void pump()
    {
        for (int i = 0; i < 6; ++i)
            QApplication::processEvents();
    }

    // Goes through key events because QLineEdit reports textEdited for a user's typing but not for
    // setText. The selection and Backspace remove the old text first, so "1600" typed over "1500"
    // does not become "15001600".
    static void typeInto(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Finds the descendants of root with this object name and keeps those not hidden on the way up
    // to root. The result may be empty, and value(0) then gives a null pointer. Callers that index
    // it rely on the children standing in the order of the rows.
    template <class W>
    static QList<W*> visible(QWidget* root, const QString& name)
    {
        QList<W*> shown;
        for (W* w : root->findChildren<W*>(name))
            if (w->isVisibleTo(root))
                shown.append(w);
        return shown;
    }

    // Joins title and message, as in "title | SRV-000002", so one string can be checked for both.
    // A note without a message ends in " | ", and an empty queue gives an empty string.
    QString lastNote() const
    {
        const auto& notes = m_host->queue().notes();
        return notes.isEmpty() ? QString()
                               : notes.last().title + QStringLiteral(" | ") + notes.last().message.value_or(QString());
    }

    std::unique_ptr<NotificationHost> m_host;
};

TEST_F(ServiceInvoicesScreenTest, TheNewInvoiceTabWritesAnInvoiceTypedIntoItsFields)
{
    ServicesHubScreen hub(env());
    hub.resize(1366, 768);
    hub.show();
    pump();
    auto* view = qobject_cast<ServiceInvoiceCreateView*>(hub.hub()->currentBody());
    ASSERT_NE(view, nullptr) << "the hub opens on the new invoice";
    // The number arrives after the tab is shown, so the form is not touched until it is there.
    ASSERT_TRUE(processEventsUntil([&] { return view->numberField()->text() == QStringLiteral("SRV-000001"); }));
    QTest::mouseClick(view->walkInButton(), Qt::LeftButton);
    ServiceInvoiceCreateViewState& state = view->state();
    // Fills the form's last line through the state, not through a picker on screen. The pump after
    // it lets the grid draw the line before its quantity cell is looked up.
    state._pickService(state.lines.back().id, state.services.front()); // "Courier", by name
    pump();
    QLineEdit* qty = view->lineGrid()->textCell(0, ServiceInvoiceCreateViewState::Cell::qty);
    typeInto(qty, QStringLiteral("2"));
    EXPECT_EQ(view->totalValue()->text(), QStringLiteral("AFN1600.00")) << "2 × 10 EUR at 80";
    // 1500 against a total of 1600 leaves 100 open. A walk-in has no customer account to carry
    // that, so the credit row shows a demand for the full amount instead of a debt.
    typeInto(view->receivedField(), QStringLiteral("1500"));
    EXPECT_TRUE(view->creditRow()->isVisibleTo(view));
    EXPECT_EQ(view->creditMessage()->text(), kv::t(QStringLiteral("walkInNeedsAmountReceived")));

    QTest::mouseClick(visible<QPushButton>(view, QStringLiteral("saveServiceInvoiceButton")).value(0), Qt::LeftButton);
    pump();
    // The refusal has two halves: no row is written, and the user gets a warning, which env()
    // records in events.
    EXPECT_EQ(db().serviceInvoices().count(), 0) << "a walk-in short of its total is not saved";
    EXPECT_TRUE(events.last().startsWith(QStringLiteral("warning "))) << events.join(u'|').toStdString();

    // The same form is corrected and saved again, which also shows that the refused save left it
    // usable.
    typeInto(view->receivedField(), QStringLiteral("1600"));
    QTest::mouseClick(visible<QPushButton>(view, QStringLiteral("saveServiceInvoiceButton")).value(0), Qt::LeftButton);
    pump();
    const auto rows = db().serviceInvoices().select();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].total, 1600.0);
    EXPECT_EQ(rows[0].customerId, std::nullopt);
    EXPECT_EQ(rows[0].paymentStatus, QStringLiteral("paid"));
    // The next number is the sign that the form has reset after the save, so the checks on the
    // emptied fields come after this wait.
    EXPECT_TRUE(processEventsUntil([&] { return view->numberField()->text() == QStringLiteral("SRV-000002"); }));
    EXPECT_EQ(view->receivedField()->text(), QString()) << "the form starts the next invoice";
    EXPECT_TRUE(view->createButton()->isEnabled());
}

TEST_F(ServiceInvoicesScreenTest, TheNewInvoicesDateInBothCalendarsAndItsDraftPrintAreReachedFromTheTab)
{
    ServicesEnvironment e = env();
    std::optional<QDate> dayAnswer;
    std::optional<JalaliDate> hijriAnswer;
    // Both pickers answer from local variables held by reference, so the test can change the next
    // answer without rebuilding the hub. An empty optional stands for a cancelled pick. The
    // variables are declared before the hub and therefore outlive it.
    e.pickDay = [&](QWidget*, const QDate&, const QDate&, const QDate&) { return dayAnswer; };
    e.pickHijriDay = [&](QWidget*, JalaliDate) { return hijriAnswer; };
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    std::optional<ServicePreviewRequest> opened;
    // Keeps the request instead of opening a window. The PDF is built later, when the test itself
    // calls build().
    e.openPreview = [&](QWidget*, const ServicePreviewRequest& request) { opened = request; };
    ServicesHubScreen hub(e);
    hub.resize(1366, 768);
    hub.show();
    pump();
    auto* view = qobject_cast<ServiceInvoiceCreateView*>(hub.hub()->currentBody());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return view->numberField()->text() == QStringLiteral("SRV-000001"); }));
    HrDateField* date = view->dateField();
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->text(), fmtDate(clockTime));

    // A cancelled pick keeps the date; a Gregorian and then a Solar Hijri pick replace it, the
    // time of day kept.
    QTest::mouseClick(date->box(), Qt::LeftButton);
    pump();
    EXPECT_EQ(view->state().date, clockTime);
    dayAnswer = QDate(2026, 2, 20);
    QTest::mouseClick(date->box(), Qt::LeftButton);
    pump();
    EXPECT_EQ(view->state().date, QDateTime(QDate(2026, 2, 20), clockTime.time()));
    EXPECT_EQ(date->text(), QStringLiteral("20/02/2026"));
    // The first day of month 12 of 1404 is 20 February 2026, the date already in the field, so the
    // fifth is four days later. A different day is needed to show that this pick took effect.
    hijriAnswer = JalaliDate{1404, 12, 5}; // 24 February 2026
    date->hijriLine()->click();
    pump();
    EXPECT_EQ(view->state().date, QDateTime(QDate(2026, 2, 24), clockTime.time()));
    EXPECT_EQ(date->text(), QStringLiteral("24/02/2026"));

    // The unsaved invoice in the print preview, from the button beside save.
    ServiceInvoiceCreateViewState& state = view->state();
    state._pickService(state.lines.back().id, state.services.front());
    pump();
    QToolButton* print = view->draftPrintButton();
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(print->isVisibleTo(view));
    QTest::mouseClick(print, Qt::LeftButton);
    pump();
    ASSERT_TRUE(opened) << events.join(u'|').toStdString();
    EXPECT_EQ(opened->fileName, QStringLiteral("Service_Preview.pdf"));
    // Builds the document as A4 in English and reads its text back. The date found in it is the
    // one picked a moment ago, so the preview comes from the form and not from a stored row.
    const QString text = PdfReadBack(opened->build(a4PageFormat(), QStringLiteral("en"))).compactTextOfAll();
    EXPECT_TRUE(text.contains(QStringLiteral("PREVIEW"))) << "a new invoice prints as a preview, without a number";
    EXPECT_TRUE(text.contains(QStringLiteral("Courier")));
    EXPECT_TRUE(text.contains(QStringLiteral("24/02/2026"))) << text.toStdString();
    EXPECT_EQ(db().serviceInvoices().count(), 0) << "a preview writes nothing";
}

TEST_F(ServiceInvoicesScreenTest, TheListIsATableFrom900PixelsAndCardsBelowWithItsRowsActions)
{
    storedInvoice(QStringLiteral("100"), ali, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    storedInvoice(QStringLiteral("100"), std::nullopt, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    // The two widths sit on either side of the limit: 900 still gives the table, 899 gives cards.
    // A new screen is built for each, so neither layout is left over from the other.
    for (const int width : {900, 899}) {
        ServiceInvoicesScreen screen(screenEnv());
        screen.resize(width, 700);
        screen.show();
        ASSERT_TRUE(processEventsUntil([&] { return screen.state().delivered(); }));
        pump();
        const bool table = width >= 900;
        EXPECT_EQ(screen.showsTable(), table) << width;
        EXPECT_EQ(visible<QWidget>(&screen, QStringLiteral("serviceInvoicesTable")).size(), table ? 1 : 0) << width;
        EXPECT_EQ(visible<QWidget>(&screen, QStringLiteral("serviceInvoiceCard")).size(), table ? 0 : 2) << width;
        const auto prints = visible<QToolButton>(&screen, QStringLiteral("depotPrint"));
        ASSERT_EQ(prints.size(), 2) << width;
        // Cleared so that the comparison below sees this click alone and not the lines of the
        // previous width.
        events.clear();
        QTest::mouseClick(prints[0], Qt::LeftButton);
        // The first button belongs to SRV-000002 of 2 March, so the newest invoice stands first.
        // It was stored without a customer, and "Walk-in" takes the place of the name.
        EXPECT_EQ(events, QStringList{QStringLiteral("print SRV-000002 Walk-in")}) << width;
        const auto count = visible<QLabel>(&screen, QStringLiteral("serviceInvoicesCount"));
        ASSERT_EQ(count.size(), 1);
        EXPECT_EQ(count[0]->text(), kv::t(QStringLiteral("totalRecordsLabel")) + QStringLiteral(": 2"));
    }
}

TEST_F(ServiceInvoicesScreenTest, AnEditFromTheListSavesAndComesBackToTheList)
{
    const QString id = storedInvoice(QStringLiteral("0"), ali, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    ServiceInvoicesScreen screen(screenEnv());
    screen.resize(1100, 700);
    screen.show();
    ASSERT_TRUE(processEventsUntil([&] { return screen.state().delivered(); }));
    pump();
    QTest::mouseClick(visible<QToolButton>(&screen, QStringLiteral("depotEdit")).value(0), Qt::LeftButton);
    pump();
    ServiceInvoiceCreateView* editor = screen.editor();
    ASSERT_NE(editor, nullptr);
    // The editor exists before its invoice has been read. Typing waits for loaded, so that the
    // quantity goes into a filled line.
    ASSERT_TRUE(processEventsUntil([&] { return editor->state().loaded; }));
    pump();
    EXPECT_EQ(visible<QPushButton>(editor, QStringLiteral("saveServiceInvoiceButton")).value(0)->text(),
              kv::t(QStringLiteral("update")));
    typeInto(editor->lineGrid()->textCell(0, ServiceInvoiceCreateViewState::Cell::qty), QStringLiteral("3"));
    QTest::mouseClick(visible<QPushButton>(editor, QStringLiteral("saveServiceInvoiceButton")).value(0), Qt::LeftButton);
    // Once editor() is null the page has closed, and the local editor pointer must not be used
    // again.
    ASSERT_TRUE(processEventsUntil([&] { return screen.editor() == nullptr; })) << "the page closes after the save";
    EXPECT_DOUBLE_EQ(invoiceRow(id).total, 300.0);
    // The list reads the invoice again after the page closes, so the cell is looked up afresh on
    // each turn until it shows the new total: 3 at 100 each is 300.00.
    ASSERT_TRUE(processEventsUntil([&] {
        const auto cells = visible<QLabel>(&screen, QStringLiteral("serviceInvoiceTotalCell"));
        return cells.size() == 1 && cells[0]->text() == QStringLiteral("300.00");
    }));
}

TEST_F(ServiceInvoicesScreenTest, ADeleteInAClosedYearShowsTheClosedPeriodTextAndKeepsTheRow)
{
    storedInvoice(QStringLiteral("100"), ali, QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
    const QString open = storedInvoice(QStringLiteral("100"), ali, QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    // Closed after both invoices are stored, so the June 2025 invoice already exists when its year
    // shuts. The March 2026 one stays in an open year.
    closeYear2025();
    ServiceInvoicesScreen screen(screenEnv());
    screen.resize(1100, 700);
    screen.show();
    ASSERT_TRUE(processEventsUntil([&] { return screen.state().delivered(); }));
    pump();
    auto deletes = visible<QToolButton>(&screen, QStringLiteral("depotDelete"));
    ASSERT_EQ(deletes.size(), 2);
    // Counted after the year is closed, so rows written by the closing itself do not look like a
    // change made by the delete.
    const auto before = everyRowCount();
    QTest::mouseClick(deletes[1], Qt::LeftButton); // the older one, in the closed year
    pump();
    EXPECT_EQ(everyRowCount(), before);
    EXPECT_TRUE(lastNote().contains(QStringLiteral("FY 2025"))) << lastNote().toStdString();
    EXPECT_EQ(visible<QLabel>(&screen, QStringLiteral("serviceInvoiceNumberCell")).size(), 2);

    // The same button on the open year's row does delete, which shows that the refusal above came
    // from the date. The buttons are searched again because a redraw may have replaced them.
    QTest::mouseClick(visible<QToolButton>(&screen, QStringLiteral("depotDelete")).value(0), Qt::LeftButton);
    ASSERT_TRUE(
        processEventsUntil([&] { return visible<QLabel>(&screen, QStringLiteral("serviceInvoiceNumberCell")).size() == 1; }));
    // The row leaves the list but stays in the table, marked as deleted.
    EXPECT_TRUE(invoiceRow(open).isDeleted);
    EXPECT_TRUE(lastNote().startsWith(kv::t(QStringLiteral("serviceInvoiceDeleted")) + QStringLiteral(" | SRV-000002")))
        << lastNote().toStdString();
}

} // namespace
