/*
 * Checks currency rates from the arithmetic up to the wizard's table, then the country picker and
 * the logo on the company step. A row keeps its rate as text, in units of that currency per common
 * unit, and crossRate() divides two such rates to get what the user sees. applyCurrencyDialog()
 * goes the other way and turns a rate typed against a reference row back into a stored one. The
 * widget tests replace modal dialogs and file pickers with callbacks, or queue a timer before a
 * click that blocks.
 */
#include "features/business_list/create_account_screen.h"
#include "features/business_list/create_account_state.h"
#include "features/business_list/currency_dialog.h"
#include "features/business_list/currency_rates.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/credential_store.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "support/wait.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/country_code_picker.h"
#include "ui/widgets/country_dialog.h"
#include "ui/widgets/currency_rate_calculator.h"
#include "ui/widgets/notification_host.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The code also serves as name and symbol. The rate is passed as text because that is how a row
// holds it, which lets a test store texts that are not numbers.
NewCurrencyRow currency(const char* code, const char* rate, bool base = false)
{
    return NewCurrencyRow{QString::fromUtf8(code), {},  QString::fromUtf8(code), QString::fromUtf8(code),
                          QString::fromUtf8(rate), base};
}

QList<NewCurrencyRow> afnUsdPkr()
{
    // Per common unit: 1 AFN, 1/70 USD, 4 PKR; so 1 USD = 70 AFN and 1 AFN = 4 PKR.
    return {currency("AFN", "1", true), currency("USD", "0.014285714285714285"), currency("PKR", "4")};
}

TEST(CurrencyRates, RateTextsAndValues)
{
    struct Case {
        double value;
        const char* shown;
    };
    // Whole values below 100000 keep one decimal and larger ones have none: 99999 gives 99999.0,
    // but 100000 gives 100000. Fractions are cut to eight decimals, so a billionth comes out as 0,
    // without the decimal that a true zero gets.
    const Case shown[] = {
        {70.0, "70.0"}, {1000000.0, "1000000"}, {0.5, "0.5"},         {1.0 / 3.0, "0.33333333"},
        {0.0, "0.0"},   {99999.0, "99999.0"},   {100000.0, "100000"}, {0.000000001, "0"},
    };
    for (const Case& c : shown)
        EXPECT_EQ(formatRate(c.value), QString::fromUtf8(c.shown)) << c.value;

    struct Value {
        const char* text;
        double value;
    };
    // Text that is not a finite number counts as 1. The words nan and inf need their own refusal
    // because Qt's number parser accepts them. A typed 0 is kept as 0, and outer blanks are
    // ignored.
    const Value values[] = {{"abc", 1.0}, {" 2.5 ", 2.5}, {"nan", 1.0}, {"inf", 1.0}, {"0", 0.0}, {"", 1.0}};
    for (const Value& v : values)
        EXPECT_DOUBLE_EQ(currencyRateValue(currency("X", v.text)), v.value) << v.text;

    const QList<NewCurrencyRow> rows = afnUsdPkr();
    // The result is the second row's rate divided by the first's: 1 / (1/70) = 70 for USD in AFN,
    // and 4 / 1 = 4 for AFN in PKR. A first rate of zero gives 0 instead of a division by zero.
    EXPECT_EQ(formatRate(crossRate(rows[1], rows[0])), QStringLiteral("70.0")) << "1 USD in AFN";
    EXPECT_EQ(formatRate(crossRate(rows[0], rows[2])), QStringLiteral("4.0")) << "1 AFN in PKR";
    EXPECT_EQ(formatRate(crossRate(rows[0], rows[0])), QStringLiteral("1.0")) << "the reference's own line";
    EXPECT_EQ(crossRate(currency("Z", "0"), rows[0]), 0.0) << "a zero rate shows 0";
    EXPECT_EQ(formatRate(crossRate(currency("Z", "0"), rows[0])), QStringLiteral("0.0"));
}

