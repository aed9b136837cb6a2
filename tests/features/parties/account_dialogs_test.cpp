/*
 * Builds an account page over a test database with its outside effects (dialogs, confirmations,
 * links, file pickers, file opening) replaced by hooks, then checks what the dialogs write, queue
 * and show. A test stores a scripted user with answer(), then clicks a page button or calls the
 * page's dialog method; runDialog hands the open dialog to that script, whose result decides
 * between Accepted and Rejected. The hooks record into fields of the fixture and read their
 * answers from it, so a test can change an answer while a page or dialog is already open. Results
 * are then read back from the database, the queued sync records and the notes shown. Table cases
 * within one test share the database, and some rely on what an earlier case left behind.
 */
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "features/parties/account_attachments_dialog.h"
#include "features/parties/account_detail_screen.h"
#include "features/parties/account_message_dialog.h"
#include "features/parties/bank_transfer_dialog.h"
#include "features/parties/currency_amount_dialog.h"
#include "parties_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// The dialogs of the account page, driven through the page as the user would, on real files.
class AccountDialogsTest : public PartiesFileTest {
protected:
    // An ASSERT_ leaves the test body early, so the hook is reset here and not at the end of the
    // test that sets it. Otherwise a failed test could leave its Pashto texts in force for the
    // tests after it.
    void TearDown() override
    {
        kv::setTranslateHook({});
        PartiesFileTest::TearDown();
    }

    // Builds a page for an account that the caller has normally added first, and hands over its
    // ownership. The lambdas capture this, so the page has to be gone before the fixture is; the
    // tests meet that by keeping it in a local variable.
    std::unique_ptr<AccountDetailScreen> page(const QString& type, const QString& id)
    {
        AccountDetailScreen::Hooks hooks;
        // The hook receives the message before the title but records "title: message", which is
        // the order the expectations use.
        hooks.confirmDelete = [this](QWidget*, const QString& message, const QString& title) {
            confirmations << title + QStringLiteral(": ") + message;
            return confirmAnswer;
        };
        // Counts each dialog before the script runs, so dialogsShown also covers dialogs that are
        // then cancelled. With no script set, the dialog is rejected at once and the test does not
        // wait for input.
        hooks.runDialog = [this](QDialog& dialog) {
            ++dialogsShown;
            return user ? user(dialog) : int(QDialog::Rejected);
        };
        hooks.openUrl = [this](const QString& link) {
            links << link;
            return urlOpens;
        };
        hooks.pickAttachment = [this](QWidget*) { return picked; };
        // The suggested name is recorded separately from the returned target, so a test can check
        // the cleaned name and still have the file written under another one.
        hooks.saveAttachmentAs = [this](QWidget*, const QString& name) {
            savedAs << name;
            return saveTarget;
        };
        hooks.openFile = [this](const QString& path) {
            handed << path;
            return true;
        };
        // This is a plain value, fixed when the page is built, unlike the lambdas, which read the
        // fixture when called. It keeps the files written for opening inside the test's own
        // folder.
        hooks.tempRoot = path(QStringLiteral("tmp"));
        hooks.previewFile = [this](QWidget*, const QString& dataBase64, const QString& fileName) {
            previewed << fileName + QStringLiteral(": ") + dataBase64;
        };
        auto screen = std::make_unique<AccountDetailScreen>(env(), type, id, QStringLiteral("accounts.ledger"), hooks);
        screen->resize(900, 700);
        return screen;
    }

