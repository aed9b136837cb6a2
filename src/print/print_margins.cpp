/*
 * Turns the two stored margin texts into optional millimetres and lays them over a page format in
 * points. Loading sends each text through parse and saving writes what marginText builds; an empty
 * text stands for an unset side in both directions. The receipt scale and the decimals switch use
 * the same settings store under keys of their own.
 */
#include "print/print_margins.h"

#include "database/pos_settings_store.h"

#include "database/app_database.h"

#include <algorithm>

namespace {

const QString kLeftKey = QStringLiteral("print_margin_left_mm");
const QString kRightKey = QStringLiteral("print_margin_right_mm");

QString marginText(std::optional<double> mm)
{
    if (!mm)
        return {};
    // Whole numbers keep one decimal ("5.0"), as the other programs reading the file write them.
    QString text = QString::number(*mm, 'g', 15);
    // A very small value comes out with an exponent, such as 1e-05, and must not get a ".0" behind
    // it.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

std::optional<double> PrintMargins::parse(const QString& text)
{
    bool ok = false;
    const double mm = text.trimmed().toDouble(&ok);
    if (!ok || mm < 0)
        return std::nullopt;
    return std::min(mm, kMaxMm);
}

PageFormat PrintMargins::applyTo(const PageFormat& format) const
{
    if (isEmpty())
        return format;
    // An unset side keeps the format's margin but still counts in the total, so it can be narrowed
    // below too.
    double leftPt = left ? *left * kPointsPerMm : format.marginLeft;
    double rightPt = right ? *right * kPointsPerMm : format.marginRight;
    const double limit = format.width * 2 / 3;
    const double total = leftPt + rightPt;
    // Both sides shrink by one factor and keep their ratio: on a page 90 points wide the limit is
    // 60, so 50 and 25 become 40 and 20.
    if (total > limit && total > 0) {
        leftPt = leftPt * limit / total;
        rightPt = rightPt * limit / total;
    }
    PageFormat applied = format;
    applied.marginLeft = leftPt;
    applied.marginRight = rightPt;
    return applied;
}

PrintMargins loadPrintMargins(AppDatabase& db)
{
    return {PrintMargins::parse(readPosSetting(db, kLeftKey).value_or(QString())),
            PrintMargins::parse(readPosSetting(db, kRightKey).value_or(QString()))};
}

void savePrintMargins(AppDatabase& db, const PrintMargins& margins, const QString& tenantId)
{
    db.transaction([&] {
        writePosSetting(db, kLeftKey, marginText(margins.left), tenantId, SettingSync::LocalOnly);
        writePosSetting(db, kRightKey, marginText(margins.right), tenantId, SettingSync::LocalOnly);
    });
}

void saveReceiptScale(AppDatabase& db, std::optional<int> percent)
{
    // The receipt scale stays on the computer that set it.
    writePosSetting(db, QStringLiteral("receipt_scale_percent"), percent ? QString::number(*percent) : QString(), QString(),
                    SettingSync::LocalOnly);
}

bool loadShowDecimalsSetting(AppDatabase& db)
{
    // Only the stored text "false" turns decimals off; a missing setting reads as on.
    return readPosSetting(db, QStringLiteral("invoice_show_decimals")) != QStringLiteral("false");
}
