// The business list file as anyone could have left it: reading never crashes or overflows, and
// every entry that reads comes back the same through the writer.
#include "platform/business_files/business_list_file.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kestrovan_accounts.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const AccountListRead read = readAccountList(path);
    for (const AccountMeta& meta : read.accounts) {
        if (meta.remotePort && (*meta.remotePort < 1 || *meta.remotePort > 65535))
            std::abort();
        const QByteArray written = accountMetaToJson(meta).toJson().toUtf8();
        const AccountMeta back = accountMetaFromJson(QJsonDocument::fromJson(written).object());
        if (back.id != meta.id || back.name != meta.name || back.dbPath != meta.dbPath || back.remoteHost != meta.remoteHost
            || back.remotePort != meta.remotePort || back.cloudTenantId != meta.cloudTenantId
            || back.cloudEmail != meta.cloudEmail || back.pinned != meta.pinned)
            std::abort();
    }
    return 0;
}