TEST(CurrencyRates, SavingTheDialog)
{
    struct Case {
        const char* what;
        // The index of the edited row; empty when the dialog adds a new one.
        std::optional<int> edit;
        // The indexes of the two rows that the typed rates are quoted against.
        int first;
        int second;
        // After the name and one unused value come the two typed rates, then the two texts they
        // are compared with to see whether the user changed them.
        CurrencyDialogInput input;
        int rows;         // rows afterwards
        int checkedRow;   // the row whose rate is checked
        double rate;      // its rate value afterwards
        const char* code; // its code afterwards
    };
    const QString seventy = QStringLiteral("70");
    // A stored rate is the reference's rate divided by the typed one. Against AFN, 70 gives 1/70;
    // against PKR, 2 gives 4 / 2 = 2 and 300 gives 4/300. The first usable rate wins, and a new
    // row without one gets 1. An existing row moves only for a usable text that differs from the
    // one it started with. Editing the base works in reverse: 5 typed against PKR sets PKR to 5,
    // because the base has to stay at 1.
    const Case cases[] = {
        {"a new row priced by the first rate", std::nullopt, 0, 2, {" usd ", {}, "70", "", {}, {}}, 4, 3, 1.0 / 70.0, "USD"},
        {"a new row falls back to the second rate", std::nullopt, 0, 2, {"inr", {}, "0", "2", {}, {}}, 4, 3, 2.0, "INR"},
        {"a negative first rate is refused", std::nullopt, 0, 2, {"inr", {}, "-5", "", {}, {}}, 4, 3, 1.0, "INR"},
        {"a rate that is not a number is refused", std::nullopt, 0, 2, {"inr", {}, "nan", "inf", {}, {}}, 4, 3, 1.0, "INR"},
        {"an empty name changes nothing", std::nullopt, 0, 2, {"  ", {}, "70", "", {}, {}}, 3, 2, 4.0, "PKR"},
        {"an edited row takes the changed second rate",
         1,
         0,
         2,
         {"usd", {}, "70.0", "300", "70.0", "280.0"},
         3,
         1,
         4.0 / 300.0,
         "USD"},
        {"an unchanged rate does not re-price",
         1,
         0,
         2,
         {"dollar", {}, "70.0", "280.0", "70.0", "280.0"},
         3,
         1,
         1.0 / 70.0,
         "DOLLAR"},
        {"a zero rate does not re-price", 1, 0, 2, {"usd", {}, "0", "280.0", "70.0", "280.0"}, 3, 1, 1.0 / 70.0, "USD"},
        {"the base row re-prices its reference", 0, 2, 0, {"AFN", {}, "5", "1.0", "4.0", "1.0"}, 3, 2, 5.0, "PKR"},
    };
    for (const Case& c : cases) {
        // The rows are rebuilt for each case because applyCurrencyDialog() changes the list in
        // place.
        QList<NewCurrencyRow> rows = afnUsdPkr();
        applyCurrencyDialog(rows, c.edit, c.first, c.second, c.input);
        // This has to be an ASSERT: the checks below index into the list and would read past its
        // end if a row were missing.
        ASSERT_EQ(rows.size(), c.rows) << c.what;
        EXPECT_NEAR(currencyRateValue(rows[c.checkedRow]), c.rate, 1e-12) << c.what;
        EXPECT_EQ(rows[c.checkedRow].code, QString::fromUtf8(c.code)) << c.what;
        EXPECT_EQ(rows[0].rate, QStringLiteral("1")) << c.what << ": the base's own rate never moves";
    }

    // With a single currency both references are the same row, so the indexes 0 and 0 are valid
    // input.
    QList<NewCurrencyRow> rows = {currency("AFN", "1", true)};
    applyCurrencyDialog(rows, std::nullopt, 0, 0, {QStringLiteral("usd"), {}, seventy, {}, {}, {}});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].symbol, QStringLiteral("USD"));
    EXPECT_EQ(formatRate(crossRate(rows[1], rows[0])), QStringLiteral("70.0"));
    // At creation the rate is turned round into base units per unit of the currency: 1 / (1/70) =
    // 70.
    EXPECT_DOUBLE_EQ(initialExchangeRate(rows[1], rows[0].rate), 70.0) << "stored against the base at creation";
}

