/*
 * Exercises the phone number widgets by real clicks and key presses: first the country picker with
 * its search dialog, then the gate that covers a business's content until a valid phone number is
 * stored. The picker tests stand alone with a callback in the owner's place. The gate tests run on
 * a database file, and their hooks supply the database, the signed-in user and a counter for
 * scheduled pushes. What the gate shows is checked together with what was written, so a refused or
 * failed save must leave no trace in the tables.
 */
#include "platform/business_files/business_phone.h"
#include "support/business_file.h"
#include "ui/widgets/business_phone_gate.h"
#include "ui/widgets/country_code_picker.h"
#include "ui/widgets/country_dialog.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/notification_queue.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace phone_widgets_test {

const CountryPickerColors colors{Qt::black, Qt::gray, Qt::lightGray, Qt::white, QColor::fromRgba(0xFF10B981)};

// Returns a reference into the shared table, so nothing is copied. An unknown code throws and ends
// the test, as there is no entry to refer to.
const PhoneCountry& countryOf(const char* iso)
{
    for (const PhoneCountry& c : kPhoneCountries) {
        if (c.iso == QLatin1String(iso))
            return c;
    }
    throw std::logic_error("no such country");
}

// Reads the country code stored with each row instead of its visible text, in the order shown, so
// that filtering and order are checked in one comparison.
QStringList listedIsos(const CountryDialog& dialog)
{
    QStringList isos;
    for (int i = 0; i < dialog.list()->count(); ++i)
        isos.append(dialog.list()->item(i)->data(Qt::UserRole).toString());
    return isos;
}

void clickRow(QListWidget* list, int row)
{
    // Pending layout work has to run first, or the rectangle of the row could still be that of an
    // earlier list. The click goes to the viewport because that is the widget which receives a
    // list's mouse events.
    QApplication::processEvents();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Kept outside the tests because Qt takes a plain function as message handler, which cannot carry
// a reference to a local list. It has to be cleared before each use.
QStringList captured;
void captureMessages(QtMsgType, const QMessageLogContext&, const QString& message)
{
    captured.append(message);
}

TEST(CountryCodePicker, ShowsTheDialCodeAndHandsTheChosenCountryToTheOwner)
{
    QList<QString> changes;
    CountryCodePicker picker(
        countryOf("AF"), [&](const PhoneCountry& c) { changes.append(c.iso); }, colors);
    picker.show();
    EXPECT_EQ(picker.text(), "+93");
    EXPECT_EQ(picker.height(), 38);

    picker.click();
    CountryDialog* dialog = picker.openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->searchField()->placeholderText(), "Search country");
    const int selectedRow = int(listedIsos(*dialog).indexOf("AF"));
    ASSERT_EQ(selectedRow, 0);
    EXPECT_TRUE(dialog->list()->item(0)->font().bold()) << "the selected country stands out";
    EXPECT_EQ(dialog->list()->item(0)->background().color().alpha(), 36);
    EXPECT_FALSE(dialog->list()->item(1)->font().bold());

    QTest::keyClicks(dialog->searchField(), "in");
    // The search also matches inside a name: "in" is found in Bahrain, China and United Kingdom as
    // well as at the start of India.
    EXPECT_EQ(listedIsos(*dialog), (QStringList{"IN", "BH", "CN", "GB"}));
    EXPECT_TRUE(dialog->list()->item(0)->text().contains("India"));

    dialog->searchField()->setText("xyz");
    EXPECT_TRUE(dialog->list()->isHidden());
    EXPECT_FALSE(dialog->noResults()->isHidden());
    EXPECT_EQ(dialog->noResults()->text(), "No results");

    // Dial codes are searched too. The list, hidden by the search without a match, must come back.
    dialog->searchField()->setText("+9");
    EXPECT_EQ(dialog->list()->count(), 15);
    EXPECT_FALSE(dialog->list()->isHidden());
    clickRow(dialog->list(), 1); // Pakistan
    // Lets the dialog finish closing before the picker is asked whether one is still open.
    QApplication::processEvents();
    EXPECT_EQ(changes, QList<QString>{"PK"});
    EXPECT_EQ(picker.openDialog(), nullptr);
    EXPECT_EQ(picker.text(), "+93") << "the owner sets the selection back, not the picker";
}

