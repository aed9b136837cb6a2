#pragma once

#include "database/schema_tables.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The quick-add product form as the document screens of other modules open it: the catalogue
// installs it when it registers its screens. Yields the product as stored after a save, none
// when refused, closed, or when no form is installed.
using ProductFormOpener
    = std::function<std::optional<Product>(QWidget* context, const QString& initialName, bool focusPurchasePrice)>;

void installProductFormOpener(ProductFormOpener opener);
std::optional<Product> openProductForm(QWidget* context, const QString& initialName = {}, bool focusPurchasePrice = false);
