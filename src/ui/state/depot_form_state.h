#pragma once

#include "base/perm_action.h"

#include <functional>

// Which row actions DepotEditDeleteButtons shows, in their order: print when there is a print
// action, edit when there is an edit action and the scope grants edit, delete likewise with
// the delete right. Without a rights test nothing that needs a right is shown.
struct DepotRowActions {
    bool print = false;
    bool edit = false;
    bool remove = false;
};
DepotRowActions depotRowActions(bool hasPrint, bool hasEdit, bool hasDelete, const std::function<bool(PermAction)>& can);

// How many columns a responsive field grid lays out at a width: as many items of the least
// width as fit with 12 px between them, at least 1 and at most the grid's largest count.
int hrFieldGridColumns(int width, int leastItemWidth, int largestColumns);
