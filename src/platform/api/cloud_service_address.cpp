#include "platform/api/cloud_service_address.h"

#ifndef KESTROVAN_CLOUD_ADDRESS
#define KESTROVAN_CLOUD_ADDRESS "https://cloud.kestrovan.app"
#endif

QUrl cloudServiceAddress()
{
    return QUrl(QStringLiteral(KESTROVAN_CLOUD_ADDRESS));
}