TEST(CurrencyRates, ReferencesResetWhenTheirRowIsGone)
{
    CreateAccountState state(QDate(2025, 6, 1), {});
    state.form.currencies = afnUsdPkr();
    // The references are plain indexes, so a deletion can leave them past the end. With two rows
    // left, 2 becomes 1; with one row left, both become 0.
    state.firstReference = 1;
    state.secondReference = 2;
    state.deleteCurrency(2);
    state.normalizeReferences();
    EXPECT_EQ(state.firstReference, 1) << "still inside the list";
    EXPECT_EQ(state.secondReference, 1) << "past the end: 1 while two rows remain";
    state.deleteCurrency(1);
    state.normalizeReferences();
    EXPECT_EQ(state.firstReference, 0);
    EXPECT_EQ(state.secondReference, 0);
}

TEST(CurrencyDialogCalculator, EachRateRowsLinkFillsItsOwnRate)
{
    CurrencyDialog dialog(afnUsdPkr(), std::nullopt, 0, 1);
    dialog.show();
    dialog.nameField()->setText(QStringLiteral("eur"));
    // A value that the calculator would not produce below, so writing to the wrong field would
    // show.
    dialog.secondRateField()->setText(QStringLiteral("1.1"));
    ASSERT_TRUE(dialog.firstCalculatorLink() && dialog.secondCalculatorLink());

    QString title;
    // The click further down blocks until the calculator closes. The timer therefore has to be
    // queued first; it fires inside the calculator's own event loop, where the calculator is the
    // active modal widget.
    QTimer::singleShot(0, [&title] {
        auto* calculator = qobject_cast<CurrencyRateCalculatorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(calculator, nullptr);
        title = calculator->titleLabel()->text();
        // 1000 divided by 12.5 is 80, the text expected in the first rate field.
        calculator->amountField()->setText(QStringLiteral("1000"));
        calculator->rateField()->setText(QStringLiteral("12.5"));
        calculator->applyButton()->click();
    });
    dialog.firstCalculatorLink()->click();
    EXPECT_EQ(title, QStringLiteral("1 AFN == EUR")) << "the reference first, the row's own code second";
    EXPECT_EQ(dialog.firstRateField()->text(), QStringLiteral("80"));
    EXPECT_EQ(dialog.secondRateField()->text(), QStringLiteral("1.1")) << "the other rate is left alone";

    QTimer::singleShot(0, [&title] {
        auto* calculator = qobject_cast<CurrencyRateCalculatorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(calculator, nullptr);
        title = calculator->titleLabel()->text();
        // An amount is typed before Escape, so the check shows that started input is dropped.
        // Escape must close the calculator alone and leave the currency dialog under it open.
        calculator->amountField()->setText(QStringLiteral("3"));
        QTest::keyClick(calculator, Qt::Key_Escape);
    });
    dialog.secondCalculatorLink()->click();
    EXPECT_EQ(title, QStringLiteral("1 USD == EUR"));
    EXPECT_EQ(dialog.secondRateField()->text(), QStringLiteral("1.1")) << "Escape applies nothing";
    EXPECT_TRUE(dialog.isVisible());
}

class CurrencyStepTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
    }
};

