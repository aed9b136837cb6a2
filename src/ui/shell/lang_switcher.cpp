/*
 * Offers the interface languages and applies the one picked. offeredLanguages supplies the menu,
 * and a click hands the item's code to chooseLanguage, which sets the locale pod and then stores
 * the preference. The button never redraws itself on a click: the pod's change signal runs
 * refresh, so a language set from elsewhere shows up the same way.
 */
#include "ui/shell/lang_switcher.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "session/active_languages.h"
#include "session/app_state.h"

#include <QMenu>

QList<LanguageChoice> offeredLanguages()
{
    QList<LanguageChoice> choices;
    for (const Language& language : activeLanguagesProvider().get())
        choices.append({language.code, language.flag.value_or(QString()), language.isRtl, language.nameEn, language.nameNative});
    if (choices.isEmpty()) {
        choices = {
            {QStringLiteral("en"), QStringLiteral("🇬🇧"), false, QStringLiteral("English"), QStringLiteral("English")},
            {QStringLiteral("ps"), QStringLiteral("🇦🇫"), true, QStringLiteral("Pashto"), QStringLiteral("پښتو")},
            {QStringLiteral("fa"), QStringLiteral("🇦🇫"), true, QStringLiteral("Dari"), QStringLiteral("دری")},
        };
    }
    return choices;
}

QString nextLanguageCode(const QString& current, const QList<LanguageChoice>& languages)
{
    if (languages.isEmpty())
        return current;
    for (qsizetype i = 0; i < languages.size(); ++i) {
        // With en, ps, fa offered, "fa" sits at index 2 and (2 + 1) % 3 = 0 gives "en". A single
        // language returns itself.
        if (languages[i].code == current)
            return languages[(i + 1) % languages.size()].code;
    }
    // A current code that is not offered starts over at the first; the empty list has already
    // returned.
    return languages.first().code;
}

void chooseLanguage(const QString& code)
{
    // Set before the write, so a database failure cannot hold back the change on screen.
    localePod().set(code);
    try {
        dbProvider().get()->setPref(QStringLiteral("app_locale"), code);
    } catch (const std::exception&) {
        // The choice stays in force for the run even when it cannot be kept.
    }
}

LangSwitcher::LangSwitcher(QWidget* parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("langSwitcher"));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setToolTip(kv::t(QStringLiteral("language"), QStringLiteral("Language")));
    setMenu(new QMenu(this));
    refresh();
    connect(&localePod(), &StateNode::changed, this, &LangSwitcher::refresh);
}

void LangSwitcher::refresh()
{
    const QString current = localePod().get();
    setText(QStringLiteral("◍ ") + current.toUpper() + QStringLiteral(" ▾"));
    QMenu* items = menu();
    items->clear();
    for (const LanguageChoice& language : offeredLanguages()) {
        const QString mark = language.code == current ? QStringLiteral("✓ ") : QStringLiteral("◍ ");
        QAction* action = items->addAction(mark + language.nativeName + QStringLiteral(" (") + language.code + u')');
        // A copy for the lambda, since the reference ends with the loop while the click comes
        // later.
        const QString code = language.code;
        connect(action, &QAction::triggered, this, [code] { chooseLanguage(code); });
    }
}

QStringList LangSwitcher::itemTexts() const
{
    QStringList texts;
    for (const QAction* action : menu()->actions())
        texts << action->text();
    return texts;
}
