#pragma once

#include <QList>
#include <QString>
#include <QToolButton>

// A language offered by the switchers.
struct LanguageChoice {
    QString code;
    QString flag;
    bool rtl = false;
    QString englishName;
    QString nativeName;
};

// The active languages of the open business, or the built-in English, Pashto and Dari when
// there are none.
QList<LanguageChoice> offeredLanguages();
// The language after the current one in the offered list, wrapping round.
QString nextLanguageCode(const QString& current, const QList<LanguageChoice>& languages);
// Makes code the interface language and keeps it as the business's "app_locale".
void chooseLanguage(const QString& code);

// The top bar's language button: the current code and a menu of the offered languages.
class LangSwitcher : public QToolButton {
    Q_OBJECT
public:
    explicit LangSwitcher(QWidget* parent = nullptr);

    // The menu's item texts, in order; the current one carries a check mark.
    QStringList itemTexts() const;

private:
    void refresh();
};
