#include "platform/api/api_exception.h"

ApiException::ApiException(int statusCode, QString message, std::optional<QString> code)
    : m_statusCode(statusCode)
    , m_message(std::move(message))
    , m_code(std::move(code))
{
    m_what = toString().toUtf8();
}

QString ApiException::toString() const
{
    QString head = QString::number(m_statusCode);
    if (m_code)
        head += QLatin1Char(' ') + *m_code;
    return QStringLiteral("ApiException(%1): %2").arg(head, m_message);
}
