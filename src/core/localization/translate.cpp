/*
 * Text comes from a replaceable hook, with the key itself standing in when there is no hook or its
 * answer is empty; {name} marks are filled last.
 */
#include "core/localization/translate.h"

#include <QMutex>

namespace kv {
namespace {

QMutex hookMutex;
TranslateHook& hookSlot()
{
    static TranslateHook hook;
    return hook;
}

} // namespace

void setTranslateHook(TranslateHook hook)
{
    QMutexLocker lock(&hookMutex);
    hookSlot() = std::move(hook);
}

QString fillPlaceholders(QString text, Placeholders placeholders)
{
    for (const auto& [name, value] : placeholders)
        text.replace(u'{' + name + u'}', value);
    return text;
}

QString t(const QString& key, Placeholders placeholders)
{
    // Copied under the lock but called after it, so a hook that itself calls t() does not
    // deadlock.
    TranslateHook hook;
    {
        QMutexLocker lock(&hookMutex);
        hook = hookSlot();
    }
    QString text = hook ? hook(key) : QString();
    if (text.isEmpty())
        text = key;
    return fillPlaceholders(std::move(text), placeholders);
}

} // namespace kv
