/*
 * Carries the chosen interface language between runs and keeps Qt's translators in step with it.
 * The stored code goes into localePod(), and from then on that shared state drives everything: a
 * change is written back to the preferences and handed to follow(). That sets the language of the
 * program's own texts first, then swaps Qt's catalogue, and puts the dialog texts on top.
 */
#include "app/interface_language.h"

#include "base/localization/translate.h"
#include "base/log.h"
#include "session/app_state.h"
#include "ui/state/qt_dialog_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTranslator>

namespace {

const QString preferenceKey = QStringLiteral("app_locale");

// A language code as the languages table holds them: letters, optionally a region.
bool isLanguageCode(const QString& code)
{
    // "fa", "pt_BR" and "zh-Hans" pass; "EN", "english" and an empty text do not.
    static const QRegularExpression shape(QStringLiteral("^[a-z]{2,3}([_-][A-Za-z]{2,4})?$"));
    return shape.match(code).hasMatch();
}

} // namespace

namespace interface_language {

std::optional<QString> stored(QSettings& settings)
{
    if (settings.status() != QSettings::NoError)
        return std::nullopt;
    // A missing key reads as an empty text, which fails the shape check and so counts as nothing
    // stored.
    const QString code = settings.value(preferenceKey).toString().trimmed();
    if (!isLanguageCode(code))
        return std::nullopt;
    return code;
}

void keep(QSettings& settings, const QString& code)
{
    // A malformed code leaves the one kept earlier in place.
    if (!isLanguageCode(code))
        return;
    settings.setValue(preferenceKey, code);
    settings.sync();
}

std::optional<QString> qtLanguageFor(const QString& code)
{
    // The region is dropped before the choice: "fa_AF" becomes "fa", "pt-BR" becomes "pt".
    const QString language = code.section(QRegularExpression(QStringLiteral("[_-]")), 0, 0).toLower();
    if (language.isEmpty() || language == u"en")
        return std::nullopt;
    if (language == u"fa" || language == u"ps" || language == u"prs" || language == u"dr")
        return QStringLiteral("fa");
    return language;
}

} // namespace interface_language

InterfaceLanguageKeeper::InterfaceLanguageKeeper(QString settingsFile, QObject* parent)
    : QObject(parent)
    , m_settingsFile(std::move(settingsFile))
{
}

InterfaceLanguageKeeper::~InterfaceLanguageKeeper()
{
    if (m_dialogTexts)
        QCoreApplication::removeTranslator(m_dialogTexts.get());
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

std::unique_ptr<QSettings> InterfaceLanguageKeeper::settings() const
{
    if (m_settingsFile.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(m_settingsFile, QSettings::IniFormat);
}

void InterfaceLanguageKeeper::restore()
{
    // Set before the connection below exists, so the restored code is not written straight back;
    // the closing follow() applies it instead. Call this once, as each call adds another
    // connection.
    if (const auto code = interface_language::stored(*settings()))
        localePod().set(*code);
    connect(&localePod(), &StateNode::changed, this, [this] {
        interface_language::keep(*settings(), localePod().get());
        follow();
    });
    follow();
}

void InterfaceLanguageKeeper::follow()
{
    kv::setInterfaceLanguage(localePod().get());
    followQtCatalogue();
    // The catalogue's own words for Qt's dialogs, asked before Qt's catalogue: installed last.
    if (m_dialogTexts)
        QCoreApplication::removeTranslator(m_dialogTexts.get());
    if (localePod().get() == u"en") {
        m_dialogTexts.reset();
        return;
    }
    if (!m_dialogTexts)
        m_dialogTexts = std::make_unique<QtDialogTranslator>();
    // Installed again even when the object already existed, because followQtCatalogue() may just
    // have put a new translator above it.
    QCoreApplication::installTranslator(m_dialogTexts.get());
}

void InterfaceLanguageKeeper::followQtCatalogue()
{
    const std::optional<QString> wanted = interface_language::qtLanguageFor(localePod().get());
    // Going from "fa" to "ps" wants "fa" both times, so the loaded catalogue stays.
    if (wanted == m_catalogue)
        return;
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    // Stays empty if the load below fails, so the next language change tries again.
    m_catalogue.reset();
    if (!wanted)
        return;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qt_") + *wanted, folder)) {
        logDebug("Language", QStringLiteral("no Qt translations for ") + *wanted + QStringLiteral(" in ") + folder);
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
    m_catalogue = wanted;
}