TEST(CountryCodePicker, CancelChoosesNothingAndADisabledPickerOpensNothing)
{
    int changes = 0;
    CountryCodePicker picker(
        countryOf("AF"), [&](const PhoneCountry&) { ++changes; }, colors);
    picker.show();
    picker.click();
    ASSERT_NE(picker.openDialog(), nullptr);
    picker.openDialog()->findChild<QPushButton*>("cancel")->click();
    QApplication::processEvents();
    EXPECT_EQ(picker.openDialog(), nullptr);
    EXPECT_EQ(changes, 0);

    // The picker's own switch, separate from the enabled state of the widget, which would grey it
    // out.
    picker.setPickerEnabled(false);
    picker.click();
    EXPECT_EQ(picker.openDialog(), nullptr);
    EXPECT_TRUE(picker.isEnabled()) << "it looks the same while not reacting";
}

class BusinessPhoneGateTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        m_content = new QPushButton("content");
        QObject::connect(m_content, &QPushButton::clicked, [this] { ++m_contentClicks; });
        BusinessPhoneGate::Hooks hooks;
        // The fixture owns the database, so the shared pointer must not delete it.
        hooks.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        // Read anew at each call, so a test can sign the user out after the gate was built.
        hooks.signedIn = [this] { return m_who; };
        hooks.schedulePush = [this] { ++m_pushes; };
        m_gate = std::make_unique<BusinessPhoneGate>(m_content, hooks);
        m_gate->resize(900, 700);
        m_gate->show();
    }
    void TearDown() override
    {
        // The gate goes first, because it works on the database that the base class then takes
        // down.
        m_gate.reset();
        BusinessFileTest::TearDown();
    }

    QLineEdit* field() { return m_gate->findChild<QLineEdit*>("phoneField"); }
    QLabel* error() { return m_gate->findChild<QLabel*>("error"); }
    // Asks whether the barrier itself was hidden, which does not depend on the window being on the
    // screen.
    bool gated() { return !m_gate->barrier()->isHidden(); }
    void type(const char* text)
    {
        // Emptied first, so that text is replaced and not appended to what an earlier step left.
        field()->clear();
        QTest::keyClicks(field(), text);
    }

    QPushButton* m_content = nullptr;
    // Who saves; a test signs out by emptying it.
    std::optional<SignedIn> m_who = SignedIn(QStringLiteral("user-9"), QStringLiteral("tenant-9"));
    int m_contentClicks = 0;
    int m_pushes = 0;
    std::unique_ptr<BusinessPhoneGate> m_gate;
};

TEST_F(BusinessPhoneGateTest, AMissingPhoneCoversTheContentUntilAValidNumberIsSaved)
{
    ASSERT_TRUE(gated());
    EXPECT_EQ(m_gate->barrier()->objectName(), "business-phone-gate-barrier");
    EXPECT_EQ(m_gate->barrier()->geometry(), m_gate->rect());
    // A point just inside the content. The topmost widget there must be the barrier or something
    // on it, since that is what a click would reach.
    const QPoint onContent = m_content->geometry().topLeft() + QPoint(5, 5);
    QWidget* top = m_gate->childAt(onContent);
    EXPECT_TRUE(top == m_gate->barrier() || m_gate->barrier()->isAncestorOf(top)) << "the content cannot be reached";
    EXPECT_EQ(field()->placeholderText(), "791234567");

    type("12345");
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_FALSE(error()->isHidden());
    EXPECT_TRUE(error()->text().contains("791234567")) << error()->text().toStdString();
    EXPECT_EQ(db().posSettings().count(), 0) << "an invalid number writes nothing";
    // Added to the rejected digits without saving again: the edit alone takes the message away.
    QTest::keyClicks(field(), "6");
    EXPECT_TRUE(error()->isHidden()) << "typing again removes the message";

    captured.clear();
    // The handler is in place only while the number is typed and saved, and the previous one is
    // restored before the checks, so captured holds just the messages of that step.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessages);
    type("0791234567");
    QTest::keyClick(field(), Qt::Key_Return);
    qInstallMessageHandler(previous);

    EXPECT_FALSE(gated()) << "the live query lifted the gate";
    // The leading 0 is dropped and the dial code of the preselected country put in front:
    // 0791234567 becomes +93791234567.
    EXPECT_EQ(businessPhoneRow(db())->settingValue, QStringLiteral("+93791234567"));
    EXPECT_EQ(businessPhoneRow(db())->tenantId, "tenant-9");
    // The save also queues one record for the sync and schedules one push.
    EXPECT_EQ(db().syncRecords().count(), 1);
    EXPECT_EQ(m_pushes, 1);
    EXPECT_FALSE(captured.isEmpty()) << "the gate logs its decision";
    // Searching for the digits without the 0 or the dial code finds the number in the typed form
    // as well as the stored one.
    for (const QString& line : captured)
        EXPECT_FALSE(line.contains("791234567")) << line.toStdString();
}

