#pragma once

#include "base/perm_action.h"

#include <QString>

#include <functional>
#include <optional>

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

// Where a scroll area stands after a control inside it took the focus: none when the control
// (top measured in the area's view, its height) is wholly in view; otherwise the scroll value
// that puts it at 0.3 of the view's height (0: its top at the top edge, 1: its bottom at the
// bottom edge). Only the vertical extent counts.
std::optional<int> depotEnsureVisibleScroll(int controlTop, int controlHeight, int viewHeight, int scrollValue);

// A list card's header: the title and its trailing control share one row from breakpoint::pager
// of width inside the card; below it the control stands under the title.
bool depotListCardOneRow(int innerWidth, bool hasTrailing);

// A depot form's field width for the width its fields have: three in a row from
// breakpoint::editorTop, 12 px apart; below it each takes the whole width.
double depotFormFieldWidth(int available);

// The mandatory-fields hint cut at its first "*", which alone is drawn in red.
struct DepotHintParts {
    QString before;
    bool star = false;
    QString after;
};
DepotHintParts depotHintParts(const QString& hint);
