#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class QSettings;

// The cloud service's scheme and host, shared by the API client, the sync worker and the
// update check. It is configuration, read once at start and fixed for the run: the option
// "--cloud-service=<address>" wins over "cloud/serviceAddress" in the settings file. Empty
// when neither gives a usable address: then no business is linked and nothing is sent.
QUrl cloudServiceAddress();
bool cloudServiceConfigured();
void setCloudServiceAddress(const QUrl& address);

inline constexpr char kCloudServiceOption[] = "--cloud-service";
inline constexpr char kCloudServiceSetting[] = "cloud/serviceAddress";

// The address the command line or the settings give; empty when none is usable (not https,
// except on this computer).
QUrl cloudServiceAddressFrom(const QStringList& arguments, const QString& setting);
// Reads both and sets the address for the run.
void configureCloudServiceAddress(const QStringList& arguments, QSettings& settings);
