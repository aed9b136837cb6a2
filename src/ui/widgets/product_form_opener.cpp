/*
 * Keeps one opener for the whole program in a function-local static and forwards requests to it; a
 * later install replaces the earlier one, and an empty opener yields none.
 */
#include "ui/widgets/product_form_opener.h"

namespace {

ProductFormOpener& installedOpener()
{
    static ProductFormOpener opener;
    return opener;
}

} // namespace

void installProductFormOpener(ProductFormOpener opener)
{
    installedOpener() = std::move(opener);
}

std::optional<Product> openProductForm(QWidget* context, const QString& initialName, bool focusPurchasePrice)
{
    const ProductFormOpener& opener = installedOpener();
    if (!opener)
        return std::nullopt;
    return opener(context, initialName, focusPurchasePrice);
}
