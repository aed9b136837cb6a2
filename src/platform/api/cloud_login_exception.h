#pragma once

#include <QString>

#include <stdexcept>

// A cloud sign-in that did not succeed; the message is shown to the person as it is.
class CloudLoginException : public std::runtime_error {
public:
    explicit CloudLoginException(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