    // A dialog the user fills in and closes with its confirm button (true) or cancels.
    template <typename Dialog>
    void answer(std::function<bool(Dialog&)> fill)
    {
        // The script is copied into user and stays there until the next answer() replaces it. The
        // tests' lambdas capture locals by reference, so a dialog must be opened while those
        // locals are still alive, as within the same loop pass.
        user = [fill](QDialog& dialog) {
            // The hook receives a plain QDialog, so the cast proves which dialog the page opened.
            // A wrong type fails the test and is rejected, so it does not reach fill with a bad
            // reference.
            auto* typed = dynamic_cast<Dialog*>(&dialog);
            if (!typed) {
                ADD_FAILURE() << "another dialog was shown";
                return int(QDialog::Rejected);
            }
            return fill(*typed) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }
    // Picks the currency by its position in the list; 0 is the first entry and 1 is USD, as the
    // credit limit test checks.
    void typeAmount(CurrencyAmountDialog& dialog, const QString& text, int currency = 0)
    {
        dialog.currency()->setCurrentIndex(currency);
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal
        // is sent by hand for whatever listens to it.
        emit dialog.currency()->activated(currency);
        dialog.amount()->setText(text);
    }

    // Creates a file of exactly size bytes. The QFile closes when the function returns, so the
    // content is on disk before a dialog reads it.
    QString writeFile(const QString& name, qint64 size)
    {
        const QString file = path(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(size, 'k'));
        return file;
    }

    // Plays the user in the open dialog and returns its result code; answer() sets it.
    std::function<int(QDialog&)> user;
    int dialogsShown = 0;
    bool confirmAnswer = true;
    bool urlOpens = true;
    // The path the file picker returns; an empty one stands for a cancelled picker.
    QString picked;
    QString saveTarget;
    QStringList confirmations;
    QStringList links;
    QStringList savedAs;
    QStringList handed;
    QStringList previewed;
};

TEST_F(AccountDialogsTest, ButtonsShowByTypeAndRight)
{
    struct Case {
        const char* type;
        bool limits;
        bool transfer;
    };
    const Case cases[]
        = {{"customer", true, false}, {"vendor", true, false},       {"bank", true, true},          {"cash", false, false},
           {"loan", false, false},    {"shareholder", false, false}, {"other_income", false, false}};
    // Each pass adds an account with the id "acc-" plus its type. The page opened after the loop
    // uses "acc-bank" from here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const QString type = QString::fromLatin1(c.type);
        auto screen = page(type, add(QStringLiteral("acc-") + type, type, QStringLiteral("Name")));
        for (const char* always : {"messageButton", "balanceButton", "attachmentsButton", "addCurrencyButton"})
            EXPECT_TRUE(screen->button(QString::fromLatin1(always))) << always;
        // Comparing presence with the flag checks both directions: a missing button fails, and so
        // does one shown for a type that should not have it.
        EXPECT_EQ(screen->button(QStringLiteral("setLimitButton")) != nullptr, c.limits);
        EXPECT_EQ(screen->button(QStringLiteral("transferButton")) != nullptr, c.transfer);
    }
    // Starts from all permissions and narrows just the ledger screen to viewing, so the missing
    // buttons can be put down to that one entry. A bank is used because with full rights it has
    // both the limit and the transfer button.
    PermissionMap viewOnly = allPermissions();
    viewOnly.set(QStringLiteral("accounts.ledger"), {PermAction::view});
    rights.setPermissions(viewOnly);
    auto readOnly = page(QStringLiteral("bank"), QStringLiteral("acc-bank"));
    for (const char* hidden : {"setLimitButton", "addCurrencyButton", "transferButton", "pinButton"})
        EXPECT_FALSE(readOnly->button(QString::fromLatin1(hidden))) << hidden;
    for (const char* shown : {"messageButton", "balanceButton", "attachmentsButton"})
        EXPECT_TRUE(readOnly->button(QString::fromLatin1(shown))) << shown;
    // The buttons are absent, so the methods are called directly. This shows that each method
    // checks the right itself and does not rely on a hidden button: three calls, three refusals,
    // no dialog.
    readOnly->creditLimitDialog();
    readOnly->addCurrencyDialog();
    readOnly->transferDialog();
    EXPECT_EQ(dialogsShown, 0) << "a refused right opens nothing";
    EXPECT_EQ(refusals.size(), 3);
}

TEST_F(AccountDialogsTest, CreditLimitDialogWritesAfterSave)
{
    const QString id = add(QStringLiteral("acc-c"), QStringLiteral("customer"), QStringLiteral("Zia"));
    // The row id is composed from the kind of balance, the account and the currency. Because it is
    // the same on every save, saving a second time meets the first row and does not add another.
    const QString composed = QStringLiteral("cb_customer_credit_acc-c_cur-USD");
    struct Case {
        const char* name;
        const char* text;
        bool save;
        // No value means that no row may be left for the account.
        std::optional<double> stored;
        const char* operation; // the last record queued, "" for none
    };
    // The order matters because the cases work on the same account: "5000 again" needs the row of
    // the case before it, and "empty" needs the row already removed. The last case leaves -100 for
    // the check of the page after the loop.
    const Case cases[] = {
        {"cancel writes nothing", "700", false, std::nullopt, ""},
        {"5000 is stored", "5000", true, 5000.0, "create"},
        {"5000 again leaves one row", " 5000 ", true, 5000.0, "create"},
        {"0 removes it", "0", true, std::nullopt, "delete"},
        {"empty removes it, also with none stored", "", true, std::nullopt, "delete"},
        {"text counts as 0", "abc", true, std::nullopt, "delete"},
        {"-100 is stored as typed", "-100", true, -100.0, "create"},
    };
    auto screen = page(QStringLiteral("customer"), id);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases have already queued records, so the check is on growth: a cancel adds none
        // and each save adds exactly one, even when it removes a limit that is not there.
        const int recordsBefore = payloads(QStringLiteral("currency_balances")).size();
        answer<CurrencyAmountDialog>([&](CurrencyAmountDialog& dialog) {
            // Confirms that position 1 is USD, on which the expected id ending in cur-USD depends.
            EXPECT_EQ(dialog.currency()->itemText(1), QStringLiteral("USD — USD"));
            typeAmount(dialog, QString::fromUtf8(c.text), 1);
            return c.save;
        });
        screen->button(QStringLiteral("setLimitButton"))->click();
        const auto rows = db().currencyBalances().select(Query{.where = QStringLiteral("\"entity_id\" = ?"), .args = {id}});
        // Has to be an ASSERT because rows[0] is read next. It also catches a second row after
        // 5000 is saved twice.
        ASSERT_EQ(rows.size(), c.stored ? 1u : 0u);
        if (c.stored) {
            EXPECT_EQ(rows[0].id, composed);
            EXPECT_EQ(rows[0].amount, *c.stored);
        }
        // Ordered by rowid so that back() is the record queued last, the one belonging to this
        // case.
        const auto records = db().syncRecords().select(
            Query{.where = QStringLiteral("\"entity_table\" = 'currency_balances'"), .orderBy = QStringLiteral("rowid")});
        if (QString::fromLatin1(c.operation).isEmpty()) {
            EXPECT_EQ(int(records.size()), recordsBefore);
        } else {
            ASSERT_EQ(int(records.size()), recordsBefore + 1);
            EXPECT_EQ(records.back().operation, QString::fromLatin1(c.operation));
            EXPECT_EQ(records.back().recordId, composed);
        }
    }
    // The page was built before any limit existed, so finding -100 in the tile shows that it
    // reloads after a save.
    ASSERT_TRUE(screen->label(QStringLiteral("limitTile")));
    EXPECT_TRUE(screen->label(QStringLiteral("limitTile"))->text().contains(QStringLiteral("$-100.00")))
        << "the page reads the stored rows again";
}

