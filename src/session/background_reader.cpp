/*
 * Runs a read on the business's worker, in place or in a later turn of the event loop, and passes
 * its result or error on if it is still wanted. Each request takes a number and the account
 * generation when submitted; finish compares both before it delivers. The reader's own fields
 * belong to its thread, and the worker sees just the shared atomic m_newest.
 */
#include "session/background_reader.h"

#include "base/exception_text.h"
#include "base/log.h"
#include "database/business_database.h"
#include "platform/business_files/active_account.h"
#include "session/app_state.h"

#include <QMetaObject>
#include <QPointer>

BackgroundReader::BackgroundReader(QObject* parent)
    : QObject(parent)
{
}

void BackgroundReader::readFrom(std::weak_ptr<AppDatabase> db, WithoutWorker withoutWorker)
{
    // Remembered apart from the pointer, so a database that goes away later ends in an error
    // instead of a silent read of the open business. It must be read before the move empties db.
    m_ownDatabase = !db.expired();
    m_database = std::move(db);
    m_withoutWorker = withoutWorker;
}

void BackgroundReader::cancel()
{
    // Raising the number makes the running request look overtaken, so finish will ignore it;
    // loading must therefore be ended here.
    m_newest->store(++m_request);
    setLoading(false);
}

void BackgroundReader::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged(loading);
}

void BackgroundReader::submit(std::function<void(AppDatabase&)> work, std::function<void()> deliver,
                              std::function<void(const QString&)> fail)
{
    const quint64 request = ++m_request;
    m_newest->store(request);
    const int generation = ActiveAccount::generation().get();
    setLoading(true);
    const std::shared_ptr<AppDatabase> own = m_ownDatabase ? m_database.lock() : nullptr;
    // The open business's database, the default one or the one a list was given, has a worker.
    const std::shared_ptr<BusinessDatabase> business = ActiveAccount::business();
    if (business && (!m_ownDatabase || own == ActiveAccount::db())) {
        business->run(
            this,
            [work = std::move(work), newest = m_skipsOvertaken ? m_newest : nullptr, request](AppDatabase& db) mutable {
                // A skipped work leaves its value empty. That is harmless, because its number is
                // already outdated and finish drops it before deliver would read the value.
                if (!newest || newest->load() == request)
                    work(db);
            },
            [this, request, generation, deliver = std::move(deliver), fail = std::move(fail)](JobResult<std::monostate> result) {
                finish(request, generation, result.error(), deliver, fail);
            });
        return;
    }
    if (m_ownDatabase && m_withoutWorker == WithoutWorker::inPlace) {
        runHere(request, generation, own, work, deliver, fail);
        return;
    }
    // Even without a worker the answer comes later, as it does with one.
    std::weak_ptr<AppDatabase> remote = m_ownDatabase ? m_database : std::weak_ptr<AppDatabase>(ActiveAccount::db());
    // The queued call holds the database weakly, so it does not keep a closed one alive.
    QMetaObject::invokeMethod(
        this,
        [this, request, generation, remote, work = std::move(work), deliver = std::move(deliver),
         fail = std::move(fail)]() mutable {
            // Checked before the work, which would otherwise occupy this thread for a result that
            // finish drops anyway.
            if (request != m_request || ActiveAccount::generation().get() != generation) {
                finish(request, generation, nullptr, deliver, fail);
                return;
            }
            runHere(request, generation, remote.lock(), work, deliver, fail);
        },
        Qt::QueuedConnection);
}

void BackgroundReader::runHere(quint64 request, int generation, const std::shared_ptr<AppDatabase>& db,
                               const std::function<void(AppDatabase&)>& work, const std::function<void()>& deliver,
                               const std::function<void(const QString&)>& fail)
{
    std::exception_ptr error;
    try {
        if (!db)
            throw NoActiveDatabaseError();
        work(*db);
    } catch (...) {
        error = std::current_exception();
    }
    // Called outside the try block, so an exception thrown by deliver is not mistaken for a failed
    // read.
    finish(request, generation, error, deliver, fail);
}

void BackgroundReader::finish(quint64 request, int generation, std::exception_ptr error, const std::function<void()>& deliver,
                              const std::function<void(const QString&)>& fail)
{
    // Overtaken by a newer request of the screen, which brings its own answer.
    if (request != m_request)
        return;
    // Comes after the number check, since a newer request is still loading, and before the
    // generation check, so a switch of business does not leave the reader loading.
    setLoading(false);
    if (ActiveAccount::generation().get() != generation) {
        logDebug("Reports", QStringLiteral("dropped a read of a business that is no longer open"));
        return;
    }
    if (error) {
        if (fail)
            fail(exceptionText(error));
        return;
    }
    if (deliver)
        deliver();
}
