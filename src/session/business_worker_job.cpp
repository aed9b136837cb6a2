/*
 * Runs database work and reports its outcome through done as an exception pointer, null on
 * success. Work goes to the business's own worker when there is one, or to a caller's replacement
 * for it; otherwise it is queued on the receiver's event loop, where exceptions are caught and
 * handed to done.
 */
#include "session/business_worker_job.h"

#include "database/business_database.h"
#include "platform/business_files/active_account.h"
#include "session/app_state.h"

#include <QMetaObject>

#include <stdexcept>
#include <variant>

namespace {

// The work on a later turn of receiver's loop, on the database the source gives then.
void runLaterOn(QObject* receiver, std::function<std::shared_ptr<AppDatabase>()> source, std::function<void(AppDatabase&)> work,
                std::function<void(std::exception_ptr)> done)
{
    // A queued call returns to the caller first, even on the same thread. Qt discards it if
    // receiver is destroyed beforehand, and then neither work nor done runs.
    QMetaObject::invokeMethod(
        receiver,
        [source = std::move(source), work = std::move(work), done = std::move(done)] {
            std::exception_ptr error;
            try {
                const std::shared_ptr<AppDatabase> db = source();
                if (!db)
                    throw std::runtime_error("No active database. Please select an account.");
                work(*db);
            } catch (...) {
                error = std::current_exception();
            }
            // Called outside the try block, so an exception thrown by done itself is not reported
            // back to done.
            done(error);
        },
        Qt::QueuedConnection);
}

} // namespace

void runOnBusinessWorker(QObject* receiver, std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done)
{
    const std::shared_ptr<BusinessDatabase> business = ActiveAccount::business();
    if (!business) {
        // The provider is read on the later turn, not now, and an exception from it reaches done
        // like a failure of the work.
        runLaterOn(receiver, [] { return dbProvider().get(); }, std::move(work), std::move(done));
        return;
    }
    business->run(
        receiver, [work = std::move(work)](AppDatabase& db) { work(db); },
        [done = std::move(done)](JobResult<std::monostate> result) { done(result.error()); });
}

void runOnWorkerOrLater(const WorkerRun& runOnWorker, QObject* receiver, std::shared_ptr<AppDatabase> db,
                        std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done)
{
    if (runOnWorker) {
        runOnWorker(receiver, std::move(work), std::move(done));
        return;
    }
    // The captured pointer keeps this database alive until the queued turn, whichever business is
    // open by then.
    runLaterOn(receiver, [db = std::move(db)] { return db; }, std::move(work), std::move(done));
}
