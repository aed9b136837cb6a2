#pragma once

#include "ui/widgets/returns_list_view.h"

// Sales → Sales returns and "/sales-returns": the sales returns with their credit notes, in the
// scope of "sales.returns"; a picked return can be cancelled by a user who may delete.
class SalesReturnsScreen : public ReturnsListView {
    Q_OBJECT
public:
    explicit SalesReturnsScreen(ReturnsListEnvironment env, QWidget* parent = nullptr);
};