TEST_F(AccountDialogsTest, AddCurrencyAdjustsTheBalanceInTheChosenCurrency)
{
    struct Case {
        const char* name;
        const char* type;
        const char* text;
        int currency;
        const char* direction; // "" when nothing is written
        double amount;
        // The amount converted to the base currency: 50 at 70 gives 3500, and 250 in the base
        // currency at rate 1 stays 250.
        double base;
        // The account's balance afterwards, signed and in the base currency. The entry itself
        // holds a positive amount and expresses the sign through its direction.
        double balance;
        const char* hint;
    };
    // The direction depends on both the sign and the type. A vendor's +50 is a credit that raises
    // what is owed to 3500, while a customer's -20 is also a credit, stored as 20 and 1400, but
    // lowers the balance to -1400. A bank's +250 is a debit.
    const Case cases[] = {
        {"0 writes nothing", "vendor", "0", 1, "", 0, 0, 0, "Positive means we owe more in this currency."},
        {"empty writes nothing", "vendor", "", 1, "", 0, 0, 0, "Positive means we owe more in this currency."},
        {"text writes nothing", "customer", "ten", 1, "", 0, 0, 0,
         "Positive means the account balance increases in this currency."},
        {"a vendor's +50 at 70", "vendor", "50", 1, "credit", 50, 3500, 3500, "Positive means we owe more in this currency."},
        {"a customer's -20 at 70", "customer", " -20 ", 1, "credit", 20, 1400, -1400,
         "Positive means the account balance increases in this currency."},
        {"the base currency at rate 1", "bank", "250", 0, "debit", 250, 250, 250,
         "Positive means the account balance increases in this currency."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString type = QString::fromLatin1(c.type);
        // A new account for each case keeps the balances apart, so each expected balance starts
        // from zero.
        const QString id = add(QStringLiteral("acc-%1").arg(n++), type, QStringLiteral("P"));
        auto screen = page(type, id);
        answer<CurrencyAmountDialog>([&](CurrencyAmountDialog& dialog) {
            EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("hint"))->text(), QString::fromUtf8(c.hint));
            typeAmount(dialog, QString::fromUtf8(c.text), c.currency);
            return true;
        });
        screen->button(QStringLiteral("addCurrencyButton"))->click();
        const auto entries
            = db().currencyLedgerEntries().select(Query{.where = QStringLiteral("\"entity_id\" = ?"), .args = {id}});
        // Checked before the branch so that the cases that write nothing also prove that the
        // balance stayed at 0.
        EXPECT_DOUBLE_EQ(account(id).balance, c.balance);
        if (QString::fromLatin1(c.direction).isEmpty()) {
            EXPECT_TRUE(entries.empty());
            continue;
        }
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].direction, QString::fromLatin1(c.direction));
        EXPECT_DOUBLE_EQ(entries[0].amount, c.amount);
        EXPECT_DOUBLE_EQ(entries[0].baseAmount, c.base);
        EXPECT_EQ(entries[0].referenceType, QStringLiteral("manual_adjustment"));
        EXPECT_EQ(entries[0].description, QStringLiteral("Balance adjustment"));
        // A manual adjustment belongs to no other document, so the reference has a type but no id.
        EXPECT_FALSE(entries[0].referenceId);
    }
    EXPECT_TRUE(noteTitles().isEmpty()) << "nothing written shows nothing";

    // Cancel writes nothing; a Pashto user stores the Pashto text.
    const QString id = add(QStringLiteral("acc-ps"), QStringLiteral("customer"), QStringLiteral("P"));
    auto screen = page(QStringLiteral("customer"), id);
    answer<CurrencyAmountDialog>([&](CurrencyAmountDialog& dialog) {
        typeAmount(dialog, QStringLiteral("5"));
        return false;
    });
    screen->addCurrencyDialog();
    EXPECT_EQ(db().currencyLedgerEntries().count(Query{.where = QStringLiteral("\"entity_id\" = ?"), .args = {id}}), 0);
    // Set after the page was built, so the stored text has to be translated when the entry is
    // saved and not when the page is created.
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("ps"), key); });
    answer<CurrencyAmountDialog>([&](CurrencyAmountDialog& dialog) {
        typeAmount(dialog, QStringLiteral("5"));
        return true;
    });
    screen->addCurrencyDialog();
    const auto entry = db().currencyLedgerEntries().selectOne(Query{.where = QStringLiteral("\"entity_id\" = ?"), .args = {id}});
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->description,
              BuiltinCatalogue::instance().ownText(QStringLiteral("ps"), QStringLiteral("balanceAdjustment")));
    // The comparison above would also pass if the catalogue gave the English text for this key.
    // This line makes sure that the Pashto text really differs.
    EXPECT_NE(entry->description, QStringLiteral("Balance adjustment"));
}

