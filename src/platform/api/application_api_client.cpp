#include "platform/api/application_api_client.h"

#include "platform/api/api_client.h"
#include "platform/api/cloud_service_address.h"
#include "platform/business_files/credential_store.h"

namespace {

std::unique_ptr<ApiClient>& holder()
{
    static std::unique_ptr<ApiClient> client;
    return client;
}

} // namespace

ApiClient& applicationApiClient()
{
    std::unique_ptr<ApiClient>& client = holder();
    if (!client)
        client = std::make_unique<ApiClient>(cloudServiceAddress(), credentialStore(), &ApiClient::activeBusinessDevice);
    return *client;
}

void setApplicationApiClient(std::unique_ptr<ApiClient> client)
{
    holder() = std::move(client);
}
