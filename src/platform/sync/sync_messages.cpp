#include "platform/sync/sync_messages.h"

#include "platform/api/api_client.h"
#include "platform/api/cloud_service_address.h"

QString cloudSyncBaseUrl()
{
    return ApiClient::baseUrlFor(cloudServiceAddress());
}
