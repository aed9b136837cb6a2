#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A stock movement type's colour and label in the product ledger and the stock lists. The colours
// are the theme's hues (src/ui/theme/palette.h), hence this lives above src/base.
struct StockMovementTypeMeta {
    unsigned int color = 0; // opaque 0xAARRGGBB
    QString label;
};
StockMovementTypeMeta stockMovementTypeMeta(const std::optional<QString>& movementType);
// The movement types stockMovementTypeMeta names; "stockMovement_" and each is a catalogue key.
QStringList stockMovementTypes();