TEST_F(AccountDialogsTest, AddCurrencyRefusedInAClosedYearShowsTheReason)
{
    auto year
        = FiscalYearsCompanion::insert(QStringLiteral("fy"), tenant, QStringLiteral("FY 2026"),
                                       QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(23, 59)));
    // The year is inserted already closed, so the refusal comes from saving; the dialog itself
    // still opens and is accepted.
    year.isClosed = true;
    db().fiscalYears().insert(year);
    const QString id = add(QStringLiteral("acc-c"), QStringLiteral("customer"), QStringLiteral("Zia"));
    auto screen = page(QStringLiteral("customer"), id);
    answer<CurrencyAmountDialog>([&](CurrencyAmountDialog& dialog) {
        typeAmount(dialog, QStringLiteral("5"));
        return true;
    });
    screen->addCurrencyDialog();
    ASSERT_EQ(noteTitles().size(), 1);
    // Compares just the start, since the message may go on after the reason.
    EXPECT_TRUE(noteTitles()[0].startsWith(QStringLiteral("Error adding balance: Fiscal year \"FY 2026\" is closed.")))
        << noteTitles()[0].toStdString();
    // The refusal has to leave nothing half done: neither the currency entry nor the journal entry
    // may remain.
    EXPECT_EQ(db().currencyLedgerEntries().count(), 0);
    EXPECT_EQ(db().journalEntries().count(), 0);

    // Without an active currency the dialog does not open.
    CurrenciesCompanion off;
    off.isActive = false;
    // The condition is true for every row, so no currency stays active.
    db().currencies().update(off, QStringLiteral("1 = 1"));
    screen->creditLimitDialog();
    screen->addCurrencyDialog();
    // The one dialog counted is the accepted one from before; the two calls above stop before
    // opening anything.
    EXPECT_EQ(dialogsShown, 1);
    // mid(1) skips the note about the closed year. Two equal notes remain, one from the limit
    // dialog and one from the balance dialog.
    EXPECT_EQ(noteTitles().mid(1),
              QStringList(2, QStringLiteral("No currencies configured yet — add one from the Currencies screen first.")));
}

