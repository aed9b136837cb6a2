#pragma once

#include <QColor>
#include <QString>

// The fixed colours of the invoice registers, the same in both themes.
inline const QColor kRegisterSuccess{0x10, 0xB9, 0x81};
inline const QColor kRegisterDanger{0xEF, 0x44, 0x44};
inline const QColor kRegisterWarning{0xF5, 0x9E, 0x0B};
inline const QColor kRegisterInfo{0x3B, 0x82, 0xF6};
inline const QColor kRegisterMuted{0x94, 0xA3, 0xB8};

// A colour and the label drawn in it.
struct RegisterChipStyle {
    QColor colour;
    QString label;
    bool operator==(const RegisterChipStyle&) const = default;
};

// A payment status: "paid", "unpaid" and "partial" translated in their colours, "cancelled" as
// the translation of cancelledKey in muted, any other as stored, muted.
RegisterChipStyle paymentStatusStyle(const QString& status, const QColor& muted, const QString& cancelledKey);
