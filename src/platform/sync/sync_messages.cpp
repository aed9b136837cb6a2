/*
 * Lets the interface cut off a worker's database client and requests under one mutex, whichever
 * side comes first: abandon() acts at once on an attached worker, and attach() acts at once when
 * abandon() came before it. The worker must call detach() before its clients go. Also builds the
 * sync base URL, which is empty without a cloud service.
 */
#include "platform/sync/sync_messages.h"

#include "database/business_database.h"
#include "platform/api/api_client.h"
#include "platform/api/cloud_service_address.h"

QString cloudSyncBaseUrl()
{
    return cloudServiceConfigured() ? ApiClient::baseUrlFor(cloudServiceAddress()) : QString();
}

void SyncWorkerRelease::attach(std::weak_ptr<BusinessDatabase> business, quint64 client, QObject* context,
                               std::function<void()> abort)
{
    std::lock_guard lock(m_mutex);
    m_business = std::move(business);
    m_client = client;
    m_context = context;
    m_abort = std::move(abort);
    if (m_abandoned)
        letGoLocked();
}

void SyncWorkerRelease::detach()
{
    // Once this returns, abandon() only sets its flag, with nothing left to close or abort.
    std::lock_guard lock(m_mutex);
    m_business.reset();
    m_client.reset();
    m_context = nullptr;
    m_abort = nullptr;
}

void SyncWorkerRelease::abandon()
{
    std::lock_guard lock(m_mutex);
    if (m_abandoned)
        return;
    m_abandoned = true;
    letGoLocked();
}

bool SyncWorkerRelease::abandoned() const
{
    std::lock_guard lock(m_mutex);
    return m_abandoned;
}

void SyncWorkerRelease::letGoLocked()
{
    if (const auto business = m_business.lock(); business && m_client)
        business->closeClient(*m_client);
    // Posted while the worker still holds its context: it cannot go away under the post.
    if (m_context && m_abort)
        QMetaObject::invokeMethod(m_context.data(), m_abort, Qt::QueuedConnection);
}
