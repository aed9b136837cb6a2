/*
 * Chooses the cloud service's address and keeps it in one variable for the whole process.
 * configureCloudServiceAddress makes the choice from the arguments and the settings value and
 * stores it. Until that or setCloudServiceAddress has run, the readers see an empty address and
 * cloudServiceConfigured answers false.
 */
#include "platform/api/cloud_service_address.h"

#include "base/log.h"
#include "platform/api/api_client.h"

#include <QSettings>

namespace {

QUrl& configured()
{
    static QUrl address;
    return address;
}

QUrl usable(const QString& text, const char* source)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl address(trimmed);
    if (!ApiClient::isAllowedServerAddress(address)) {
        // Keys and passwords never go out over plain HTTP to another computer.
        logWarning("Cloud", QStringLiteral("the cloud service address from %1 is not used: it must be https, or http on "
                                           "this computer")
                                .arg(QLatin1String(source)));
        return {};
    }
    return address;
}

} // namespace

QUrl cloudServiceAddress()
{
    return configured();
}

bool cloudServiceConfigured()
{
    return !configured().isEmpty();
}

void setCloudServiceAddress(const QUrl& address)
{
    configured() = address;
}

QUrl cloudServiceAddressFrom(const QStringList& arguments, const QString& setting)
{
    const QString option = QLatin1String(kCloudServiceOption);
    // Index 0 is the program's own name, so the search starts at 1.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // The first match decides: if its address is refused the result is empty, and the setting
        // is not tried instead.
        if (arguments[i].startsWith(option + QLatin1Char('=')))
            return usable(arguments[i].mid(option.size() + 1), "the command line");
        // As the last argument the option has no value, so it is passed over and the setting
        // counts.
        if (arguments[i] == option && i + 1 < arguments.size())
            return usable(arguments[i + 1], "the command line");
    }
    return usable(setting, "the settings file");
}

void configureCloudServiceAddress(const QStringList& arguments, QSettings& settings)
{
    setCloudServiceAddress(
        cloudServiceAddressFrom(arguments, settings.value(QLatin1String(kCloudServiceSetting)).toString()));
}
