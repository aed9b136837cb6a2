#pragma once

#include "print/pdf_layout.h"

#include <QList>
#include <QMap>
#include <QString>

// The faces of every PDF, registered from the font files shipped beside the program (never the
// system's), so that a document prints the same on every computer.
class PdfFonts {
public:
    static constexpr const char* kRegularPath = "fonts/SegoeUi/SegoeUi-Regular.ttf";
    static constexpr const char* kBoldPath = "fonts/SegoeUi/SegoeUi-Bold.ttf";
    static constexpr const char* kFallbackPath = "fonts/NotoSans-Regular.ttf";

    // assetFolder holds the "fonts" folder.
    explicit PdfFonts(QString assetFolder);

    // The run's theme, from the assets folder beside the program; the faces are read once.
    // Throws std::runtime_error naming a regular or bold file that cannot be loaded.
    static pdf::Theme theme();
    // Where theme() looks; the default is "assets" beside the program.
    static void setAssetFolder(const QString& folder);
    // The folder theme() reads: the one set, else "assets" beside the program.
    static QString assetFolder();

    // Fills the empty slots. A missing regular or bold face throws and leaves its slot empty for
    // the next try; a missing fallback only loses the fallback (and is tried again next time).
    pdf::Theme load();

private:
    QString m_folder;
    QString m_regular;
    QString m_bold;
    QString m_fallback;
};

// ps, fa, prs, dr, ar, ur and he, matched exactly.
bool isRtlPrintLanguage(const QString& code);

// Right-to-left prints list a row's cells from the last; otherwise the list itself.
template <typename T>
QList<T> rtlCells(const QList<T>& cells, bool rtl)
{
    if (!rtl)
        return cells;
    QList<T> reversed;
    reversed.reserve(cells.size());
    for (auto it = cells.crbegin(); it != cells.crend(); ++it)
        reversed.append(*it);
    return reversed;
}

// Right-to-left prints move each width from column i to column count - 1 - i.
template <typename T>
QMap<int, T> rtlColumnWidths(const QMap<int, T>& widths, int columnCount, bool rtl)
{
    if (!rtl)
        return widths;
    QMap<int, T> mirrored;
    for (auto it = widths.cbegin(); it != widths.cend(); ++it)
        mirrored.insert(columnCount - 1 - it.key(), it.value());
    return mirrored;
}
