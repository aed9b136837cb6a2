#pragma once

#include <QString>

#include <stdexcept>
#include <utility>
#include <vector>

// A refusal a user can meet (what they typed or chose does not fit the books), under its
// catalogue key: what() carries the English text for logs and tests, message() the text in the
// user's language. A placeholder's value is the user's own name or number as given, or, when
// keyed, another catalogue key whose text stands in its place (a field's name, say).
class DomainInputError : public std::invalid_argument {
public:
    struct Placeholder {
        QString name;
        QString value;
        bool keyed = false;
    };
    // A value shown as it is.
    static Placeholder text(QString name, QString value) { return {std::move(name), std::move(value), false}; }
    static Placeholder number(QString name, double value);
    // The text of another catalogue key.
    static Placeholder keyed(QString name, QString key) { return {std::move(name), std::move(key), true}; }

    explicit DomainInputError(QString key, std::vector<Placeholder> placeholders = {});

    const QString& key() const { return m_key; }
    const std::vector<Placeholder>& placeholders() const { return m_placeholders; }
    // The text in the current language.
    QString message() const;
    // The built-in English text, as what() gives it.
    QString englishText() const;

private:
    QString m_key;
    std::vector<Placeholder> m_placeholders;
};
