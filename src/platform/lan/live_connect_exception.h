#pragma once

#include "base/localization/translate.h"

#include <QString>

#include <stdexcept>
#include <utility>

// A business on the local network could not be opened. isAuthError is true exactly when the
// host refused the password (status 401), so the list can ask for it again. The message is the
// English detail the log keeps; the catalogue key, with at most one placeholder, is what the
// user reads in their own language.
class LiveConnectException : public std::runtime_error {
public:
    explicit LiveConnectException(const QString& message, bool isAuthError = false, QString key = {}, QString placeholder = {},
                                  QString value = {})
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_isAuthError(isAuthError)
        , m_key(std::move(key))
        , m_placeholder(std::move(placeholder))
        , m_value(std::move(value))
    {
    }

    const QString& message() const { return m_message; }
    bool isAuthError() const { return m_isAuthError; }
    const QString& key() const { return m_key; }
    // In the user's language; the English message when the failure has no key.
    QString shownText() const
    {
        if (m_key.isEmpty())
            return m_message;
        return m_placeholder.isEmpty() ? kv::t(m_key) : kv::t(m_key, {{m_placeholder, m_value}});
    }

private:
    QString m_message;
    bool m_isAuthError;
    QString m_key;
    QString m_placeholder;
    QString m_value;
};
