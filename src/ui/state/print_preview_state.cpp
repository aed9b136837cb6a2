/*
 * Holds the choices of a print preview, namely language, thermal scale and margins, and derives
 * page formats and button labels from them. load() reads the active languages and stored settings
 * from the database and hands them to the constructor. After that, setScalePercent() changes the
 * scale, which initialFormat(), renderFormat() and key() then reflect. An absent manual scale
 * means automatic, shown as 0 percent.
 */
#include "ui/state/print_preview_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"

#include <QRegularExpression>

#include <cmath>

PrintPreviewState::PrintPreviewState(NamedPageFormats pageFormats, QList<PreviewLanguage> activeLanguages,
                                     const QString& interfaceLanguage, std::optional<double> manualScale, PrintMargins margins)
    : m_pageFormats(std::move(pageFormats))
    , m_languages(std::move(activeLanguages))
    , m_language(chooseLanguage(interfaceLanguage, m_languages))
    , m_manualScale(manualScale)
    , m_margins(margins)
{
}

PrintPreviewState PrintPreviewState::load(AppDatabase& db, NamedPageFormats pageFormats, const QString& interfaceLanguage)
{
    QList<PreviewLanguage> languages;
    const SqlResult rows
        = db.customSelect(QStringLiteral("SELECT code, name_en, name_native FROM languages WHERE is_active = 1"));
    // The column indexes follow the order of the SELECT.
    for (const auto& row : rows.rows)
        languages.append({row[0].toText(), row[1].toText(), row[2].toText()});
    const std::optional<QString> scale = readPosSetting(db, QStringLiteral("receipt_scale_percent"));
    return PrintPreviewState(std::move(pageFormats), std::move(languages), interfaceLanguage,
                             scale ? thermalManualScale(*scale) : std::nullopt, loadPrintMargins(db));
}

QString PrintPreviewState::chooseLanguage(const QString& interfaceLanguage, const QList<PreviewLanguage>& activeLanguages)
{
    // With no active languages the interface's own is used; otherwise one that is not active gives
    // way to the first in the list.
    if (activeLanguages.isEmpty())
        return interfaceLanguage;
    for (const PreviewLanguage& language : activeLanguages) {
        if (language.code == interfaceLanguage)
            return interfaceLanguage;
    }
    return activeLanguages.front().code;
}

QString PrintPreviewState::sharedFileName(const QString& fileName)
{
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_.-]"));
    // Works on a copy, as replace() edits in place: "Invoice 12/3.pdf" becomes "Invoice_12_3.pdf".
    return QString(fileName).replace(other, QStringLiteral("_"));
}

bool PrintPreviewState::headerIsNarrow(int width, bool hasExtras)
{
    // A width of 700 is narrow only with extras; exactly 560 without them is not.
    return width < (hasExtras ? 900 : 560);
}

QList<int> PrintPreviewState::scaleSteps()
{
    return {0, 70, 75, 80, 85, 90, 95, 100, 105, 110};
}

bool PrintPreviewState::hasRollFormat() const
{
    for (const auto& [name, format] : m_pageFormats) {
        if (isRollFormat(format))
            return true;
    }
    return false;
}

PageFormat PrintPreviewState::initialFormat() const
{
    // setScalePercent() raises this flag, even when it picks automatic, and the thermal format
    // then wins over any A4 on offer.
    if (m_scaleChanged)
        return thermalPageFormat(thermalScale(), 297);
    // The caller's own A4, with its margins, when it offers one.
    for (const auto& [name, format] : m_pageFormats) {
        if (name == u"A4")
            return format;
    }
    return a4PageFormat();
}

PageFormat PrintPreviewState::renderFormat(const PageFormat& shown) const
{
    // The scale is applied first, so the margins are set on the already scaled format.
    return m_margins.applyTo(thermalFormatFor(shown, m_manualScale));
}

PrintPreviewState::Key PrintPreviewState::key(const QVariant& previewState) const
{
    // Carries the caller's own state beside the language, scale and margins, so that a change of
    // language or margin gives a different key.
    return {m_language, thermalScale(), m_margins.left, m_margins.right, previewState};
}

int PrintPreviewState::scaleValue() const
{
    // Rounds because a binary fraction can fall just short of the whole percent: 0.57 * 100 comes
    // out slightly under 57, and a plain cast would cut it to 56.
    return m_manualScale ? static_cast<int>(std::lround(*m_manualScale * 100)) : 0;
}

QString PrintPreviewState::scaleLabel(int percent) const
{
    const QString scale = kv::t(QStringLiteral("printScale"), QStringLiteral("Scale"));
    if (percent == 0)
        return scale + QStringLiteral("  ") + kv::t(QStringLiteral("printScaleAuto"), QStringLiteral("Auto (fit printer)"));
    return scale + QStringLiteral("  %1%").arg(percent);
}

QString PrintPreviewState::marginButtonLabel() const
{
    const QString label = kv::t(QStringLiteral("printMargins"), QStringLiteral("Print Margins"));
    if (m_margins.isEmpty())
        return label;
    // Shown in whole millimetres, with an unset side as 0: left 4.6 and no right margin read
    // "5/0mm".
    const auto whole = [](std::optional<double> mm) { return QString::number(std::lround(mm.value_or(0))); };
    return label + QStringLiteral("  ") + whole(m_margins.left) + QStringLiteral("/") + whole(m_margins.right)
        + QStringLiteral("mm");
}

void PrintPreviewState::setScalePercent(int percent)
{
    // 85 is kept as the factor 0.85, while 0 clears the manual scale and so returns to automatic.
    m_manualScale = percent == 0 ? std::nullopt : std::optional<double>(percent / 100.0);
    m_scaleChanged = true;
}
