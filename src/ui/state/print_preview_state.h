#pragma once

#include "base/page_format.h"
#include "print/print_margins.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class AppDatabase;

struct PreviewLanguage {
    QString code;
    QString nameEn;
    QString nameNative;

    // The native name, or the English one when the native name is empty.
    QString label() const { return nameNative.isEmpty() ? nameEn : nameNative; }
};

// The options of one open print preview: output language, receipt scale and margins. The
// preview is rendered anew whenever its key changes.
class PrintPreviewState {
public:
    struct Key {
        QString language;
        double scale = 1;
        std::optional<double> left;
        std::optional<double> right;
        QVariant previewState;
        bool operator==(const Key&) const = default;
    };

    PrintPreviewState(NamedPageFormats pageFormats, QList<PreviewLanguage> activeLanguages, const QString& interfaceLanguage,
                      std::optional<double> manualScale, PrintMargins margins);
    // Reads the active languages, the stored receipt scale and the margins; failures reach the caller.
    static PrintPreviewState load(AppDatabase& db, NamedPageFormats pageFormats, const QString& interfaceLanguage);

    // The interface language, unless active languages exist and none of them has its code.
    static QString chooseLanguage(const QString& interfaceLanguage, const QList<PreviewLanguage>& activeLanguages);
    // Letters, digits, "_", "." and "-" stay; everything else becomes "_".
    static QString sharedFileName(const QString& fileName);
    // Narrow below 560 px without extra controls, below 900 with them.
    static bool headerIsNarrow(int width, bool hasExtras);
    // 0 (automatic) then 70 to 110 in steps of 5.
    static QList<int> scaleSteps();

    const NamedPageFormats& pageFormats() const { return m_pageFormats; }
    const QList<PreviewLanguage>& activeLanguages() const { return m_languages; }
    const QString& language() const { return m_language; }
    std::optional<double> manualScale() const { return m_manualScale; }
    bool scaleChanged() const { return m_scaleChanged; }
    const PrintMargins& margins() const { return m_margins; }
    bool hasRollFormat() const;
    bool showsLanguageChoice() const { return m_languages.size() >= 2; }

    double thermalScale() const { return m_manualScale.value_or(1.0); }
    NamedPageFormats offeredFormats() const { return scaledFormats(m_pageFormats, thermalScale()); }
    // A4 until a scale has been picked in this dialog, then the roll of that scale.
    PageFormat initialFormat() const;
    // What the document is built on for a format the preview shows.
    PageFormat renderFormat(const PageFormat& shown) const;
    Key key(const QVariant& previewState) const;

    int scaleValue() const;
    QString scaleLabel(int percent) const;
    QString marginButtonLabel() const;

    void setLanguage(const QString& code) { m_language = code; }
    // 0 is automatic.
    void setScalePercent(int percent);
    void setMargins(const PrintMargins& margins) { m_margins = margins; }

private:
    NamedPageFormats m_pageFormats;
    QList<PreviewLanguage> m_languages;
    QString m_language;
    std::optional<double> m_manualScale;
    bool m_scaleChanged = false;
    PrintMargins m_margins;
};
