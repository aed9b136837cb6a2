#include "session/business_worker_job.h"

#include "database/business_database.h"
#include "platform/business_files/active_account.h"
#include "session/app_state.h"

#include <QMetaObject>

#include <stdexcept>
#include <variant>

void runOnBusinessWorker(QObject* receiver, std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done)
{
    const std::shared_ptr<BusinessDatabase> business = ActiveAccount::business();
    if (!business) {
        QMetaObject::invokeMethod(
            receiver,
            [work = std::move(work), done = std::move(done)] {
                std::exception_ptr error;
                try {
                    const std::shared_ptr<AppDatabase> db = dbProvider().get();
                    if (!db)
                        throw std::runtime_error("No active database. Please select an account.");
                    work(*db);
                } catch (...) {
                    error = std::current_exception();
                }
                done(error);
            },
            Qt::QueuedConnection);
        return;
    }
    business->run(
        receiver, [work = std::move(work)](AppDatabase& db) { work(db); },
        [done = std::move(done)](JobResult<std::monostate> result) { done(result.error()); });
}
