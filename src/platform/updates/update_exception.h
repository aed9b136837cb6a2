#pragma once

#include <QString>

#include <stdexcept>

// An update failure whose message is shown to the user as it is.
class UpdateException : public std::runtime_error {
public:
    explicit UpdateException(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
