/*
 * Exercises the form for creating and editing party accounts, first through its state object
 * without widgets, then through the dialog with clicks and key presses, and last through the
 * domain service. form() builds a state on the fixture's environment and normally loads it, after
 * which a test changes fields or rows and calls save(). Results are read from the outcome, the
 * database, the queued sync payloads and the push counter. Amounts are typed as text with a debit
 * or credit side, and a stored balance carries that side as its sign.
 */
#include "domain/parties/party_account_service.h"
#include "features/parties/new_account_dialog.h"
#include "features/parties/party_form_parts.h"
#include "parties_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class NewAccountFormTest : public PartiesFileTest {
protected:
    // Without a type the form offers the chooser and starts as a customer; a given type is fixed;
    // an existing account makes it an edit. With load false the state is left as it is before its
    // data arrives, so a test can run the loading steps one at a time.
    std::unique_ptr<NewAccountDialogState> form(std::optional<QString> type = std::nullopt,
                                                std::optional<Account> existing = std::nullopt, bool load = true)
    {
        auto state = std::make_unique<NewAccountDialogState>(NewAccountDialogState::Options{env(), type, existing});
        if (load)
            state->load();
        return state;
    }

    using RowList = NewAccountDialogState::RowList;

    // The year runs through all of 2026, so it contains the fixture's clock of 10 March 2026. The
    // row's id is fixed, so it has to be deleted before this can be called again in one test.
    void closeYear()
    {
        auto row = FiscalYearsCompanion::insert(QStringLiteral("fy"), tenant, QStringLiteral("FY 2026"),
                                                QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                                                QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
        row.isClosed = true;
        db().fiscalYears().insert(row);
    }
};

