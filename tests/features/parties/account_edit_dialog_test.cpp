/*
 * Checks what editing a party account writes and what it leaves alone, by running the edit flow on
 * the fixture's database with a callback in place of the user. Each test makes a customer through
 * the service, changes the dialog in the callback, and then compares the stored opening rows, the
 * currency ledger and the sync records. The callback's return value decides whether the flow
 * saves, so a case can also play a cancelled dialog.
 */
#include "domain/parties/party_account_service.h"
#include "features/parties/account_edit_dialog.h"
#include "features/parties/party_form_parts.h"
#include "parties_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class AccountEditDialogTest : public PartiesFileTest {
protected:
    // A customer made through the service: 100 USD on Dr (base 7000) and a limit of 500 USD.
    QString customer()
    {
        PartyAccountInput in;
        in.type = QStringLiteral("customer");
        in.name = QStringLiteral("Zia");
        // The flag picks the side: true is debit, so the row is stored as +100, and at 70 per
        // dollar it is worth 7000.
        in.openingBalances = {PartyCurrencyRow{usd, true, QStringLiteral("100")}};
        in.creditLimits = {PartyCurrencyRow{usd, true, QStringLiteral("500")}};
        const QString id = PartyAccountService(db(), tenant).createAccount(in, clockTime).accountId;
        // The condition 1 matches every row. Without this, payloads() would also return what the
        // creation wrote, and the record counts below would be too high.
        db().syncRecords().deleteWhere(QStringLiteral("1"), {});
        return id;
    }

    // Runs the flow with the dialog handled by the case: true saves.
    bool edit(const QString& id, const std::function<bool(AccountEditDialog&)>& handle)
    {
        return editAccount(nullptr, env(), QStringLiteral("accounts.ledger"), id, QStringLiteral("Customer"), handle);
    }

    // Reads the opening rows with their sign: Dr is positive, Cr negative. Credit limits sit in
    // the same table under customer_credit, so the entity_type condition keeps them out.
    std::vector<std::pair<QString, double>> openingRows(const QString& id)
    {
        std::vector<std::pair<QString, double>> rows;
        for (const CurrencyBalance& b :
             db().currencyBalances().select(Query{.where = QStringLiteral("\"entity_type\" = 'customer' AND \"entity_id\" = ?"),
             .args = {id},
             .orderBy = QStringLiteral("rowid")}))
            rows.emplace_back(b.currencyId, b.amount);
        return rows;
    }

    // Lists the direction and amount of the account's ledger entries, debits as well as credits.
    // 100.0 becomes the text "100".
    std::vector<std::pair<QString, QString>> credits(const QString& id)
    {
        std::vector<std::pair<QString, QString>> rows;
        for (const CurrencyLedgerEntry& e : db().currencyLedgerEntries().select(
                 Query{.where = QStringLiteral("\"entity_id\" = ?"), .args = {id}, .orderBy = QStringLiteral("rowid")}))
            rows.emplace_back(e.direction, QString::number(e.amount));
        return rows;
    }
};

// Turning 100 Dr into 100 Cr moves the balance by 200 USD: 7000 - 2 * 100 * 70 = -7000, the same
// size on the other side.
TEST_F(AccountEditDialogTest, SwitchingDrToCrRepostsAtTwiceTheAmount)
{
    const QString id = customer();
    ASSERT_TRUE(edit(id, [](AccountEditDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Customer"));
        EXPECT_TRUE(dialog.openingRows().first()->debit()->isChecked());
        dialog.openingRows().first()->credit()->click();
        QApplication::processEvents();
        EXPECT_TRUE(dialog.openingRows().first()->credit()->isChecked());
        return true;
    }));
    EXPECT_EQ(openingRows(id), (std::vector<std::pair<QString, double>>{{usd, -100.0}}));
    // The opening debit stays. The first credit takes it back and the second posts the new Cr
    // opening, so no entry is rewritten.
    EXPECT_EQ(credits(id), (std::vector<std::pair<QString, QString>>{{"debit", "100"}, {"credit", "100"}, {"credit", "100"}}));
    EXPECT_DOUBLE_EQ(account(id).balance, 7000.0 - 2 * 100 * 70.0);
    EXPECT_EQ(pushes, 1);
    const auto accountRecords = payloads(QStringLiteral("accounts"));
    // The save writes two account records; the later one must carry the balance after the re-post,
    // or a reader would end on an old value.
    ASSERT_EQ(accountRecords.size(), 2);
    EXPECT_DOUBLE_EQ(accountRecords[1].value(QStringLiteral("balance")).toDouble(), -7000.0);
}

