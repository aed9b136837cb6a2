#include "platform/business_files/safe_file_name.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>

QString sanitizedFileName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const bool reserved = c.unicode() < 32 || QStringLiteral("<>:\"/\\|?*").contains(c);
        out.append(reserved ? QChar(u'_') : c);
    }
    out.replace(QStringLiteral(".."), QStringLiteral("_"));
    while (!out.isEmpty() && (out.front() == u'.' || out.front().isSpace()))
        out.remove(0, 1);
    while (!out.isEmpty() && (out.back() == u'.' || out.back().isSpace()))
        out.chop(1);
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (device.match(out).hasMatch())
        out.prepend(u'_');
    return out;
}

QString pathInsideFolder(const QString& folder, const QString& fileName)
{
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString joined = QDir::cleanPath(base + u'/' + fileName);
    if (fileName.isEmpty() || QFileInfo(joined).absolutePath() != base)
        throw std::invalid_argument(("The name \"" + fileName + "\" leaves its folder.").toStdString());
    return joined;
}