TEST_F(BusinessPhoneGateTest, ChoosingACountryClearsTheErrorAndChangesTheHint)
{
    type("1");
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_FALSE(error()->isHidden());

    auto* picker = m_gate->findChild<CountryCodePicker*>();
    picker->click();
    CountryDialog* dialog = picker->openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->searchField()->setText("pak");
    clickRow(dialog->list(), 0);
    QApplication::processEvents();
    // Here the gate owns the picker and sets the selection, so the shown dial code does change,
    // and the example in the empty field changes with it.
    EXPECT_EQ(picker->text(), "+92");
    EXPECT_TRUE(error()->isHidden());
    EXPECT_EQ(field()->placeholderText(), "3001234567");
}

TEST_F(BusinessPhoneGateTest, ABlankPhoneIsGatedAndAWriteElsewhereLiftsIt)
{
    PosSettingsCompanion blank = PosSettingsCompanion::insert("row-1", "t", "phone");
    // Three spaces are a stored value, yet they count as no phone number.
    blank.settingValue = std::optional<QString>(QStringLiteral("   "));
    db().posSettings().insert(blank);
    EXPECT_TRUE(gated());
    // Written past the gate, without its field or button, so only its watch on the database can
    // lift it. The row belongs to tenant "t" although the fixture is signed in as tenant-9.
    saveBusinessPhone(db(), QStringLiteral("+93791234567"), QStringLiteral("t"));
    EXPECT_FALSE(gated());
}

TEST_F(BusinessPhoneGateTest, AfterASignOutTheSaveIsRefusedAndWritesNothing)
{
    // Has to exist before the save, so that the refusal finds a queue to land in.
    NotificationHost host(new QWidget);
    // The card is already open at this point, so the gate must ask who is signed in when it saves,
    // not when it was built.
    m_who.reset();
    type("0791234567");
    m_gate->findChild<QPushButton*>("save")->click();
    ASSERT_FALSE(host.queue().notes().isEmpty());
    EXPECT_EQ(host.queue().notes().last().title, QStringLiteral("Nobody is signed in. Please sign in again."));
    EXPECT_TRUE(gated());
    EXPECT_FALSE(m_gate->state().saving()) << "the card takes a retry";
    EXPECT_EQ(field()->text(), "0791234567");
    EXPECT_FALSE(businessPhoneRow(db()));
    EXPECT_EQ(db().syncRecords().count(), 0);
    EXPECT_EQ(m_pushes, 0);
}

TEST_F(BusinessPhoneGateTest, AFailedSaveKeepsTheCardAndWhatWasTyped)
{
    // Without this table the phone number can be written but not queued for the sync, so the save
    // fails halfway and the first write has to be rolled back.
    db().dropTable(QStringLiteral("sync_records"));
    type("0791234567");
    m_gate->findChild<QPushButton*>("save")->click();
    EXPECT_TRUE(gated());
    EXPECT_FALSE(m_gate->state().saving());
    EXPECT_TRUE(field()->isEnabled());
    EXPECT_EQ(field()->text(), "0791234567");
    EXPECT_FALSE(businessPhoneRow(db())) << "the write and its queueing are one transaction";
    EXPECT_EQ(m_pushes, 0);
}

} // namespace phone_widgets_test
