/*
 * Builds the screen under test over the base fixture's database and posts the stock and runs it
 * reads. A test adjusts rights or posts runs, opens the screen, then spins the event loop until
 * the expected total is delivered. Work on the database runs at once, but its completion is
 * queued, so nothing shows until events are processed. Rights, question count and notification
 * host are shared by the screens a test opens.
 */
#pragma once

// The automatic production screen on a real encrypted business file, offscreen: a bread formula,
// flour and sugar in stock, every right, the worker run in place and the answers queued.
#include "base/permission_catalogue.h"
#include "domain/production/auto_production_fixture.h"
#include "features/production/auto_production_screen.h"
#include "print/pdf_fonts.h"
#include "session/permission_state.h"
#include "support/wait.h"
#include "ui/widgets/notification_host.h"

#include <QApplication>
#include <QTableWidget>

class AutoProductionScreenTest : public AutoProductionTest {
protected:
    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
    int m_questions = 0;

    void SetUp() override
    {
        AutoProductionTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
        m_rights.setPermissions(allPermissions());
        relationId = formula();
        receive(flour, w1, 100, 2, 1);
        receive(sugar, w1, 100, 1, 1);
    }
    void TearDown() override
    {
        // The host goes before the base fixture takes down what it set up.
        m_host.reset();
        AutoProductionTest::TearDown();
    }
    ProductionEnvironment env()
    {
        ProductionEnvironment e(SignedIn(user, tenant));
        // The empty deleter makes this a borrowed pointer: the fixture keeps the database, and a
        // screen letting go must not delete it.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.clock = clock;
        e.runOnWorker
            = [this](QObject* receiver, std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done) {
                  // An exception from the work is carried to the callback instead of escaping into
                  // the caller. Queuing on the receiver also means Qt drops the callback if that
                  // object is destroyed first.
                  std::exception_ptr error;
                  try {
                      work(db());
                  } catch (...) {
                      error = std::current_exception();
                  }
                  QMetaObject::invokeMethod(receiver, [done, error] { done(error); }, Qt::QueuedConnection);
              };
        e.confirmDelete = [this](QWidget*, const PermissionTest& guard) {
            // Counts the question, then answers yes only if the guard is absent or grants 'd'.
            ++m_questions;
            return !guard || guard(QString(), 'd');
        };
        return e;
    }
    std::unique_ptr<AutomaticProductionScreen> open()
    {
        auto screen = std::make_unique<AutomaticProductionScreen>(env());
        screen->resize(1100, 720);
        screen->show();
        return screen;
    }
    void waitForRows(AutomaticProductionScreen& screen, int total)
    {
        EXPECT_TRUE(processEventsUntil([&] {
            return !screen.state()._loading && screen.state().delivered() && screen.state().registerPage().slice.total == total;
        })) << "runs " << total;
        // Further passes let calls queued behind the state change run before widgets are
        // inspected.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    QString postOne(const QString& number, std::optional<QString> currency = std::nullopt)
    {
        // Damage is 1 flour plus 2 bread, 3 in all; output is 10 bread plus 3 cake, 13 in all.
        AutoRunRequest request = run({raw(flour, 4, 1), raw(sugar, 2)}, out(bread, 10, 0, 2), {out(cake, 3, 30)}, number);
        request.currencyId = currency;
        return autoService().post(request).id;
    }
    static QStringList column(QTableWidget* table, int index)
    {
        QStringList texts;
        // Needs an item in each cell of the column, since item() gives null for a cell without
        // one.
        for (int row = 0; row < table->rowCount(); ++row)
            texts.append(table->item(row, index)->text());
        return texts;
    }
};
