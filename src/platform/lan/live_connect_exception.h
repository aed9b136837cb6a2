#pragma once

#include <QString>

#include <stdexcept>

// A business on the local network could not be opened. isAuthError is true exactly when the
// host refused the password (status 401), so the list can ask for it again.
class LiveConnectException : public std::runtime_error {
public:
    explicit LiveConnectException(const QString& message, bool isAuthError = false)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_isAuthError(isAuthError)
    {
    }

    const QString& message() const { return m_message; }
    bool isAuthError() const { return m_isAuthError; }

private:
    QString m_message;
    bool m_isAuthError;
};