TEST_F(AccountDialogsTest, AttachmentsAreAddedListedOpenedAndDeleted)
{
    const QString id = add(QStringLiteral("acc-c"), QStringLiteral("customer"), QStringLiteral("Zia"));
    auto screen = page(QStringLiteral("customer"), id);
    // The two sizes sit on either side of the limit: 5 × 1024 × 1024 = 5242880 bytes is still
    // accepted, and one byte more is refused. The capital extension also checks that the kind is
    // found regardless of case.
    const QString exact = writeFile(QStringLiteral("Exact.PDF"), 5242880);
    const QString over = writeFile(QStringLiteral("over.pdf"), 5242881);
    // Without an extension there is no kind to derive, so this file is expected back as
    // application/octet-stream.
    const QString plain = writeFile(QStringLiteral("notes"), 3);
    // Starts at -1 so that the check fails if the script never runs.
    int linesAfterAdd = -1;
    answer<AccountAttachmentsDialog>([&](AccountAttachmentsDialog& dialog) {
        EXPECT_TRUE(dialog.body()->findChild<QLabel*>(QStringLiteral("noAttachmentsYet")));
        picked = over;
        // The first file goes through the button and the rest call pickAndAdd() directly, so both
        // the button's connection and the method are covered.
        dialog.findChild<QPushButton*>(QStringLiteral("addAttachment"))->click();
        picked = exact;
        dialog.pickAndAdd();
        picked = plain;
        dialog.pickAndAdd();
        picked.clear();
        dialog.pickAndAdd(); // cancelled
        // Counted while the dialog is open, because the list has to be up to date before it
        // closes. Of the four attempts, the one too large and the cancelled one add no line.
        linesAfterAdd = dialog.body()->findChildren<QWidget*>(QStringLiteral("attachmentLine")).size();
        return false;
    });
    screen->button(QStringLiteral("attachmentsButton"))->click();
    EXPECT_EQ(linesAfterAdd, 2) << "the list grows without reopening";
    EXPECT_EQ(noteTitles(), QStringList{QStringLiteral("File too large (max 5 MB).")});
    const auto rows = db().accountAttachments().select(Query{.orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].fileName, QStringLiteral("Exact.PDF"));
    EXPECT_EQ(rows[0].mimeType, QStringLiteral("application/pdf"));
    // Base64 turns each started group of 3 bytes into 4 characters: 5242880 bytes make 1747627
    // groups, and 1747627 × 4 = 6990508.
    EXPECT_EQ(rows[0].dataBase64.size(), 6990508);
    EXPECT_EQ(rows[1].mimeType, QStringLiteral("application/octet-stream"));
    // One push for each stored file; the refused and the cancelled pick cause none.
    EXPECT_EQ(pushes, 2);

    // Names from other devices stay inside the folder; only accepted kinds reach the handler.
    auto hostile = AccountAttachmentsCompanion::insert(QStringLiteral("att-x"), tenant, id, QStringLiteral("../../x.exe"),
                                                       QStringLiteral("application/octet-stream"), QStringLiteral("TVo="));
    db().accountAttachments().insert(hostile);
    auto pdf = AccountAttachmentsCompanion::insert(QStringLiteral("att-p"), tenant, id, QStringLiteral("..\\..\\report.pdf"),
                                                   QStringLiteral("application/pdf"), QStringLiteral("JVBERg=="));
    db().accountAttachments().insert(pdf);
    // This kind could be opened, but its content cannot be decoded, so it tests the failure after
    // the kind has been accepted.
    auto broken = AccountAttachmentsCompanion::insert(QStringLiteral("att-b"), tenant, id, QStringLiteral("broken.png"),
                                                      QStringLiteral("image/png"), QStringLiteral("%%% not base64"));
    db().accountAttachments().insert(broken);
    saveTarget = path(QStringLiteral("saved.exe"));
    answer<AccountAttachmentsDialog>([&](AccountAttachmentsDialog& dialog) {
        // The two files added through the dialog and the three rows inserted directly. The page
        // was not rebuilt, so the dialog reads the rows when it opens.
        EXPECT_EQ(dialog.body()->findChildren<QWidget*>(QStringLiteral("attachmentLine")).size(), 5);
        for (const AccountAttachment& row :
             db().accountAttachments().select(Query{.where = QStringLiteral("\"id\" LIKE 'att-%'")}))
            dialog.openAttachment(row);
        return false;
    });
    screen->attachmentsDialog();
    const QString folder = QDir(path(QStringLiteral("tmp"))).filePath(QStringLiteral("kestrovan-attachments"));
    // Both kinds of slash count as separators: "..\..\report.pdf" is cut down to report.pdf and
    // written directly in the attachments folder. The list also shows that neither of the other
    // two files was handed over.
    EXPECT_EQ(handed, QStringList{QDir(folder).filePath(QStringLiteral("report.pdf"))});
    QFile opened(handed.value(0));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(opened.readAll(), QByteArray("%PDF"));
    EXPECT_EQ(savedAs, QStringList{QStringLiteral("x.exe")}) << "another kind goes to the save dialog";
    QFile saved(saveTarget);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("MZ"));
    // Joined to the folder unchanged, "../../x.exe" would climb out of the attachments folder and
    // then out of tmp, ending beside tmp, which is the place checked here.
    EXPECT_FALSE(QFile::exists(QDir(path(QStringLiteral("tmp"))).filePath(QStringLiteral("../x.exe"))));
    // The file for the save dialog and the undecodable one must leave no copy in this folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
    EXPECT_EQ(noteTitles().last(), QStringLiteral("This file cannot be opened."));

    // Deleting asks with the name, then removes the row from the file and the list.
    const QString exactId = rows[0].id;
    int linesAfterDelete = -1;
    answer<AccountAttachmentsDialog>([&](AccountAttachmentsDialog& dialog) {
        // The first call is answered with no and the second with yes. Both ask, hence two equal
        // confirmations, but one line goes: 5 become 4.
        confirmAnswer = false;
        dialog.deleteAttachment(exactId);
        confirmAnswer = true;
        dialog.deleteAttachment(exactId);
        linesAfterDelete = dialog.body()->findChildren<QWidget*>(QStringLiteral("attachmentLine")).size();
        return false;
    });
    screen->attachmentsDialog();
    EXPECT_EQ(confirmations, QStringList(2, QStringLiteral("Delete Attachment: Exact.PDF")));
    EXPECT_EQ(linesAfterDelete, 4);
    EXPECT_FALSE(db().accountAttachments().findByKey(exactId));
    const auto records = payloads(QStringLiteral("account_attachments"));
    // The payload queued for a deletion carries just the id, none of the row's other fields.
    EXPECT_EQ(records.last(), (QJsonObject{{"id", exactId}}));

    // Without the add and delete rights: no add button and no bins.
    PermissionMap viewOnly = allPermissions();
    viewOnly.set(QStringLiteral("accounts.ledger"), {PermAction::view});
    // The page was created with full rights and is used again, so the dialog has to look at the
    // rights when it opens. Viewing alone still lets it open.
    rights.setPermissions(viewOnly);
    answer<AccountAttachmentsDialog>([&](AccountAttachmentsDialog& dialog) {
        EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("addAttachment")));
        EXPECT_TRUE(dialog.findChildren<QPushButton*>(QStringLiteral("deleteAttachment")).isEmpty());
        return false;
    });
    screen->attachmentsDialog();
}

