#pragma once

#include "features/sales/estimates_screen.h"
#include "features/sales/estimates_state.h"
#include "sales_fixture.h"

// A business of the sale editor's fixture with estimates written straight into the file.
class EstimatesListTest : public SaleEditorTest {
protected:
    struct Row {
        QString no;
        QDateTime date;
        double total = 100.0;
        QString status = QStringLiteral("draft");
        std::optional<QString> currency;
        std::optional<double> rate;
        std::optional<QString> customerName;
        QString type = QStringLiteral("sale");
    };

    QString addRow(const Row& row)
    {
        // One test spells this id out as est-EST-26031001, so the prefix can't change here alone.
        // A repeated no would give a repeated key.
        const QString id = QStringLiteral("est-") + row.no;
        auto header = EstimatesCompanion::insert(id, tenant, row.no);
        header.estimateType = row.type;
        header.customerName = row.customerName;
        // The same number as the total, so a row with a discount needs an update afterwards.
        header.subtotal = row.total;
        header.total = row.total;
        header.status = row.status;
        header.estimateDate = row.date;
        header.currencyId = row.currency;
        header.exchangeRateAtEstimate = row.rate;
        db().estimates().insert(header);
        return id;
    }

    // count estimates, one a day back from the clock's day, numbered EST-2603<1000 + i>.
    void addMany(int count, const QString& status = QStringLiteral("draft"))
    {
        for (int i = 0; i < count; ++i)
            addRow({QStringLiteral("EST-2603%1").arg(1000 + i), clockTime.addDays(-i), 10.0, status});
    }

    EstimatesEnvironment listEnv()
    {
        EstimatesEnvironment e(env());
        e.currencies = [this] { return db().currencies().select(Query{.orderBy = QStringLiteral("is_base DESC, code")}); };
        e.baseSymbol = [this] { return m_baseSymbol; };
        e.confirmCancel = [this](QWidget*, const QString& title, const QString& message, const QString&, const QString&) {
            m_events << QStringLiteral("ask ") + title + QStringLiteral(" | ") + message;
            return m_answer;
        };
        e.ask = [this](QWidget*, const QString&, const QString& message, const QString&) {
            m_events << QStringLiteral("ask ") + message;
            return m_answer;
        };
        e.exportFolder = path(QStringLiteral("exports"));
        e.exported = [this](const QString& file, const QString& text) { m_events << QStringLiteral("exported ") + file + u' ' + text; };
        return e;
    }

    EstimatesPage read(const EstimatesScreenState& state)
    {
        // Filter and page both come from the state, so this reads the rows that state asks for.
        return loadEstimatesPage(db(), state.filter(tenant, clockTime), state.page());
    }

    QString m_baseSymbol = QStringLiteral("AFN");
    bool m_answer = true;
};