TEST_F(AccountEditDialogTest, WhatASaveLeavesAlone)
{
    // prepare runs after the customer is made and before the dialog opens. handle plays the user
    // and returns whether to save; saved is what the flow must report back.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<bool(AccountEditDialog&)> handle;
        bool saved;
        const char* nameAfter;
        std::vector<std::pair<QString, double>> openingAfter;
    };
    const QString pkr = QStringLiteral("cur-PKR");
    const Case cases[] = {
        {"untouched: the fields are written, nothing posts",
         [] {},
         [](AccountEditDialog&) { return true; },
         true,
         "Zia",
         {{usd, 100.0}}},
        {"an emptied name is saved empty",
         [] {},
         [](AccountEditDialog& dialog) {
             // clear() does not emit textEdited, which QLineEdit keeps for user input. Typing a
             // space and deleting it does emit it, and the field still ends up empty.
             dialog.nameField()->clear();
             QTest::keyClick(dialog.nameField(), Qt::Key_Space);
             QTest::keyClick(dialog.nameField(), Qt::Key_Backspace);
             return true;
         },
         true,
         "",
         {{usd, 100.0}}},
        {"a deactivated currency is kept though the first active one shows",
         [this, pkr] {
             addCurrency(QStringLiteral("PKR"), 0.25, false, QStringLiteral("₨"), {}, false);
             CurrencyBalancesCompanion moved;
             moved.currencyId = pkr;
             db().currencyBalances().update(moved, QStringLiteral("\"entity_type\" = 'customer'"));
         },
         [](AccountEditDialog& dialog) {
             // AFN is only what the box falls back to. Nobody chose it, so the save must keep
             // cur-PKR, as the expected rows below state.
             EXPECT_EQ(dialog.openingRows().first()->currency()->currentText(), QStringLiteral("AFN"));
             return true;
         },
         true,
         "Zia",
         {{pkr, 100.0}}},
        {"no active currency: both lists say so and stay as stored",
         [this] {
             // This turns off every currency, so the loop has to switch AFN and USD on again
             // before each case.
             CurrenciesCompanion off;
             off.isActive = false;
             db().currencies().update(off, QStringLiteral("1"));
         },
         [](AccountEditDialog& dialog) {
             EXPECT_TRUE(dialog.openingRows().isEmpty());
             EXPECT_TRUE(dialog.limitRows().isEmpty());
             EXPECT_EQ(dialog.findChildren<QLabel*>(QStringLiteral("noCurrencies")).size(), 2);
             return true;
         },
         true,
         "Zia",
         {{usd, 100.0}}},
        {"Escape saves nothing",
         [] {},
         [](AccountEditDialog& dialog) {
             dialog.nameField()->setText(QStringLiteral("Other"));
             dialog.show();
             QTest::keyClick(&dialog, Qt::Key_Escape);
             // QDialog answers Escape with reject(), so result() is not Accepted and the handler
             // returns false despite the changed name.
             return dialog.result() == QDialog::Accepted;
         },
         false,
         "Zia",
         {{usd, 100.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case left. Credit limits go with the currency balances, as
        // both are rows of that table.
        db().accounts().deleteWhere(QStringLiteral("1"), {});
        db().currencyBalances().deleteWhere(QStringLiteral("1"), {});
        db().currencyLedgerEntries().deleteWhere(QStringLiteral("1"), {});
        CurrenciesCompanion on;
        on.isActive = true;
        db().currencies().update(on, QStringLiteral("\"id\" IN ('cur-AFN', 'cur-USD')"));
        const QString id = customer();
        c.prepare();
        const qint64 entriesBefore = db().currencyLedgerEntries().count();
        const qint64 limitsBefore
            = db().currencyBalances().count(Query{.where = QStringLiteral("\"entity_type\" = 'customer_credit'")});
        EXPECT_EQ(edit(id, c.handle), c.saved);
        EXPECT_EQ(account(id).name, QString::fromUtf8(c.nameAfter));
        EXPECT_EQ(openingRows(id), c.openingAfter);
        EXPECT_EQ(db().currencyLedgerEntries().count(), entriesBefore);
        EXPECT_EQ(db().currencyBalances().count(Query{.where = QStringLiteral("\"entity_type\" = 'customer_credit'")}),
                  limitsBefore);
        // A save writes one account record even if no field was changed; a cancelled dialog writes
        // none.
        EXPECT_EQ(payloads(QStringLiteral("accounts")).size(), c.saved ? 1 : 0);
        // Only a changed name renames the chart account.
        EXPECT_EQ(payloads(QStringLiteral("coa_accounts")).size(),
                  QString::fromUtf8(c.nameAfter) == QStringLiteral("Zia") ? 0 : 1);
    }
}

TEST_F(AccountEditDialogTest, RowsAndRightsOfTheDialog)
{
    const QString id = customer();
    // The limit shows, with its own add control; a second row brings the close controls.
    EXPECT_TRUE(edit(id, [](AccountEditDialog& dialog) {
        EXPECT_EQ(dialog.limitRows().size(), 1);
        EXPECT_EQ(dialog.limitRows().first()->amount()->text(), QStringLiteral("500.00"));
        // A limit has no Dr or Cr side, and a lone opening row cannot be closed, so both accessors
        // return null here.
        EXPECT_FALSE(dialog.limitRows().first()->debit());
        EXPECT_FALSE(dialog.openingRows().first()->remove());
        dialog.findChild<QPushButton*>(QStringLiteral("addOpeningButton"))->click();
        QApplication::processEvents();
        EXPECT_EQ(dialog.openingRows().size(), 2);
        EXPECT_TRUE(dialog.openingRows().first()->remove());
        dialog.limitRows().first()->amount()->clear();
        QTest::keyClick(dialog.limitRows().first()->amount(), Qt::Key_0);
        return true;
    }));
    // The added empty row re-posts; the limit of 0 goes.
    EXPECT_EQ(openingRows(id), (std::vector<std::pair<QString, double>>{{usd, 100.0}}));
    // One entry from customer(), one reversal and one re-post make 3, while the stored opening row
    // ends up as it was.
    EXPECT_EQ(db().currencyLedgerEntries().count(), 3);
    EXPECT_EQ(db().currencyBalances().count(Query{.where = QStringLiteral("\"entity_type\" = 'customer_credit'")}), 0);

    // Without the edit right nothing opens.
    PermissionMap limited = allPermissions();
    limited.set(QStringLiteral("accounts.ledger"), {PermAction::view});
    rights.setPermissions(limited);
    bool opened = false;
    EXPECT_FALSE(edit(id, [&opened](AccountEditDialog&) { return opened = true; }));
    EXPECT_FALSE(opened);
    EXPECT_EQ(refusals, QStringList{QStringLiteral("accounts.ledger")});

    // Another tenant's account does not open either.
    rights.setPermissions(allPermissions());
    // Full rights were given back first, so here only the tenant can be the reason for the
    // refusal.
    const QString theirs = addAccount(QStringLiteral("customer"), QStringLiteral("Theirs"), QStringLiteral("other"));
    EXPECT_FALSE(edit(theirs, [&opened](AccountEditDialog&) { return opened = true; }));
    EXPECT_FALSE(opened);
    EXPECT_EQ(openingBalanceHint(QStringLiteral("shareholder")),
              QStringLiteral("Cr = capital contributed (normal) · Dr = drawings/withdrawal"));
}