TEST_F(AccountDialogsTest, ATapOnAnAttachmentPreviewsItWithItsSizeAndKind)
{
    const QString id = add(QStringLiteral("acc-c"), QStringLiteral("customer"), QStringLiteral("Zia"));
    auto screen = page(QStringLiteral("customer"), id);
    // 2732 characters without padding are 683 groups of 4, so they decode to 683 × 3 = 2049 bytes,
    // shown as 2 KB.
    db().accountAttachments().insert(AccountAttachmentsCompanion::insert(QStringLiteral("att-1"), tenant, id,
                                                                         QStringLiteral("prices.csv"), QStringLiteral("text/csv"),
                                                                         QString(2732, u'A')));
    QStringList sizes;
    answer<AccountAttachmentsDialog>([&](AccountAttachmentsDialog& dialog) {
        for (QLabel* size : dialog.body()->findChildren<QLabel*>(QStringLiteral("attachmentSize")))
            sizes << size->text();
        // The name leads to the preview, which gets the stored base64 text unchanged and the file
        // name. The open button beside it writes a file and hands its path over. One entry in each
        // list shows that the two routes do not trigger each other.
        dialog.body()->findChild<QPushButton*>(QStringLiteral("attachmentName"))->click();
        dialog.body()->findChild<QPushButton*>(QStringLiteral("openAttachment"))->click();
        return false;
    });
    screen->attachmentsDialog();
    EXPECT_EQ(sizes, QStringList{QStringLiteral("2 KB")}) << "2,049 bytes, read from the text's length";
    EXPECT_EQ(previewed, QStringList{QStringLiteral("prices.csv: ") + QString(2732, u'A')});
    const QString folder = QDir(path(QStringLiteral("tmp"))).filePath(QStringLiteral("kestrovan-attachments"));
    EXPECT_EQ(handed, QStringList{QDir(folder).filePath(QStringLiteral("prices.csv"))}) << "csv is a kind the system opens";
}

