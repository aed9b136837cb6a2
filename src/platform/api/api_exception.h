#pragma once

#include <QString>

#include <exception>
#include <optional>

// A failed answer of the cloud service: any status outside 200 to 299.
class ApiException : public std::exception {
public:
    ApiException(int statusCode, QString message, std::optional<QString> code = std::nullopt);

    int statusCode() const { return m_statusCode; }
    const QString& message() const { return m_message; }
    const std::optional<QString>& code() const { return m_code; }

    // "ApiException(401 DEVICE_DISABLED): message"; without a code "ApiException(401): message".
    QString toString() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    int m_statusCode;
    QString m_message;
    std::optional<QString> m_code;
    QByteArray m_what;
};