TEST_F(CurrencyStepTest, TheTableShowsRatesAgainstBothReferencesAndTheDialogAddsARow)
{
    AccountManager manager(path(QStringLiteral("Documents")));
    CreateAccountScreen screen(manager);
    QTableWidget* table = screen.currencyTable();
    // A new wizard starts with one row, the base. Both references then point at it, so both rate
    // columns show 1.0 against itself.
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("1.0  AFN"));
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("1.0  AFN"));

    // Starts as the opposite of what is expected, so the check also fails if the runner is not
    // called.
    bool hadDelete = true;
    // The runner stands in for showing the dialog modally: it gets the finished dialog and must
    // close it itself, here through the save button.
    screen.setCurrencyDialogRunner([&](CurrencyDialog& dialog) {
        hadDelete = dialog.deleteButton() != nullptr;
        dialog.nameField()->setText(QStringLiteral("usd"));
        dialog.firstRateField()->setText(QStringLiteral("70"));
        dialog.saveButton()->click();
    });
    screen.openCurrencyDialog(std::nullopt);
    EXPECT_FALSE(hadDelete) << "a new row has no delete button";
    ASSERT_EQ(table->rowCount(), 2);
    // The typed 70 is stored as 1/70 and turned back for display, so this checks both conversions.
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("70.0  AFN"));

    // The base row's dialog has no delete button; another row's removes it.
    screen.setCurrencyDialogRunner([&](CurrencyDialog& dialog) {
        hadDelete = dialog.deleteButton() != nullptr;
        dialog.reject();
    });
    screen.openCurrencyDialog(0);
    EXPECT_FALSE(hadDelete);
    screen.setCurrencyDialogRunner([&](CurrencyDialog& dialog) { dialog.deleteButton()->click(); });
    screen.openCurrencyDialog(1);
    EXPECT_EQ(table->rowCount(), 1);
}

// Under the program's style sheet the "Base" and "Set base" buttons fit their table row whole.
TEST_F(CurrencyStepTest, TheBaseButtonsFitTheirRowUnderTheProgramsStyleSheet)
{
    // The style sheet applies to the whole application and changes size hints, so it is set before
    // the screen is built and cleared at the end for the tests that follow.
    qApp->setStyleSheet(AppTheme::dark().styleSheet);
    AccountManager manager(path(QStringLiteral("Documents")));
    CreateAccountScreen screen(manager);
    screen.setCurrencyDialogRunner([&](CurrencyDialog& dialog) {
        dialog.nameField()->setText(QStringLiteral("usd"));
        dialog.firstRateField()->setText(QStringLiteral("70"));
        dialog.saveButton()->click();
    });
    screen.openCurrencyDialog(std::nullopt);
    QTableWidget* table = screen.currencyTable();
    const QList<QPushButton*> badges = table->findChildren<QPushButton*>(QStringLiteral("baseBadge"));
    ASSERT_GE(badges.size(), 2); // the cells replaced by the new row go later
    for (QPushButton* badge : badges) {
        // A button taller than the default row height would be cut off by its cell.
        EXPECT_LE(badge->sizeHint().height(), table->verticalHeader()->defaultSectionSize()) << badge->text().toStdString();
        // The minimum width must hold the whole caption in the button's own font, or a narrow
        // column would shorten it.
        EXPECT_GE(badge->minimumWidth(), badge->fontMetrics().horizontalAdvance(badge->text())) << badge->text().toStdString();
    }
    qApp->setStyleSheet(QString());
}