TEST_F(AccountDialogsTest, TransferMovesMoneyToTheChosenBank)
{
    const QString main = add(QStringLiteral("bank-main"), QStringLiteral("bank"), QStringLiteral("Main Bank"),
                             [](AccountsCompanion& r) { r.balance = 1000.0; });
    auto screen = page(QStringLiteral("bank"), main);
    // With no other bank there is nothing to choose, so a note takes the place of the dialog.
    screen->button(QStringLiteral("transferButton"))->click();
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_EQ(noteTitles(), QStringList{QStringLiteral("No other bank accounts to transfer to — add one first.")});

    // The accounts around Savings test the choice of targets: a deleted bank and a cash account
    // must be missing, while a blocked bank is still offered. The paying bank itself must not
    // appear either.
    add(QStringLiteral("bank-gone"), QStringLiteral("bank"), QStringLiteral("Gone"),
        [](AccountsCompanion& r) { r.isDeleted = true; });
    add(QStringLiteral("bank-blocked"), QStringLiteral("bank"), QStringLiteral("Blocked"),
        [](AccountsCompanion& r) { r.isBlocked = true; });
    const QString savings = add(QStringLiteral("bank-savings"), QStringLiteral("bank"), QStringLiteral("Savings"));
    add(QStringLiteral("cash-1"), QStringLiteral("cash"), QStringLiteral("Till"));
    QStringList offered;
    int closedBefore = 0;
    answer<BankTransferDialog>([&](BankTransferDialog& dialog) {
        for (int i = 0; i < dialog.target()->count(); ++i)
            offered << dialog.target()->itemText(i);
        // The dialog checks the amount on confirm and stays open when it is not a positive number,
        // so its result must not become Accepted.
        for (const char* nothing : {"0", "-5", "ten", ""}) {
            dialog.amount()->setText(QString::fromLatin1(nothing));
            dialog.confirm()->click();
            EXPECT_FALSE(dialog.result() == QDialog::Accepted) << nothing;
        }
        closedBefore = noteTitles().size();
        dialog.target()->setCurrentIndex(1);
        emit dialog.target()->activated(1);
        dialog.amount()->setText(QStringLiteral(" 250 "));
        dialog.confirm()->click();
        // This dialog makes the transfer itself and accepts only when it succeeded, so the script
        // returns the dialog's own result and not a fixed answer.
        return dialog.result() == QDialog::Accepted;
    });
    screen->transferDialog();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Blocked"), QStringLiteral("Savings")}));
    EXPECT_EQ(noteTitles().size(), closedBefore) << "an amount that is no transfer shows nothing";
    const auto journal = db().journalEntries().select(Query{});
    // One journal entry in total also proves that the four unusable amounts wrote nothing.
    ASSERT_EQ(journal.size(), 1u);
    // The amount was typed with spaces around it and appears as a number with one decimal, so the
    // text is built from the parsed value.
    EXPECT_EQ(journal[0].description, QStringLiteral("250.0 transfer from Main Bank to Savings"));
    EXPECT_EQ(journal[0].referenceType, QStringLiteral("bank_transfer"));
    const auto paying
        = db().currencyLedgerEntries().selectOne(Query{.where = QStringLiteral("\"entity_id\" = ?"), .args = {main}});
    const auto receiving
        = db().currencyLedgerEntries().selectOne(Query{.where = QStringLiteral("\"entity_id\" = ?"), .args = {savings}});
    ASSERT_TRUE(paying && receiving);
    EXPECT_EQ(paying->direction, QStringLiteral("credit"));
    EXPECT_EQ(receiving->direction, QStringLiteral("debit"));
    // The credit takes 250 from the paying bank, 1000 - 250 = 750, and the debit raises the
    // receiving one from 0 to 250.
    EXPECT_DOUBLE_EQ(account(main).balance, 750.0);
    EXPECT_DOUBLE_EQ(account(savings).balance, 250.0);
    // Both sides of the transfer go out with a single push.
    EXPECT_EQ(pushes, 1);

    // A description goes on a second line; a closed year is refused with its text and keeps the entries.
    auto year
        = FiscalYearsCompanion::insert(QStringLiteral("fy"), tenant, QStringLiteral("FY 2026"),
                                       QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(23, 59)));
    year.isClosed = true;
    db().fiscalYears().insert(year);
    QString keptAmount;
    answer<BankTransferDialog>([&](BankTransferDialog& dialog) {
        dialog.amount()->setText(QStringLiteral("10"));
        dialog.description()->setText(QStringLiteral("  rent  "));
        dialog.confirm()->click();
        // Read after the refusal while the dialog is still open: the typed amount has to survive
        // so that the user can try again.
        keptAmount = dialog.amount()->text();
        EXPECT_TRUE(dialog.confirm()->isEnabled()) << "not busy after the refusal";
        return false;
    });
    screen->transferDialog();
    EXPECT_EQ(keptAmount, QStringLiteral("10"));
    EXPECT_TRUE(noteTitles().last().startsWith(QStringLiteral("Transfer failed: Fiscal year \"FY 2026\" is closed.")))
        << noteTitles().last().toStdString();
    EXPECT_EQ(db().journalEntries().count(), 1);
    // Removes the closed year, so the same input that was just refused can now go through.
    db().fiscalYears().deleteWhere(QStringLiteral("1 = 1"), {});
    answer<BankTransferDialog>([&](BankTransferDialog& dialog) {
        dialog.amount()->setText(QStringLiteral("10"));
        dialog.description()->setText(QStringLiteral("  rent  "));
        dialog.confirm()->click();
        return dialog.result() == QDialog::Accepted;
    });
    screen->transferDialog();
    const auto second = db().journalEntries().select(Query{.orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(second.size(), 2u);
    // No target is chosen this time. The earlier opening had picked the second bank, yet the
    // transfer goes to Blocked, the first in the list. The description is trimmed from "  rent  "
    // before it becomes the second line.
    EXPECT_EQ(second[1].description, QStringLiteral("10.0 transfer from Main Bank to Blocked\nrent"))
        << "each opening starts on the first bank";
}

TEST_F(AccountDialogsTest, MessagesOpenTheChatWithThePhonesDigits)
{
    struct Case {
        const char* name;
        // No value means that no number is on file, which disables the send button. A text without
        // digits, such as "N/A", still counts as a phone.
        std::optional<QString> phone;
        bool sendEnabled;
        const char* subtitle;
        const char* sendLabel;
        const char* linkStart; // of the "Send to" link, or of the WhatsApp link without a phone
    };
    // The number in the link keeps just the digits: "+93 (70) 123-4567" becomes 93701234567, and
    // "0700 123 456" keeps its zero. Without any digit the link has no number, and the chat has to
    // be chosen by the user.
    const Case cases[] = {
        {"no phone", std::nullopt, false, "No phone number on file", "No phone number", "https://wa.me/?text="},
        {"international with signs", QStringLiteral("+93 (70) 123-4567"), true, "+93 (70) 123-4567", "Send to +93 (70) 123-4567",
         "https://wa.me/93701234567?text="},
        {"a leading zero stays", QStringLiteral("0700 123 456"), true, "0700 123 456", "Send to 0700 123 456",
         "https://wa.me/0700123456?text="},
        {"no digits at all", QStringLiteral("N/A"), true, "N/A", "Send to N/A", "https://wa.me/?text="},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = add(QStringLiteral("acc-%1").arg(n++), QStringLiteral("customer"), QStringLiteral("Zia"),
                               [&](AccountsCompanion& r) { r.phone = c.phone; });
        auto screen = page(QStringLiteral("customer"), id);
        // The list is shared by all cases, so it is emptied to let the size check below count this
        // click alone.
        links.clear();
        answer<AccountMessageDialog>([&](AccountMessageDialog& dialog) {
            EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("subtitle"))->text(), QString::fromUtf8(c.subtitle));
            EXPECT_EQ(dialog.sendTo()->isEnabled(), c.sendEnabled);
            // Compares the end of the tooltip, so other text may stand before the label.
            EXPECT_TRUE(dialog.sendTo()->toolTip().endsWith(QString::fromUtf8(c.sendLabel)));
            (c.sendEnabled ? dialog.sendTo() : dialog.whatsApp())->click();
            return true;
        });
        screen->button(QStringLiteral("messageButton"))->click();
        ASSERT_EQ(links.size(), 1);
        EXPECT_TRUE(links[0].startsWith(QString::fromLatin1(c.linkStart))) << links[0].toStdString();
        // Without a business name the templates say "us".
        EXPECT_TRUE(links[0].contains(QStringLiteral("Welcome%20to%20us!%20We")));
        // The text is percent-encoded: %2C is the comma and each %0A a line break, two of them
        // making the blank line after the greeting.
        EXPECT_TRUE(links[0].contains(QStringLiteral("Hello%20Zia%2C%0A%0AWelcome")));
    }
    EXPECT_TRUE(noteTitles().isEmpty());

    // The link could not be opened.
    urlOpens = false;
    // Uses the account that the loop's second case added as "acc-1".
    auto screen = page(QStringLiteral("customer"), QStringLiteral("acc-1"));
    screen->openWhatsApp(QStringLiteral("0700"), QStringLiteral("x"));
    EXPECT_EQ(noteTitles(), QStringList{QStringLiteral("Could not open WhatsApp.")});
}

