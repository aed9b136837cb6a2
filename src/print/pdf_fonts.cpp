/*
 * Registers the print font files with Qt and hands out their family names as a pdf::Theme. theme()
 * keeps one PdfFonts for the whole run and load() fills whichever of its slots are still empty, so
 * later calls reuse the registered faces. The chosen folder and that object are plain static
 * state, so calls must not overlap between threads.
 */
#include "print/pdf_fonts.h"

#include "base/localization/translate.h"
#include "base/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

#include <stdexcept>

namespace {

QString& assetFolderSetting()
{
    static QString folder;
    return folder;
}

// The family a font file registers, or empty when it cannot be read.
QString registerFont(const QString& path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return {};
    // A file that registers no family also ends as empty, which callers treat as not loaded.
    return QFontDatabase::applicationFontFamilies(id).value(0);
}

void loadRequired(QString& slot, const QString& path)
{
    if (!slot.isEmpty())
        return;
    slot = registerFont(path);
    if (slot.isEmpty()) {
        throw std::runtime_error(kv::t(QStringLiteral("printFontNotLoaded"),
                                       QStringLiteral("Could not load the print font {file}"),
                                       {{QStringLiteral("file"), QDir::toNativeSeparators(path)}})
                                     .toStdString());
    }
}

} // namespace

PdfFonts::PdfFonts(QString assetFolder)
    : m_folder(std::move(assetFolder))
{
}

pdf::Theme PdfFonts::load()
{
    const QDir folder(m_folder);
    loadRequired(m_regular, folder.filePath(QLatin1String(kRegularPath)));
    loadRequired(m_bold, folder.filePath(QLatin1String(kBoldPath)));
    // The fallback is optional: a failure is logged and the theme goes out without it.
    if (m_fallback.isEmpty()) {
        m_fallback = registerFont(folder.filePath(QLatin1String(kFallbackPath)));
        if (m_fallback.isEmpty())
            logWarning("Print", QStringLiteral("printing without the fallback font %1").arg(kFallbackPath));
    }
    pdf::Theme theme;
    theme.baseFamily = m_regular;
    theme.boldFamily = m_bold;
    if (!m_fallback.isEmpty())
        theme.fallbackFamilies << m_fallback;
    return theme;
}

pdf::Theme PdfFonts::theme()
{
    static PdfFonts fonts(QString{});
    const QString folder = assetFolder();
    // Another folder means a fresh object with empty slots, so the faces are read again from
    // there. The first call passes here too, since the object starts without a folder.
    if (fonts.m_folder != folder)
        fonts = PdfFonts(folder);
    return fonts.load();
}

QString PdfFonts::assetFolder()
{
    return assetFolderSetting().isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets"))
                                          : assetFolderSetting();
}

void PdfFonts::setAssetFolder(const QString& folder)
{
    assetFolderSetting() = folder;
}

bool isRtlPrintLanguage(const QString& code)
{
    static const QStringList codes = {QStringLiteral("ps"), QStringLiteral("fa"), QStringLiteral("prs"), QStringLiteral("dr"),
                                      QStringLiteral("ar"), QStringLiteral("ur"), QStringLiteral("he")};
    return codes.contains(code);
}
