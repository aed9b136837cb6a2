#pragma once

#include "print/pdf_layout.h"
#include "print/print_settings.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

class AppDatabase;

// The business as every print heads it: name and contact lines with a logo, or an uploaded banner.
struct PrintLetterhead {
    QString businessName;
    QString address;
    QString phone;
    QString email;
    QString taxNumber;
    std::optional<QByteArray> businessLogo;
    std::optional<QByteArray> invoiceBanner;

    // Texts trimmed. A logo or banner that does not decode, or whose bytes are no image the
    // writer reads, is left out (and logged) so that every print still succeeds.
    static PrintLetterhead fromSettings(const PrintSettings& settings, const QString& fallbackName);
    static PrintLetterhead load(AppDatabase& db, const QString& fallbackName = QStringLiteral("Kestrovan"));
};

inline const QColor kLetterheadRuleGreen = QColor(0x10, 0xB9, 0x81);

// Standard base64; none for an empty text or one that does not decode.
std::optional<QByteArray> decodeBase64Image(const QString& text);

// Two full-width lines 2 pt high, 1 pt apart.
pdf::Node letterheadRule(const QColor& color = kLetterheadRuleGreen);
// The banner across the full width, at most 150 pt high and cropped to that; none without a banner.
pdf::Node letterheadBanner(const PrintLetterhead& letterhead);
// Logo (56 pt square) and business details side by side.
pdf::Node letterheadBusinessBlock(const PrintLetterhead& letterhead, double nameSize = 18);
// The banner alone, or the business block with the title beside it (400 pt and wider) or under it.
pdf::Node letterheadBody(const PrintLetterhead& letterhead, const QString& title);
// The whole A4 header: body, rule, and the title (under a banner) and subtitle.
pdf::Node buildLetterhead(const PrintLetterhead& letterhead, const QString& title, const QString& subtitle = {});
// The row that heads the list prints (account statement, accounts list): a logo of 48 pt that
// decodes and reads, then the business name (the fallback when empty), address and contacts at
// the start; the title in capitals and the generated line at the end.
pdf::Node letterheadTitleRow(const PrintSettings& settings, const QString& fallbackName, const QString& title,
                             const QString& generatedLine);
// The label, a blank and the moment as 2025-03-05 14:07:09, the moment kept left to right in a
// right-to-left print (its digits would otherwise run in reverse after the label's letters).
QString generatedOnLine(const QString& label, const QDateTime& at, bool rtl);
// The text as one left-to-right run inside a right-to-left print; unchanged otherwise.
QString leftToRightRun(const QString& text, bool rtl);
// The centred text header of roll vouchers, without logo or banner.
pdf::Node letterheadReceiptHeader(const PrintLetterhead& letterhead);