TEST_F(AccountDialogsTest, MessageTemplatesCarryTheNameTheBadgeAndTheBalances)
{
    auto setting = PosSettingsCompanion::insert(QStringLiteral("s1"), tenant, QStringLiteral("business_name"));
    setting.settingValue = std::optional<QString>(QStringLiteral("Kabul Traders"));
    db().posSettings().insert(setting);
    const QString vendor = add(QStringLiteral("acc-v"), QStringLiteral("vendor"), QStringLiteral("Omid"));
    // The zero balance is stored on purpose: it has to be listed as settled and not left out.
    for (const auto& [currency, balance] : {std::pair(usd, 300.0), std::pair(afn, 0.0)}) {
        auto row = CurrencyRunningBalancesCompanion::insert(QStringLiteral("crb-") + currency, tenant, QStringLiteral("vendor"),
                                                            vendor, currency);
        row.balance = balance;
        db().currencyRunningBalances().insert(row);
    }
    AccountMessageState vendorState(
        env(), {QStringLiteral("vendor"), vendor, QStringLiteral("Omid"), std::nullopt, QStringLiteral("Vendor")});
    // The state is used here without its dialog. It has to be loaded before its texts are read,
    // since the business name and the balances come from the database.
    vendorState.load();
    // For a vendor a positive balance means that the business owes the account, so from the
    // reader's side it says "we owe you".
    EXPECT_EQ(vendorState.balanceText(), QStringLiteral("USD: $300.00 (we owe you)\nAFN: ؋0.00 (Settled)"));
    EXPECT_EQ(vendorState.templateText(QStringLiteral("balance")),
              QStringLiteral("Hello Omid,\n\nHere is your current balance summary with Kabul Traders:\n\nUSD: $300.00 (we owe "
                             "you)\nAFN: ؋0.00 (Settled)\n\nThank you for your business!"));
    EXPECT_TRUE(vendorState.templateText(QStringLiteral("notice")).endsWith(QStringLiteral("Regards,\nKabul Traders")));

    // No account with this id was added, so the name and type in the text come from the values
    // passed in. With no balance rows the fallback sentence is used.
    AccountMessageState income(env(),
                               {QStringLiteral("other_income"), QStringLiteral("acc-i"), QStringLiteral("Rent"), std::nullopt,
                                QStringLiteral("Other Income")});
    income.load();
    EXPECT_EQ(income.balanceText(), QStringLiteral("No balance recorded yet."));
    // The type label "Other Income" appears in lower case inside the sentence.
    EXPECT_TRUE(income.text().contains(QStringLiteral("as our other income.")));

    // A switch of template discards edits.
    const QString customer = add(QStringLiteral("acc-c"), QStringLiteral("customer"), QStringLiteral("Zia"));
    auto screen = page(QStringLiteral("customer"), customer);
    QString afterSwitch;
    answer<AccountMessageDialog>([&](AccountMessageDialog& dialog) {
        const QString welcome = dialog.editor()->toPlainText();
        dialog.editor()->setPlainText(QStringLiteral("my own words"));
        dialog.chip(QStringLiteral("balance"))->click();
        EXPECT_TRUE(dialog.editor()->toPlainText().contains(QStringLiteral("No balance recorded yet.")));
        // Going back to the first template has to bring back its original text, not the words
        // typed over it.
        dialog.chip(QStringLiteral("welcome"))->click();
        afterSwitch = dialog.editor()->toPlainText();
        EXPECT_EQ(afterSwitch, welcome);
        // Mixes characters that must be escaped with ones that may stay. An unescaped & would end
        // the text parameter early, and a bare % would be read as the start of an escape.
        dialog.editor()->setPlainText(QStringLiteral("Salaam & thanks: 100% (ok) it's *fine*!~"));
        dialog.whatsApp()->click();
        return true;
    });
    screen->messageDialog();
    EXPECT_TRUE(afterSwitch.contains(QStringLiteral("Welcome to Kabul Traders!")));
    ASSERT_EQ(links.size(), 1);
    // Spaces, &, : and % are escaped, while ( ) ' * ! and ~ stay as they are. The account has no
    // phone, so no number stands before the question mark.
    EXPECT_EQ(links[0], QStringLiteral("https://wa.me/?text=Salaam%20%26%20thanks%3A%20100%25%20(ok)%20it's%20*fine*!~"));
    // The phone consists of Arabic-Indic digits, which Unicode also classes as digits, so a
    // general digit test would let them through. The four letters of the text take two bytes each
    // in UTF-8, which gives eight escapes.
    EXPECT_EQ(AccountMessageState::whatsAppLink(QStringLiteral("https://wa.me/"), QStringLiteral("٠٧٠٠"), QStringLiteral("سلام")),
              QStringLiteral("https://wa.me/?text=%D8%B3%D9%84%D8%A7%D9%85"))
        << "only ASCII digits make the number; the text is UTF-8";
}
