#pragma once

#include <QUrl>

// The cloud service's scheme and host, shared by the API client, the sync worker and the
// update check. It is a setting of the build (KESTROVAN_CLOUD_ADDRESS) and fixed for the run.
QUrl cloudServiceAddress();
