/*
 * Supplies sales tests with invoice rows written straight into the database and with a
 * SalesEnvironment whose callbacks work on the fixture's own members. A test fills `view` and
 * `rangeAnswers`, hands registerEnv() to a screen, and then reads what the callbacks appended to
 * `navigated`, `printed` and `exports`. The members are read when a callback runs, so a test can
 * change them while a screen is open. The callbacks hold `this`, so a screen built on the
 * environment has to go before the fixture does.
 */
#pragma once

#include "features/sales/sales_list_queries.h"
#include "features/sales/sales_screen_state.h"
#include "sales_fixture.h"
#include "session/currency_state.h"

#include <QHash>

#include <optional>
#include <vector>

// The sale entry's business (base AFN, USD at 70, the customer Ali) with invoices written
// straight into the table, and the register's part of the environment over plain values the
// test sets.
class SalesRegisterTest : public SaleEditorTest {
protected:
    FiscalYear year2025, year2026;
    FiscalYearView view; // what the environment hands the screens
    // Answers to date-range dialogs still to come, used from the front, one per call.
    std::vector<DateRangeResult> rangeAnswers;
    QStringList navigated;
    QStringList printed;
    QList<std::pair<QString, QString>> exports;

    void SetUp() override
    {
        SaleEditorTest::SetUp();
        year2025 = fiscalYear(QStringLiteral("fy-2025"), 2025, true);
        year2026 = fiscalYear(QStringLiteral("fy-2026"), 2026, false);
    }

    static FiscalYear fiscalYear(const QString& id, int year, bool closed)
    {
        FiscalYear fy;
        fy.id = id;
        fy.name = QString::number(year);
        fy.startDate = QDateTime(QDate(year, 1, 1), QTime(0, 0));
        fy.endDate = QDateTime(QDate(year, 12, 31), QTime(0, 0));
        fy.isClosed = closed;
        return fy;
    }
    // The working year 2026 with 2025 closed.
    FiscalYearView yearsView(std::optional<FiscalYear> chosen = std::nullopt) const
    {
        return FiscalYearView{chosen, year2026, {year2025}, true};
    }

    // The defaults describe a fully paid walk-in invoice of 100 in the base currency, so a test
    // may name just id, number and date, in that order.
    struct Row {
        QString id;
        QString number;
        QDateTime date;
        QString status = QStringLiteral("paid");
        std::optional<QString> customerId;
        double total = 100.0;
        double paid = 100.0;
        std::optional<QString> currencyId;
        std::optional<double> rate;
        // Empty stands for the fixture's tenant; another value writes an invoice that belongs to a
        // different tenant.
        QString tenantId;
    };
    void addInvoice(const Row& row)
    {
        auto insert = SalesInvoicesCompanion::insert(row.id, row.tenantId.isEmpty() ? tenant : row.tenantId, row.number);
        insert.invoiceDate = row.date;
        insert.createdAt = row.date;
        insert.updatedAt = row.date;
        insert.paymentStatus = row.status;
        insert.customerId = row.customerId;
        insert.total = row.total;
        insert.subtotal = row.total;
        insert.amountPaid = row.paid;
        insert.currencyId = row.currencyId;
        insert.exchangeRateAtInvoice = row.rate;
        db().salesInvoices().insert(insert);
    }
    static QDateTime at(int y, int m, int d, int h = 10, int min = 0, int s = 0)
    {
        return QDateTime(QDate(y, m, d), QTime(h, min, s));
    }

    // Preferences go through the test database, so a second state made in the same test reads what
    // the first one stored.
    std::unique_ptr<SalesScreenState> newState(bool form = false)
    {
        return std::make_unique<SalesScreenState>(
            form, [this](const QString& key) { return db().getPref(key); },
            [this](const QString& key, const QString& value) { db().setPref(key, value); });
    }

    // The numbers of a page, in order.
    static QStringList numbers(const PageSlice<SalesInvoice>& slice)
    {
        QStringList out;
        for (const SalesInvoice& invoice : slice.rows)
            out << invoice.invoiceNumber;
        return out;
    }

    SalesEnvironment registerEnv()
    {
        SalesEnvironment e = env();
        e.navigate = [this](const QString& location) { navigated << location; };
        e.currencies = [this] { return currencyListOrder(db().currencies().select()); };
        e.baseSymbol = [] { return QStringLiteral("AFN"); };
        e.customerNames = [this] { return loadAccountNames(db(), tenant); };
        e.customerAccounts = [this] {
            return db().accounts().select(
                Query{.where = QStringLiteral("type = 'customer' AND is_deleted = 0"), .orderBy = QStringLiteral("name")});
        };
        e.returnedInvoiceIds = [] { return QSet<QString>{}; };
        // Works on a copy: the year chosen on the screen replaces selectedYear in the answer,
        // while `view` keeps what the test set.
        e.fiscalYearView = [this](const std::optional<FiscalYear>& chosen) {
            FiscalYearView v = view;
            v.selectedYear = chosen;
            return v;
        };
        // The proposed range is ignored. An empty queue gives nullopt, which is a dismissed
        // dialog; a DateRangeResult without ends is an answer too, meaning all times.
        e.chooseDateRange
            = [this](QWidget*, std::optional<QDateTime>, std::optional<QDateTime>) -> std::optional<DateRangeResult> {
            if (rangeAnswers.empty())
                return std::nullopt;
            // Copied before the erase, which would leave a reference to the front dangling.
            DateRangeResult answer = rangeAnswers.front();
            rangeAnswers.erase(rangeAnswers.begin());
            return answer;
        };
        // Recorded as "id|name", so one string shows both which invoice was printed and the
        // customer name passed along.
        e.printInvoice
            = [this](QWidget*, const QString& name, const SalesInvoice& invoice) { printed << invoice.id + u'|' + name; };
        e.exported = [this](const QString& path, const QString& text) { exports.append({path, text}); };
        return e;
    }
};
