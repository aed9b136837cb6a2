#pragma once

#include "ui/theme/palette.h"

#include <QColor>
#include <QString>

// The fixed colours of the invoice registers, the same in both themes: the theme's status tokens.
inline const QColor kRegisterSuccess = QColor::fromRgba(tone::success);
inline const QColor kRegisterDanger = QColor::fromRgba(tone::danger);
inline const QColor kRegisterWarning = QColor::fromRgba(tone::warning);
inline const QColor kRegisterInfo = QColor::fromRgba(tone::info);
inline const QColor kRegisterMuted = QColor::fromRgba(hue::slate400);

// A colour and the label drawn in it.
struct RegisterChipStyle {
    QColor colour;
    QString label;
    bool operator==(const RegisterChipStyle&) const = default;
};

// A payment status: "paid", "unpaid" and "partial" translated in their colours, "cancelled" as
// the translation of cancelledKey in muted, any other as stored, muted.
RegisterChipStyle paymentStatusStyle(const QString& status, const QColor& muted, const QString& cancelledKey);
