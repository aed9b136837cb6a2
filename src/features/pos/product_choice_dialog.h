#pragma once

#include "database/schema_tables.h"

#include <QList>
#include <QString>

#include <optional>

class QWidget;

// The simple choice among products that share a scanned code, titled with the code: picking
// one closes it with that product; any other close gives none.
std::optional<Product> chooseAmongProducts(QWidget* context, const QString& code, const QList<Product>& candidates);
