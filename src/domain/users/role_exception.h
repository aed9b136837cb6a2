#pragma once

#include <QString>

#include <stdexcept>

// A refused role change. code is the translation key the caller shows; english() is its
// text until the translation lookup has it.
class RoleException : public std::runtime_error {
public:
    explicit RoleException(QString code);

    const QString& code() const { return m_code; }
    // "{count}" in "roleInUse" is left for the caller to fill.
    static QString english(const QString& code);

private:
    QString m_code;
};
