#pragma once

#include <QString>

#include <optional>

// A newer release the cloud service offers.
struct AppUpdateInfo {
    QString version;
    QString title;
    std::optional<QString> notes;
    QString downloadUrl;
    qint64 fileSize = 0;
    QString sha256; // lower-case hexadecimal
    QString installedVersion;
};