TEST_F(NewAccountFormTest, SectionsAndTitlesFollowTheType)
{
    struct Case {
        const char* name;
        std::optional<QString> preset;
        const char* title;
        bool chooser;
        const char* nameLabel;
        bool accountNumber, contacts, group, limits, opening;
        const char* hint;
    };
    // Sections depend on the type alone: contacts and group appear for customers and vendors, the
    // account number for a bank, and credit limits for these three. A shareholder gets none of the
    // sections, not even opening balances.
    const Case cases[] = {
        {"no type: a customer, with the chooser", std::nullopt, "New Account", true, "name", false, true, true, true, true,
         "obHintCustomer"},
        {"a bank", QStringLiteral("bank"), "New Bank", false, "bankName", true, false, false, true, true, "obHintDefault"},
        {"a shareholder has only its name", QStringLiteral("shareholder"), "New Shareholder", false, "name", false, false, false,
         false, false, "obHintShareholder"},
        {"a vendor", QStringLiteral("vendor"), "New Vendor", false, "name", false, true, true, true, true, "obHintVendor"},
        {"a loan", QStringLiteral("loan"), "New Loan", false, "name", false, false, false, false, true, "obHintLoan"},
        {"cash", QStringLiteral("cash"), "New Cash", false, "name", false, false, false, false, true, "obHintDefault"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = form(c.preset);
        EXPECT_EQ(state->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(state->showsTypeChooser(), c.chooser);
        EXPECT_EQ(state->nameLabelKey(), QString::fromLatin1(c.nameLabel));
        EXPECT_EQ(state->showsAccountNumber(), c.accountNumber);
        EXPECT_EQ(state->showsContacts(), c.contacts);
        EXPECT_EQ(state->showsGroup(), c.group);
        EXPECT_EQ(state->showsCreditLimits(), c.limits);
        EXPECT_EQ(state->showsOpeningBalances(), c.opening);
        EXPECT_EQ(NewAccountDialogState::openingHintKey(state->type), QString::fromLatin1(c.hint));
        EXPECT_EQ(state->primaryLabelKey(), QStringLiteral("createAccount"));
        EXPECT_TRUE(state->primaryEnabled());
    }
    EXPECT_EQ(NewAccountDialogState::typeChoices(), (QStringList{"cash", "bank", "customer", "vendor", "loan", "shareholder"}));
    // A type that is not offered for choice can still have a label, and an unknown type is shown
    // as its raw code.
    EXPECT_EQ(NewAccountDialogState::typeLabel(QStringLiteral("other_income")), QStringLiteral("Other Income"));
    EXPECT_EQ(NewAccountDialogState::typeLabel(QStringLiteral("odd")), QStringLiteral("odd"));
}

TEST_F(NewAccountFormTest, RowsTakeTheBaseCurrencyAndTheTypesSide)
{
    // One currency belongs to another tenant and the other is inactive, so each tests a different
    // filter and neither may reach the form.
    addCurrency(QStringLiteral("EUR"), 80.0, false, QStringLiteral("€"), QStringLiteral("other-tenant"));
    addCurrency(QStringLiteral("PKR"), 0.3, false, QStringLiteral("₨"), {}, false);
    // Before the currencies arrive the rows have none.
    auto state = form(QStringLiteral("vendor"), std::nullopt, false);
    EXPECT_EQ(state->rows(RowList::openingBalances).first().currencyId, std::nullopt);
    state->load();
    QStringList codes;
    for (const Currency& c : state->currencies)
        codes << c.code;
    EXPECT_EQ(codes, (QStringList{"AFN", "USD"})) << "active ones of the tenant only";
    // A row holds the currency, whether it is a debit, and the amount as text. A vendor's opening
    // balance starts on credit because we normally owe the vendor, while a credit limit stays on
    // debit for the same type.
    EXPECT_EQ(state->rows(RowList::openingBalances).first(), (PartyCurrencyRow{afn, false, {}}));
    EXPECT_EQ(state->rows(RowList::creditLimits).first(), (PartyCurrencyRow{afn, true, {}}));
    // Rows added after loading take the same defaults as the first one, which had to be filled in
    // when the currencies arrived.
    state->addRow(RowList::openingBalances);
    EXPECT_EQ(state->rows(RowList::openingBalances).last(), (PartyCurrencyRow{afn, false, {}}));
    state->addRow(RowList::creditLimits);
    EXPECT_EQ(state->rows(RowList::creditLimits).last(), (PartyCurrencyRow{afn, true, {}}));
}

TEST_F(NewAccountFormTest, SwitchingCustomerToVendorFlipsTheRowsAndClearsTheGroup)
{
    addGroup(QStringLiteral("g-c"), QStringLiteral("customer"), {{"en", "Retail"}});
    addGroup(QStringLiteral("g-v"), QStringLiteral("vendor"), {{"en", "Local"}});
    auto state = form();
    state->addRow(RowList::openingBalances);
    // The two rows differ in currency and amount, so the check after the switch shows that just
    // the side changes: 40 AFN and the empty USD row both keep their content.
    state->setAmount(RowList::openingBalances, 0, QStringLiteral("40"));
    state->setCurrency(RowList::openingBalances, 1, usd);
    state->chooseGroup(QStringLiteral("g-c"));
    ASSERT_EQ(state->groups.size(), 1);

    state->chooseType(QStringLiteral("vendor"));
    EXPECT_EQ(state->rows(RowList::openingBalances),
              (QList<PartyCurrencyRow>{{afn, false, QStringLiteral("40")}, {usd, false, {}}}));
    // The chosen group is for customers and is not in the vendor list, so keeping it would tie a
    // vendor to a group the form can't show.
    EXPECT_EQ(state->groupId, std::nullopt);
    ASSERT_EQ(state->groups.size(), 1);
    EXPECT_EQ(state->groups.first().id, QStringLiteral("g-v"));

    state->chooseType(QStringLiteral("other_income"));
    EXPECT_EQ(state->type, QStringLiteral("vendor")) << "not offered, so not taken";
    // A type given when the form is opened can't be changed, even to one that the chooser offers.
    const auto fixed = form(QStringLiteral("bank"));
    fixed->chooseType(QStringLiteral("cash"));
    EXPECT_EQ(fixed->type, QStringLiteral("bank"));
}

TEST_F(NewAccountFormTest, AnEditedAccountShowsItsStoredRows)
{
    struct Case {
        const char* name;
        const char* type;
        double stored;
        PartyCurrencyRow shown;
    };
    // A customer's stored balance is a debit above zero, a vendor's is a credit above zero, and
    // the form shows the size without the sign. Zero is not above zero, so on a customer it falls
    // to credit, and its amount stays empty instead of reading 0.00.
    const Case cases[] = {
        {"-300 on a customer is 300.00 on Cr", "customer", -300.0, {usd, false, QStringLiteral("300.00")}},
        {"+300 on a vendor is 300.00 on Cr", "vendor", 300.0, {usd, false, QStringLiteral("300.00")}},
        {"12.5 on a customer is 12.50 on Dr", "customer", 12.5, {usd, true, QStringLiteral("12.50")}},
        {"a stored 0 shows empty, on Cr as the sign rule reads it", "customer", 0.0, {usd, false, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name becomes part of the account id, which keeps the three customer cases apart
        // in the shared database.
        const QString id = addAccount(QString::fromLatin1(c.type), QString::fromLatin1(c.name));
        addBalance(id + QStringLiteral("-ob"), QString::fromLatin1(c.type), id, usd, c.stored);
        const auto state = form(std::nullopt, account(id));
        EXPECT_EQ(state->rows(RowList::openingBalances), QList<PartyCurrencyRow>{c.shown});
        EXPECT_EQ(state->title(), QStringLiteral("Edit ") + NewAccountDialogState::typeLabel(QString::fromLatin1(c.type)));
        EXPECT_EQ(state->primaryLabelKey(), QStringLiteral("saveChanges"));
    }
}

TEST_F(NewAccountFormTest, EditingWaitsForTheStoredRowsAndDeletesAHiddenZeroLimit)
{
    const QString id = addAccount(QStringLiteral("customer"), QStringLiteral("Zia"));
    // Opening balances and credit limits share one table. The entity type separates them: the
    // plain account type for the former, the type with "_credit" added for the latter.
    addBalance(QStringLiteral("ob-1"), QStringLiteral("customer"), id, usd, 100.0);
    addBalance(QStringLiteral("cl-0"), QStringLiteral("customer_credit"), id, afn, 0.0);
    addBalance(QStringLiteral("cl-1"), QStringLiteral("customer_credit"), id, usd, 500.0);

    // Currencies and groups are loaded without the stored balances, the state in which a save
    // would compare the form with rows it has not read.
    auto state = form(std::nullopt, account(id), false);
    state->loadCurrencies();
    state->loadGroups();
    EXPECT_FALSE(state->primaryEnabled()) << "a save now would take every stored row for changed";
    EXPECT_FALSE(state->save().saved);
    state->loadExistingBalances();
    EXPECT_TRUE(state->primaryEnabled());
    EXPECT_EQ(state->rows(RowList::creditLimits), (QList<PartyCurrencyRow>{{usd, true, QStringLiteral("500.00")}}))
        << "the 0 limit is not shown";

    // Unchanged rows write nothing of them.
    state->phone = QStringLiteral("0700");
    ASSERT_TRUE(state->save().saved);
    // All three balance rows survive, the hidden zero limit included, because neither list was
    // changed. Just the phone number is written.
    EXPECT_EQ(db().currencyBalances().count(), 3);
    EXPECT_EQ(account(id).phone, QStringLiteral("0700"));

    auto again = form(std::nullopt, account(id));
    // Row 0 is the 500 USD limit, as the zero limit is not in the list. Changing one limit
    // replaces the stored set: both old rows are deleted and one row with a new id built from
    // entity type, account and currency is written.
    again->setAmount(RowList::creditLimits, 0, QStringLiteral("600"));
    const auto outcome = again->save();
    ASSERT_TRUE(outcome.saved) << outcome.error.toStdString();
    EXPECT_EQ(outcome.ids.accountId, id);
    // addAccount() wrote this account straight into the table, so no chart account was created
    // along with it.
    EXPECT_EQ(outcome.ids.coaAccountId, QString()) << "it has no chart account";
    const auto limits = db().currencyBalances().select(
        Query{.where = QStringLiteral("\"entity_type\" = 'customer_credit'"), .orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(limits.size(), 1u);
    EXPECT_EQ(limits[0].id, QStringLiteral("cb_customer_credit_") + id + QStringLiteral("_") + usd);
    EXPECT_DOUBLE_EQ(limits[0].amount, 600.0);
    QStringList deleted;
    for (const QJsonObject& payload : payloads(QStringLiteral("currency_balances")))
        if (payload.size() == 1)
            deleted << payload.value(QStringLiteral("id")).toString();
    EXPECT_EQ(deleted, (QStringList{"cl-0", "cl-1"}));
    // Two saves went through and each asked for one push. The save refused before loading asked
    // for none.
    EXPECT_EQ(pushes, 2);
}

TEST_F(NewAccountFormTest, RemoveControlsAndGroupsAsTheFormShowsThem)
{
    auto state = form();
    // The last row can't be removed: the control is off while there is one row, and a direct call
    // to remove it is ignored too.
    EXPECT_FALSE(state->canRemoveRows(RowList::openingBalances));
    state->addRow(RowList::openingBalances);
    EXPECT_TRUE(state->canRemoveRows(RowList::openingBalances));
    state->removeRow(RowList::openingBalances, 1);
    EXPECT_FALSE(state->canRemoveRows(RowList::openingBalances));
    state->removeRow(RowList::openingBalances, 0);
    EXPECT_EQ(state->rows(RowList::openingBalances).size(), 1) << "a list never becomes empty";

    addGroup(QStringLiteral("g-blank"), QStringLiteral("customer"), {{"en", "  "}, {"ps", ""}});
    addGroup(QStringLiteral("g-dari"), QStringLiteral("customer"), {{"en", "Retail"}, {"fa", "پرچون"}}, {}, 2000);
    addGroup(QStringLiteral("g-theirs"), QStringLiteral("customer"), {{"en", "Theirs"}}, QStringLiteral("other-tenant"));
    // The environment reads this member when it is asked for the language, so it has to be set
    // before the form resolves group names. A group whose names are all blank falls back to a
    // dash.
    language = QStringLiteral("fa");
    const auto withGroups = form();
    ASSERT_EQ(withGroups->groups.size(), 2) << "the tenant's groups only";
    EXPECT_EQ(withGroups->groupName(QStringLiteral("g-blank")), QStringLiteral("—"));
    EXPECT_EQ(withGroups->groupName(QStringLiteral("g-dari")), QStringLiteral("پرچون"));
    // A group that has just been added is selected at once, without a call to chooseGroup().
    withGroups->groupAdded(QStringLiteral("g-dari"));
    EXPECT_EQ(withGroups->shownGroup(), QStringLiteral("g-dari"));
}

TEST_F(NewAccountFormTest, SavingANewAccount)
{
    struct Case {
        const char* name;
        std::function<void(NewAccountDialogState&)> fill;
        bool saved;
        const char* error;
        qint64 accounts;
    };
    const Case cases[] = {
        {"a blank name is refused", [](NewAccountDialogState& s) { s.name = QStringLiteral("  "); }, false, "Name is required.",
         0},
        {"a closed year refuses an opening balance",
         [this](NewAccountDialogState& s) {
             // The year is closed after the form has loaded, so the refusal has to come from a
             // check made during save().
             closeYear();
             s.name = QStringLiteral("Zia");
             s.setAmount(RowList::openingBalances, 0, QStringLiteral("10"));
         },
         false, "closed", 0},
        {"a customer with a balance in dollars",
         [this](NewAccountDialogState& s) {
             // The cases share one database, so the closed year left by the case before is removed
             // here. The condition "1" is true for each row in SQLite and empties the table.
             db().fiscalYears().deleteWhere(QStringLiteral("1"), {});
             s.name = QStringLiteral("Zia");
             s.phone = QStringLiteral("0700");
             s.setCurrency(RowList::openingBalances, 0, usd);
             s.setAmount(RowList::openingBalances, 0, QStringLiteral("1000"));
         },
         true, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is reset for each case, while the account count runs on: it stays 0 through
        // both refusals and reaches 1 with the last case.
        pushes = 0;
        auto state = form();
        c.fill(*state);
        const auto outcome = state->save();
        EXPECT_EQ(outcome.saved, c.saved);
        EXPECT_TRUE(outcome.error.contains(QString::fromLatin1(c.error))) << outcome.error.toStdString();
        EXPECT_EQ(state->saving, c.saved) << "cleared on failure, kept until the form closes on success";
        EXPECT_EQ(db().accounts().count(), c.accounts);
        EXPECT_EQ(pushes, c.saved ? 1 : 0);
        if (c.saved) {
            const Account stored = account(outcome.ids.accountId);
            EXPECT_EQ(stored.coaAccountId, outcome.ids.coaAccountId);
            // The balance is kept in the base currency: 1000 dollars at a rate of 70 give 70000
            // AFN, positive because a customer's row starts on debit.
            EXPECT_DOUBLE_EQ(stored.balance, 70000.0);
        }
    }
}

TEST_F(NewAccountFormTest, TheDialogDrawsTheStateAndReportsBothIds)
{
    QStringList saved;
    // The callback receives the account's id and its chart account's id, stored side by side. A
    // size of 2 after the save thus also proves that it ran once.
    NewAccountDialog dialog(NewAccountDialogState::Options{env(), QStringLiteral("bank"), std::nullopt},
                            [&saved](const QString& id, const QString& chart) { saved << id << chart; });
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.titleLabel()->text(), QStringLiteral("New Bank"));
    // Sections that do not apply have no widgets, so their accessors return null: a preset type
    // has no chooser and a bank has no contact fields.
    EXPECT_FALSE(dialog.typeChooser());
    EXPECT_FALSE(dialog.phoneField());
    EXPECT_TRUE(dialog.nameCaption()->text().startsWith(QStringLiteral("Bank Name")));
    EXPECT_EQ(dialog.focusWidget(), dialog.nameField());
    ASSERT_EQ(dialog.openingRows().size(), 1);
    EXPECT_FALSE(dialog.openingRows().first()->remove());
    EXPECT_EQ(dialog.openingRows().first()->currency()->currentText(), QStringLiteral("AFN (؋)"));

    // Enter in the name goes to the account number.
    QTest::keyClicks(dialog.nameField(), QStringLiteral("Azizi Bank"));
    QTest::keyClick(dialog.nameField(), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.accountNumberField());

    dialog.addOpeningButton()->click();
    QApplication::processEvents();
    ASSERT_EQ(dialog.openingRows().size(), 2);
    ASSERT_TRUE(dialog.openingRows().first()->remove());
    // The rows are fetched from the dialog at each use and no row pointer is held across a change,
    // since adding a row also changes the first one, which gains its remove button.
    dialog.openingRows()[1]->credit()->click();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.openingRows()[1]->credit()->isChecked());
    EXPECT_FALSE(dialog.state().rows(NewAccountDialogState::RowList::openingBalances)[1].isDebit);
    QTest::keyClicks(dialog.openingRows()[1]->amount(), QStringLiteral("25"));

    dialog.primaryButton()->click();
    QApplication::processEvents();
    ASSERT_EQ(saved.size(), 2);
    const Account stored = account(saved[0]);
    EXPECT_EQ(stored.name, QStringLiteral("Azizi Bank"));
    EXPECT_EQ(stored.type, QStringLiteral("bank"));
    EXPECT_EQ(stored.coaAccountId, saved[1]);
    // 25 on credit in AFN, whose rate is 1, is stored as -25. The first row was left empty and
    // adds nothing.
    EXPECT_DOUBLE_EQ(stored.balance, -25.0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(NewAccountFormTest, TheDialogsKeyboardFlowAndAFailedSave)
{
    NewAccountDialog dialog(NewAccountDialogState::Options{env(), std::nullopt, std::nullopt}, {});
    dialog.show();
    QApplication::processEvents();
    ASSERT_TRUE(dialog.typeChooser());
    EXPECT_EQ(dialog.typeChooser()->count(), 6);
    EXPECT_EQ(dialog.typeChooser()->findData(QStringLiteral("other_income")), -1);
    EXPECT_EQ(dialog.titleLabel()->text(), QStringLiteral("New Account"));
    // Enter walks through the fields that are shown. A customer has no account number, so the name
    // leads to the phone, then to e-mail and address.
    QTest::keyClick(dialog.nameField(), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.phoneField());
    QTest::keyClick(dialog.phoneField(), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.emailField());
    QTest::keyClick(dialog.emailField(), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.addressField());

    // The name is still blank, so the save is refused. The dialog must stay open with its button
    // enabled, or the user could not correct the name and try again.
    dialog.primaryButton()->click();
    EXPECT_EQ(noteTitles(), QStringList{QStringLiteral("Name is required.")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.primaryButton()->isEnabled());
    EXPECT_EQ(db().accounts().count(), 0);
}

// Whatever screen opened the form, the account and its opening balance are refused in the
// domain for a role without add on the ledger.
TEST_F(NewAccountFormTest, ARoleWithoutTheLedgersAddRightCreatesNoAccount)
{
    // The role starts with all rights and loses all but view on the ledger, so nothing else can be
    // the cause of the refusal.
    PermissionMap cashier = allPermissions();
    cashier.set(QStringLiteral("accounts.ledger"), {PermAction::view});
    rights.setPermissions(cashier);
    // Fiscal years are cleared so that a closed one can't refuse the opening balance before the
    // rights are judged.
    db().fiscalYears().deleteWhere(QStringLiteral("1"), {});
    auto state = form(QStringLiteral("customer"));
    state->name = QStringLiteral("Zia");
    state->setAmount(NewAccountDialogState::RowList::openingBalances, 0, QStringLiteral("5000"));
    const auto outcome = state->save();
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.error, QStringLiteral("Your role can't add accounts."));
    EXPECT_EQ(db().accounts().count(), 0);

    PartyAccountInput input;
    input.type = QStringLiteral("vendor");
    input.name = QStringLiteral("Zia Traders");
    PartyAccountService service(db(), tenant);
    service.requireRights(cashier);
    EXPECT_THROW(service.createAccount(input, clockTime), PartyAccountRightsException);
    EXPECT_EQ(db().accounts().count(), 0);
    // The same service takes the same input once the rights are there, which shows that the
    // exception came from the role and not from the data.
    service.requireRights(allPermissions());
    service.createAccount(input, clockTime);
    EXPECT_EQ(db().accounts().count(), 1);
}
