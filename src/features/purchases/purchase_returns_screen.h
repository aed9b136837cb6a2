#pragma once

#include "ui/widgets/returns_list_view.h"

// Purchases → Purchase returns and "/purchase-returns": the returns to suppliers in the scope of
// "purchases.returns", a new return (with the add right) and a cancel (with the delete right).
class PurchaseReturnsScreen : public ReturnsListView {
    Q_OBJECT
public:
    explicit PurchaseReturnsScreen(ReturnsListEnvironment env, QWidget* parent = nullptr);
};
