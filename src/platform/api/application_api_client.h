#pragma once

#include <memory>

class ApiClient;

// The application's one client of the cloud service, made on first use for the configured
// address, the credential store and the open business.
ApiClient& applicationApiClient();
// Replaces it (tests point it at a local server); null goes back to the configured one.
void setApplicationApiClient(std::unique_ptr<ApiClient> client);
