/*
 * Maps a stock movement's type word to the colour and label shown for it. One table, built on
 * first use, serves both public functions, so a type added there is listed by stockMovementTypes
 * and named by stockMovementTypeMeta alike. Types outside the table still get a neutral colour and
 * a label made from the word itself.
 */
#include "ui/state/stock_movement_meta.h"

#include "base/reference_labels.h"
#include "base/localization/translate.h"
#include "ui/theme/palette.h"

#include <QHash>

namespace {

// Each type has a "stockMovement_" entry in the catalogue.
const QHash<QString, StockMovementTypeMeta>& movementMetas()
{
    // A function-local static is built once, on the first call, and shared read-only afterwards.
    // The labels here are the English wording; they are not translated at this point.
    static const QHash<QString, StockMovementTypeMeta> metas = {
        {QStringLiteral("purchase"), {hue::blue500, QStringLiteral("Purchase")}},
        {QStringLiteral("sale"), {hue::emerald500, QStringLiteral("Sale")}},
        {QStringLiteral("transfer_in"), {hue::violet500, QStringLiteral("Transfer In")}},
        {QStringLiteral("transfer_out"), {hue::violet500, QStringLiteral("Transfer Out")}},
        {QStringLiteral("adjustment"), {hue::amber500, QStringLiteral("Adjustment")}},
        {QStringLiteral("damage"), {hue::red500, QStringLiteral("Damage")}},
        {QStringLiteral("opening"), {hue::slate500, QStringLiteral("Opening Stock")}},
        {QStringLiteral("production"), {hue::cyan500, QStringLiteral("Production")}},
        {QStringLiteral("production_consume"), {hue::cyan500, QStringLiteral("Production (Used)")}},
        {QStringLiteral("production_damage"), {hue::red500, QStringLiteral("Production Damage")}},
        {QStringLiteral("production_reverse_consume"), {hue::slate500, QStringLiteral("Production Reversed (Returned)")}},
        {QStringLiteral("production_reverse_receive"), {hue::slate500, QStringLiteral("Production Reversed (Removed)")}},
        {QStringLiteral("auto_production"), {hue::cyan500, QStringLiteral("Automatic Production")}},
        {QStringLiteral("production_reverse"), {hue::slate500, QStringLiteral("Automatic Production Reversed (Removed)")}},
        {QStringLiteral("auto_production_reversal"), {hue::slate500, QStringLiteral("Automatic Production Reversed (Returned)")}},
        {QStringLiteral("purchase_reversal"), {hue::blue500, QStringLiteral("Purchase Reversal")}},
        {QStringLiteral("sales_return"), {hue::amber500, QStringLiteral("Sales Return")}},
        {QStringLiteral("return_cancel"), {hue::slate500, QStringLiteral("Sales Return Cancel")}},
        {QStringLiteral("purchase_return"), {hue::amber500, QStringLiteral("Purchase Return")}},
        {QStringLiteral("purchase_return_cancel"), {hue::slate500, QStringLiteral("Purchase Return Cancel")}},
        {QStringLiteral("sale_edit"), {hue::slate500, QStringLiteral("Sale Edited")}},
        {QStringLiteral("sale_cancel"), {hue::slate500, QStringLiteral("Sale Cancelled")}},
    };
    return metas;
}

} // namespace

QStringList stockMovementTypes()
{
    // QHash keeps no order, so callers must not rely on the sequence of the keys.
    return movementMetas().keys();
}

StockMovementTypeMeta stockMovementTypeMeta(const std::optional<QString>& movementType)
{
    const QHash<QString, StockMovementTypeMeta>& metas = movementMetas();
    // A movement without a type becomes the empty string, which is not a key of the table and so
    // takes the fallback below.
    const QString type = movementType.value_or(QString());
    // The lookup is exact and case-sensitive: "sale" is found, "Sale" is not.
    const auto found = metas.constFind(type);
    // The label is looked up on each call instead of being stored in the table: "sale" asks for
    // "stockMovement_sale" and passes "Sale" along. The type words are therefore part of the
    // catalogue keys, and renaming one means renaming its entry too.
    if (found != metas.constEnd())
        return {found->color, kv::t(QStringLiteral("stockMovement_") + type, found->label)};
    return {hue::slate500, prettifyTypeWord(type)};
}