TEST_F(CurrencyStepTest, CountryPickerChangesTheHintAndTheLogoIsAReadablePictureOfAtMostTwoMebibytes)
{
    AccountManager manager(path(QStringLiteral("Documents")));
    auto* screen = new CreateAccountScreen(manager);
    NotificationHost host(screen);
    auto* phone1 = screen->findChild<QLineEdit*>(QStringLiteral("phone1"));
    EXPECT_EQ(phone1->placeholderText(), QStringLiteral("791234567"));
    const PhoneCountry& other = kPhoneCountries.at(1);
    // If both countries had the same example number, the later check of the hint would pass
    // without any change.
    ASSERT_NE(other.example, QStringLiteral("791234567"));
    // Unlike the calculator, this dialog does not block the click, so the test can go on and drive
    // it directly.
    screen->phone1Picker()->click();
    CountryDialog* dialog = screen->phone1Picker()->openDialog();
    ASSERT_TRUE(dialog);
    dialog->searchField()->setText(other.name);
    ASSERT_GE(dialog->list()->count(), 1);
    emit dialog->list()->itemClicked(dialog->list()->item(0));
    EXPECT_EQ(screen->phone1Picker()->selected().iso, other.iso);
    EXPECT_EQ(screen->state().phone1Country.iso, other.iso);
    EXPECT_EQ(phone1->placeholderText(), other.example) << "the hint follows the country at once";

    // The file is flushed and closed when the lambda ends, so the returned path names a complete
    // file.
    const auto writeFile = [&](const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const auto encoded = [](const char* format, QSize size = QSize(60, 30)) { return encodedPicture(size, format); };
    // A PNG's reader stops at its end mark, so trailing bytes bring it to any size.
    const auto pngOf = [&](qint64 size) { return encoded("PNG").leftJustified(size, '\0'); };
    // A real picture that the SVG below refers to by path. Drawing that SVG could pull a local
    // file into the logo, so it must be refused.
    const QString secret = writeFile(QStringLiteral("private.png"), encoded("PNG"));
    const QByteArray svg = svgNamingFile(secret, QSize(60, 30));
    QString picked;
    screen->setLogoFilePicker([&] { return picked; });
    // The watch is connected before pickLogo() so that the signal cannot be missed, and removed
    // afterwards because it refers to a local variable that ends with this call.
    const auto pick = [&](const QString& file) {
        picked = file;
        bool handled = false;
        const QMetaObject::Connection watch
            = QObject::connect(screen, &CreateAccountScreen::logoPickHandled, [&] { handled = true; });
        screen->pickLogo();
        EXPECT_TRUE(processEventsUntil([&] { return handled; }));
        QObject::disconnect(watch);
    };
    // Exactly the limit is still accepted, and the bytes are stored as they are, padding included,
    // without encoding the picture again.
    const QByteArray exact = pngOf(CreateAccountState::maxLogoBytes);
    pick(writeFile(QStringLiteral("exact.png"), exact));
    ASSERT_TRUE(screen->state().form.logoBase64.has_value());
    const QString accepted = *screen->state().form.logoBase64;
    EXPECT_EQ(accepted, QString::fromLatin1(exact.toBase64())) << "the file's own bytes";
    EXPECT_TRUE(screen->findChild<QPushButton*>(QStringLiteral("removeLogo"))->isVisibleTo(screen));
    EXPECT_FALSE(screen->findChild<QLabel*>(QStringLiteral("logoBox"))->pixmap().isNull()) << "the box shows it";

    // Each refused file leaves the logo as it was and says why.
    struct Refused {
        const char* what;
        QString file;
        const char* told;
    };
    // The first file is one byte over the limit. The SVG and the icon both carry a .png name, so
    // the content decides and not the name. The last is a small file but one pixel too wide, which
    // shows that dimensions are checked apart from the file size.
    const Refused refused[] = {
        {"a byte over 2 MiB", writeFile(QStringLiteral("big.png"), pngOf(CreateAccountState::maxLogoBytes + 1)),
         "Image too large (max 2 MB). Please pick a smaller image."},
        {"an SVG under a .png name, naming a local picture", writeFile(QStringLiteral("drawn.png"), svg),
         "This image could not be read."},
        {"an icon file", writeFile(QStringLiteral("icon.png"), encoded("ICO")), "This image could not be read."},
        {"a picture wider than the letterhead reads", writeFile(QStringLiteral("wide.png"), encoded("PNG", QSize(4001, 2))),
         "This image is too large: at most 4000 pixels on its longest side."},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        // Counting from here shows that a refusal adds exactly one notice, even when its text
        // equals the one before.
        const qsizetype notesBefore = host.queue().notes().size();
        pick(r.file);
        EXPECT_EQ(screen->state().form.logoBase64, accepted);
        ASSERT_EQ(host.queue().notes().size(), notesBefore + 1);
        EXPECT_EQ(host.queue().notes().back().title, QString::fromUtf8(r.told));
    }

    screen->findChild<QPushButton*>(QStringLiteral("removeLogo"))->click();
    EXPECT_FALSE(screen->state().form.logoBase64.has_value());
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("removeLogo"))->isVisibleTo(screen));
}

} // namespace
