#pragma once

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

namespace kv {

// Answers the text of a key in the current language, or an empty string when it has none.
using TranslateHook = std::function<QString(const QString& key)>;

// Installed once the translations of the open business are loaded; cleared on close.
void setTranslateHook(TranslateHook hook);

// The code of the interface language ("en" until told), for the few texts that are stored in
// two languages and picked by it (a currency's English and Dari names).
void setInterfaceLanguage(const QString& code);
QString interfaceLanguage();
// Whether that language is Dari or Pashto, which read the stored Dari names.
bool interfaceReadsDariNames();

using Placeholders = std::initializer_list<std::pair<QString, QString>>;

// The text of key, with every "{name}" replaced by plain text replacement. When the hook is
// absent or has no text of its own for the key (nothing, empty or the key itself), the
// built-in English text is used; a key nobody knows shows as itself.
QString t(const QString& key, Placeholders placeholders = {});

// Plain "{name}" replacement, for texts that do not come from the catalogue.
QString fillPlaceholders(QString text, Placeholders placeholders);

// As t, with the caller's own English text in place of the built-in one.
QString t(const QString& key, const QString& englishFallback, Placeholders placeholders = {});

} // namespace kv
