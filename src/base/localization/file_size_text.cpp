/*
 * Picks the largest unit the byte count reaches in steps of 1024, formats the number, and lets
 * kv::t supply the translated pattern around it.
 */
#include "base/localization/file_size_text.h"

#include "base/localization/translate.h"

#include <cmath>

QString fileSizeText(qint64 bytes)
{
    const auto fixed = [](double value, int decimals) {
        const double scale = std::pow(10.0, decimals);
        // Rounding happens before formatting: 1536 bytes is 1.5 KB, floor(1.5 + 0.5) gives 2,
        // shown as "2 KB". Format 'f' keeps trailing zeros, as in "1.50 GB".
        return QString::number(std::floor(value * scale + 0.5) / scale, 'f', decimals);
    };
    const auto sized = [](const char* key, const char* english, const QString& size) {
        return kv::t(QString::fromLatin1(key), QString::fromLatin1(english), {{QStringLiteral("size"), size}});
    };
    if (bytes < 1024)
        return sized("fileSizeBytes", "{size} B", QString::number(bytes));
    if (bytes < 1048576)
        return sized("fileSizeKilobytes", "{size} KB", fixed(double(bytes) / 1024.0, 0));
    if (bytes < 1073741824)
        return sized("fileSizeMegabytes", "{size} MB", fixed(double(bytes) / 1048576.0, 1));
    return sized("fileSizeGigabytes", "{size} GB", fixed(double(bytes) / 1073741824.0, 2));
}
