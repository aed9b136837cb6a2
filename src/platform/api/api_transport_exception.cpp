#include "platform/api/api_transport_exception.h"

ApiTransportException::ApiTransportException(Kind kind, const QString& detail)
    : std::runtime_error(detail.toStdString())
    , m_kind(kind)
{
}
