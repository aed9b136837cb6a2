/*
 * Checks what the transaction history and sign-in tabs show, using small hand-made loads, and what
 * the account lookups and the sign-in loader read from a test database. The model tests build rows
 * with txRow or signIn, pass filter choices through historyParams and read the cells by column
 * number, so a moved column breaks them. A model gets rows that are already loaded and then
 * narrows them, which is why the cap notice is tested together with a filter. The database tests
 * insert rows of two tenants and expect those of one.
 */
#include "features/reports/audit_reports_state.h"

#include "base/localization/translate.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

namespace audit_history_state_test {

const QString kHistoryStateTenant = QStringLiteral("t1");

ReportParams historyParams(QHash<QString, QString> choices = {}, ReportCurrencyView currency = {})
{
    ReportParams params;
    params.tenant = kHistoryStateTenant;
    params.choices = std::move(choices);
    params.tr = [](const QString& key) { return kv::t(key); };
    params.currency = std::move(currency);
    return params;
}

// Base amounts are divided by the rate: 700.00 shows as 10.00 and 100.00 as 1.43, the two figures
// the dollar cases below rest on.
ReportCurrencyView dollars()
{
    ReportCurrencyView view;
    view.rate = 70;
    view.symbol = QStringLiteral("$");
    view.code = QStringLiteral("USD");
    view.isBase = false;
    return view;
}

// Amounts are in cents, so 70000 is 700.00. The date is the same for every row; rows differ just
// in what the caller passes or sets afterwards.
TxRow txRow(const QString& number, qint64 debit, qint64 credit, QString party = {}, QString user = QStringLiteral("Owner"))
{
    TxRow row;
    row.id = number.toLower();
    row.date = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    row.number = number;
    row.referenceType = QStringLiteral("sales_invoice");
    row.module = QStringLiteral("sales");
    row.party = std::move(party);
    row.debitCents = debit;
    row.creditCents = credit;
    row.currencyCode = QStringLiteral("AFN");
    row.user = std::move(user);
    row.status = QStringLiteral("paid");
    row.method = QStringLiteral("cash");
    return row;
}

// Reads the number from column 1 and keeps the model's row order, so comparing the lists checks
// order as well as membership.
QStringList numbersOf(const ReportModel& model)
{
    QStringList numbers;
    for (const ReportRow& row : model.rows())
        numbers << row.cells.value(1).text;
    return numbers;
}

// Three entries: INV-00012 to Karim (700.00 both sides, 200.00 of it on the till), PAY-7 without a
// party or a user (100.00), and EXP-3 of 1.00.
TxData historyData()
{
    TxRow invoice = txRow(QStringLiteral("INV-00012"), 70000, 70000, QStringLiteral("Karim"));
    invoice.customerId = QStringLiteral("karim");
    // The first figure of a pair comes out in the credit column and the second in the debit
    // column: sales reads 700.00 credit and 500.00 debit. Over both accounts each side adds up to
    // the entry's own 70000; keep it so when changing a pair.
    invoice.accountSides = {{QStringLiteral("till"), {0, 20000}}, {QStringLiteral("sales"), {70000, 50000}}};
    TxRow payment = txRow(QStringLiteral("PAY-7"), 10000, 10000, QString(), QString());
    payment.method = QStringLiteral("bank");
    // With one side alone the amount is still the larger side, so the amount filters see 1.00
    // here.
    TxRow expense = txRow(QStringLiteral("EXP-3"), 100, 0);
    expense.status = QStringLiteral("posted");
    return TxData{{invoice, payment, expense}, {{QStringLiteral("1000 Till"), QStringLiteral("till")}}};
}

TEST(TransactionHistoryTab, FiltersNarrowTheLoadedRowsAndTheAmountBoundsReadTheShownCurrency)
{
    struct Case {
        const char* name;
        QHash<QString, QString> choices;
        ReportCurrencyView currency;
        QStringList numbers;
    };
    // Both bounds include their own value: 100 to 100 keeps PAY-7 at exactly 100.00. Amounts are
    // compared as shown, rounded to cents: 100.00 / 70 is 1.42857 and would miss a lower bound of
    // 1.43 unrounded. Persian digits are read as a number too, so that upper bound of 100 drops
    // the 700.00 invoice.
    const std::vector<Case> cases{
        {"nothing chosen", {}, {}, {"INV-00012", "PAY-7", "EXP-3"}},
        {"a number typed in any case", {{"transactionNo", "inv-00"}}, {}, {"INV-00012"}},
        {"a customer leaves out the entries without a party", {{"customer", "karim"}}, {}, {"INV-00012"}},
        {"an account keeps the entries touching it", {{"account", "till"}}, {}, {"INV-00012"}},
        {"a method", {{"paymentMethod", "bank"}}, {}, {"PAY-7"}},
        {"a status", {{"status", "posted"}}, {}, {"EXP-3"}},
        {"100 to 100 in the base currency", {{"amountFrom", "100"}, {"amountTo", "100"}}, {}, {"PAY-7"}},
        {"bounds typed in dollars compare with dollars shown", {{"amountFrom", "10"}}, dollars(), {"INV-00012"}},
        {"1.43 dollars shown is kept by a bound of 1.43", {{"amountFrom", "1.43"}, {"amountTo", "1.43"}}, dollars(), {"PAY-7"}},
        {"a text that is no number sets no bound", {{"amountFrom", "lots"}}, {}, {"INV-00012", "PAY-7", "EXP-3"}},
        {"Persian digits", {{"amountTo", "۱۰۰"}}, {}, {"PAY-7", "EXP-3"}},
        {"no row", {{"user", "Nobody"}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(numbersOf(transactionHistoryModel(historyData(), historyParams(c.choices, c.currency))), c.numbers);
    }
}

TEST(TransactionHistoryTab, AnAccountSwitchesTheSidesButNotTheAmountAndTheTotalsAreTheCellsShown)
{
    // Choosing an account does two things: it keeps the entries touching it, and it replaces the
    // entry's 700.00 debit with the account's own 500.00.
    const ReportModel chosen = transactionHistoryModel(historyData(), historyParams({{"account", "sales"}}));
    ASSERT_EQ(chosen.rows().size(), 1);
    const ReportRow& invoice = chosen.rows()[0];
    EXPECT_EQ(invoice.cells[5], ReportCell::ofMoney(500.0)) << "the account's debit";
    EXPECT_EQ(invoice.cells[6], ReportCell::ofMoney(700.0)) << "the account's credit";
    EXPECT_EQ(invoice.cells[7], ReportCell::ofMoney(700.0)) << "the entry's larger side";
    EXPECT_EQ(invoice.cells[4].text, QStringLiteral("Karim"));

    // Three cents in a currency of three base units each: three cells of 0.00 sum to 0.00, not 0.01.
    ReportCurrencyView thirds;
    // Each row is 0.01 / 3, about 0.0033, and shows as 0.00. Converting the base sum instead would
    // give 0.03 / 3 = 0.01, a total the column above it doesn't add up to.
    thirds.rate = 3;
    thirds.code = QStringLiteral("TRI");
    TxRow cent = txRow(QStringLiteral("C-1"), 1, 0);
    const ReportModel model = transactionHistoryModel(TxData{{cent, cent, cent}, {}}, historyParams({}, thirds));
    ASSERT_TRUE(model.totals());
    EXPECT_EQ(model.totals()->at(0).text, kv::t(QStringLiteral("total")));
    EXPECT_EQ(model.totals()->at(7).shownText(thirds), model.rows()[0].cells[7].shownText(thirds));
    const ReportModel none = transactionHistoryModel(TxData{}, historyParams());
    EXPECT_FALSE(none.totals()) << "no totals row without rows";
    EXPECT_EQ(none.tiles.value(0).value.value, 0.0);
}

TEST(TransactionHistoryTab, EmptyValuesShowADashAndAreNotOfferedAndAFullLoadSaysItIsCapped)
{
    const ReportModel model = transactionHistoryModel(historyData(), historyParams());
    EXPECT_EQ(model.rows()[1].cells[4].text, QStringLiteral("—"));
    EXPECT_EQ(model.rows()[1].cells[9].text, QStringLiteral("—"));
    // Two rows carry the user Owner and one carries none: the name is offered once and the empty
    // value not at all.
    EXPECT_EQ(model.chipOptions.value(QStringLiteral("user")), (QList<QPair<QString, QString>>{{"Owner", "Owner"}}));
    EXPECT_EQ(model.chipOptions.value(QStringLiteral("account")), historyData().accountOptions);
    EXPECT_EQ(model.rows()[0].cells[10].text, kv::t(QStringLiteral("paid")));
    EXPECT_EQ(model.rows()[0].cells[2].text, kv::t(QStringLiteral("refTypeSalesInvoice")));
    EXPECT_TRUE(model.meta.isEmpty());

    TxData full;
    // Reaching the limit exactly already counts as capped, because a full load looks the same
    // whether or not older entries were left out.
    full.rows.assign(std::size_t(kTransactionHistoryLimit), txRow(QStringLiteral("INV-1"), 100, 0));
    // Just the last row has this user, so the filter leaves one row of the full load. The notice
    // must still appear, which needs the cap to be judged on the loaded rows, before filtering.
    full.rows.back().user = QStringLiteral("Cashier");
    const ReportModel capped = transactionHistoryModel(full, historyParams({{"user", "Cashier"}}));
    EXPECT_EQ(capped.rows().size(), 1);
    // The count is spelled out, so changing kTransactionHistoryLimit means changing this text too.
    // It also pins that the number has no thousands separator.
    const QString notice = kv::t(QStringLiteral("auditRowsCapped")).replace(QStringLiteral("{count}"), QStringLiteral("5000"));
    EXPECT_EQ(capped.tiles.value(0).label, notice);
    EXPECT_EQ(capped.meta.value(0).value, notice) << "the print says so too";
}

class AuditHistoryFileTest : public BusinessFileTest {};

TEST_F(AuditHistoryFileTest, TheCustomerAndSupplierListsAreTheTenantsLiveAccounts)
{
    // Each row to be left out fails on one point: c2 is deleted, c3 belongs to another tenant, and
    // b1 is neither customer nor vendor.
    db().customStatement(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name, is_deleted) VALUES "
                                        "('c1', 't1', 'customer', 'Karim', 0), ('c2', 't1', 'customer', 'Gone', 1), "
                                        "('c3', 't2', 'customer', 'Theirs', 0), ('v1', 't1', 'vendor', 'Zia', 0), "
                                        "('c4', 't1', 'customer', 'Nasrin', 0), ('b1', 't1', 'bank', 'Bank', 0)"));
    const ReportLookups lookups = auditReportLookups(db(), historyParams());
    EXPECT_EQ(lookups.value(QStringLiteral("customers")),
              (QList<ReportFilterOption>{{QStringLiteral("Karim"), QStringLiteral("c1")}, {QStringLiteral("Nasrin"), QStringLiteral("c4")}}));
    EXPECT_EQ(lookups.value(QStringLiteral("suppliers")), (QList<ReportFilterOption>{{QStringLiteral("Zia"), QStringLiteral("v1")}}));
}

TEST(SignInActivity, LengthsCutToWholeMinutes)
{
    const QDateTime start(QDate(2026, 3, 5), QTime(8, 0));
    // Seconds are dropped, not rounded: 2 h 5 min 59 s gives "2h 5m". Once there are hours the
    // minutes stay, even at zero, and a session without an end gives the dash.
    const std::vector<std::pair<std::optional<QDateTime>, const char*>> cases{
        {std::nullopt, "—"},          {start.addSecs(59), "0m"},       {start.addSecs(45 * 60), "45m"},
        {start.addSecs(61 * 60), "1h 1m"}, {start.addSecs(3 * 3600), "3h 0m"}, {start.addSecs(2 * 3600 + 5 * 60 + 59), "2h 5m"}};
    for (const auto& [end, text] : cases)
        EXPECT_EQ(signInLengthText(start, end), QString::fromUtf8(text)) << text;
}

LoginActivity signIn(const QString& id, const QString& status, std::optional<QString> os, std::optional<QDateTime> logout = std::nullopt)
{
    LoginActivity row;
    row.id = id;
    row.tenantId = kHistoryStateTenant;
    row.userName = QStringLiteral("Owner");
    row.activity = QStringLiteral("password_login");
    row.status = status;
    row.os = std::move(os);
    row.loginAt = QDateTime(QDate(2026, 3, 5), QTime(8, 5));
    row.logoutAt = std::move(logout);
    return row;
}

TEST(SignInActivity, RowsSayTheAttemptsSessionAndDeviceAndTheDeviceFilterSplitsPhonesFromTheRest)
{
    const QDateTime later(QDate(2026, 3, 5), QTime(9, 6));
    // The operating systems all differ because they also tell the rows apart in the filter checks
    // below. The leading space before Android must not stop it counting as a phone, and the cell
    // shows it unchanged.
    const SignInLoad load{{signIn("failed", "failed", QStringLiteral("Windows 11")), signIn("locked", "locked", QStringLiteral("iPadOS 17")),
                           signIn("open", "success", QStringLiteral(" Android 14")), signIn("closed", "success", QStringLiteral("iOS 17.2"), later),
                           signIn("bare", "success", std::nullopt, later)},
                          false};
    const QString mobile = kv::t(QStringLiteral("auditDeviceMobile"));
    const QString computer = kv::t(QStringLiteral("auditDeviceComputer"));
    struct Expected {
        QString status;
        ReportCellTone tone;
        QString device;
        QString os;
        QString session;
        QString length;
    };
    // Same order as the load. A failed or locked attempt shows its start alone, without the
    // wording an open successful session gets. iPadOS counts as a computer, iOS as a phone.
    const std::vector<Expected> expected{
        {kv::t(QStringLiteral("loginStatus_failed")), ReportCellTone::Bad, computer, QStringLiteral("Windows 11"), QStringLiteral("08:05"), QStringLiteral("—")},
        {kv::t(QStringLiteral("loginStatus_locked")), ReportCellTone::Warning, computer, QStringLiteral("iPadOS 17"), QStringLiteral("08:05"), QStringLiteral("—")},
        {kv::t(QStringLiteral("loginStatus_success")), ReportCellTone::Good, mobile, QStringLiteral(" Android 14"),
         QStringLiteral("08:05 – ") + kv::t(QStringLiteral("sessionActive")), QStringLiteral("—")},
        {kv::t(QStringLiteral("loginStatus_success")), ReportCellTone::Good, mobile, QStringLiteral("iOS 17.2"), QStringLiteral("08:05 – 09:06"), QStringLiteral("1h 1m")},
        {kv::t(QStringLiteral("loginStatus_success")), ReportCellTone::Good, QStringLiteral("—"), QStringLiteral("—"), QStringLiteral("08:05 – 09:06"), QStringLiteral("1h 1m")},
    };
    const ReportModel model = signInActivityModel(load, historyParams());
    ASSERT_EQ(model.rows().size(), qsizetype(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const QList<ReportCell>& cells = model.rows()[qsizetype(i)].cells;
        EXPECT_EQ(cells[0].text, QStringLiteral("05/03/2026 08:05"));
        EXPECT_EQ(cells[2].text, kv::t(QStringLiteral("loginActivity_password_login")));
        EXPECT_EQ(cells[3].text, expected[i].status);
        EXPECT_EQ(cells[3].tone, expected[i].tone);
        EXPECT_EQ(cells[4].text, expected[i].device);
        EXPECT_EQ(cells[5].text, expected[i].os);
        EXPECT_EQ(cells[6].text, expected[i].session);
        EXPECT_EQ(cells[7].text, expected[i].length);
    }
    // Builds the model anew for the given choices and returns the operating system texts of the
    // rows kept, not their ids.
    const auto ids = [&load](const QHash<QString, QString>& choices) {
        QStringList sessions;
        for (const ReportRow& row : signInActivityModel(load, historyParams(choices)).rows())
            sessions << row.cells[5].text;
        return sessions;
    };
    EXPECT_EQ(ids({{"device", "mobile"}}), (QStringList{" Android 14", "iOS 17.2"}));
    // The entry without an operating system shows a dash as its device, yet falls on the computer
    // side of the filter, which keeps whatever isn't a phone.
    EXPECT_EQ(ids({{"device", "computer"}}), (QStringList{"Windows 11", "iPadOS 17", "—"}));
    EXPECT_EQ(ids({{"status", "locked"}}), (QStringList{"iPadOS 17"}));
    EXPECT_TRUE(ids({{"user", "Nobody"}}).isEmpty());
    EXPECT_EQ(model.chipOptions.value(QStringLiteral("status")).size(), 3);
}

class SignInLoadTest : public BusinessFileTest {};

TEST_F(SignInLoadTest, TheTenantsNewestOfTheRangeToTheEndOfTheToDay)
{
    const qint64 day = QDateTime(QDate(2026, 3, 1), QTime(0, 0)).toSecsSinceEpoch();
    // 5,002 sign-ins a minute apart from 1 March, one of another tenant, and one at 23:59:59 of the 31st.
    db().customStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 5001) "
                                        "INSERT INTO login_activities (id, tenant_id, activity, status, login_at) "
                                        "SELECT 's' || i, 't1', 'pin_login', 'success', ? + 60 * i FROM n"),
                         {day});
    const qint64 last = QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)).toSecsSinceEpoch();
    // 'end' sits on the last second of the range and 'april' one second later, at midnight of 1
    // April. 'theirs' shares the time of 'end' and must drop out by its tenant.
    db().customStatement(QStringLiteral("INSERT INTO login_activities (id, tenant_id, activity, status, login_at) VALUES "
                                        "('end', 't1', 'pin_login', 'failed', ?), ('theirs', 't2', 'pin_login', 'failed', ?), "
                                        "('april', 't1', 'pin_login', 'failed', ?)"),
                         {last, last, last + 1});
    // The end is given as the midnight that opens the 31st but has to cover that whole day, or
    // 'end' would be lost.
    const SignInLoad all = loadSignIns(db(), kHistoryStateTenant, std::nullopt, QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    // In range are the 5,002 generated rows and 'end', 5,003 in all. The newest 5,000 are 'end'
    // and s5001 down to s3, so s0, s1 and s2 drop out.
    ASSERT_EQ(all.rows.size(), std::size_t(kAuditLoadLimit));
    EXPECT_TRUE(all.capped);
    EXPECT_EQ(all.rows.front().id, QStringLiteral("end"));
    EXPECT_EQ(all.rows.back().id, QStringLiteral("s3")) << "the oldest beyond the limit left out";
    // From May on with no end, even the April row is too old, and an empty load isn't marked as
    // capped.
    const SignInLoad none = loadSignIns(db(), kHistoryStateTenant, QDateTime(QDate(2026, 5, 1), QTime(0, 0)), std::nullopt);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_FALSE(none.capped);
}

} // namespace audit_history_state_test
