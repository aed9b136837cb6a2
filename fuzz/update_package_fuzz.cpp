// Update packages and version texts as a server could send them: unpacking never writes
// outside the stage folder, and a version that passes the check is digits and dots only.
#include "platform/updates/package_files.h"
#include "platform/updates/version_compare.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

bool onlyDigitsAndDots(const QString& text)
{
    for (const QChar c : text)
        if (!(c == u'.' || (c >= u'0' && c <= u'9')))
            return false;
    return !text.isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (isPlainVersionText(QString::fromUtf8(input)) && !onlyDigitsAndDots(QString::fromUtf8(input)))
        std::abort();

    static QTemporaryDir root;
    const QString zipPath = root.filePath(QStringLiteral("package.zip"));
    const QString stage = root.filePath(QStringLiteral("stage/inner"));
    QDir(root.filePath(QStringLiteral("stage"))).removeRecursively();
    QDir().mkpath(stage);
    {
        QFile zip(zipPath);
        if (!zip.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        zip.write(input);
    }
    try {
        unpackZipInto(zipPath, stage);
    } catch (const std::runtime_error&) {
    }
    // Nothing may appear beside the stage, only inside it.
    const QStringList beside
        = QDir(root.filePath(QStringLiteral("stage"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (beside != QStringList{QStringLiteral("inner")})
        std::abort();
    const QStringList top = QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (top != QStringList({QStringLiteral("package.zip"), QStringLiteral("stage")}))
        std::abort();
    return 0;
}
