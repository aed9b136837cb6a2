#pragma once

#include "features/purchases/purchases_screen.h"
#include "purchases_fixture.h"

#include <QApplication>

#include <deque>
#include <functional>
#include <memory>

// The purchase editor's business (see PurchaseEditorTest) with the list's hooks: reads that a
// test may hold back and finish in any order, a fiscal-year view the test sets, user names,
// and recorders for the delete question, the print and the date dialog.
class PurchasesListTest : public PurchaseEditorTest {
protected:
    bool holdReads = false;
    std::deque<std::function<void()>> heldReads;
    FiscalYearView years; // no years at all: every purchase passes
    QHash<QString, QString> userNames;
    bool confirmAnswer = true;
    QStringList asked;   // "title|message" of each delete question put
    QStringList printed; // "number|vendor" of each print
    std::optional<DateRangeResult> rangeAnswer;

    PurchasesEnvironment listEnv()
    {
        PurchasesEnvironment e = env();
        e.listRead = [this](std::function<void()> read) {
            if (holdReads)
                heldReads.push_back(std::move(read));
            else
                read();
        };
        e.fiscalYearView = [this](const std::optional<FiscalYear>& chosen) {
            FiscalYearView view = years;
            view.selectedYear = chosen;
            return view;
        };
        e.userNames = [this] { return userNames; };
        e.chooseDateRange = [this](QWidget*, std::optional<QDateTime>, std::optional<QDateTime>) { return rangeAnswer; };
        e.confirmDelete = [this](QWidget*, const QString& title, const QString& message, const PermissionTest& guard) {
            // The right is checked before anything is asked, as the real dialog does.
            if (!guard(QString(), 'd'))
                return false;
            asked << title + u'|' + message;
            return confirmAnswer;
        };
        e.printInvoice = [this](QWidget*, const PurchaseInvoice& invoice, const QString& vendorName) {
            printed << invoice.invoiceNumber + u'|' + vendorName;
        };
        return e;
    }

    std::unique_ptr<PurchasesScreen> screen(bool form = false, std::optional<QString> invoiceId = std::nullopt, int width = 1300)
    {
        auto s = std::make_unique<PurchasesScreen>(listEnv(), form, std::move(invoiceId));
        s->resize(width, 900);
        return s;
    }

    // Finishes the held read at index (0 = the oldest still held).
    void finishRead(std::size_t index)
    {
        auto read = std::move(heldReads[index]);
        heldReads.erase(heldReads.begin() + std::ptrdiff_t(index));
        read();
    }

    struct Row {
        const char* id;
        const char* number;
        QDateTime date;
        const char* status = "paid";
        std::optional<QString> supplier;
        double total = 100.0;
        double paid = 100.0;
        const char* transit = "received";
    };
    void addPurchase(const Row& row)
    {
        auto insert = PurchaseInvoicesCompanion::insert(QString::fromLatin1(row.id), tenant, QString::fromUtf8(row.number));
        insert.invoiceDate = row.date;
        insert.paymentStatus = QString::fromLatin1(row.status);
        insert.supplierId = row.supplier;
        insert.total = row.total;
        insert.subtotal = row.total;
        insert.amountPaid = row.paid;
        insert.transitStatus = QString::fromLatin1(row.transit);
        db().purchaseInvoices().insert(insert);
    }

    static QStringList numbers(const PurchasesScreen& s)
    {
        QStringList shown;
        for (const PurchaseInvoice& invoice : const_cast<PurchasesScreen&>(s).state().result().slice.rows)
            shown << invoice.invoiceNumber;
        return shown;
    }

    static FiscalYear year(const QString& id, const QDateTime& start, const QDateTime& end, bool closed)
    {
        FiscalYear y;
        y.id = id;
        y.name = id;
        y.startDate = start;
        y.endDate = end;
        y.isClosed = closed;
        return y;
    }
};
