#pragma once

#include "base/perm_action.h"
#include "features/hr/hr_environment.h"
#include "features/hr/hr_list_parts.h"

#include <QString>

#include <functional>

class DepotEditDeleteButtons;
class QLabel;
class QObject;
class QScrollArea;
class QWidget;

// Pieces the short HR lists (departments, designations, shifts) and the attendance sheet share.


// A row's edit and delete buttons, each run on a later turn of the owner's loop (never inside the
// button's own signal), shown as the rights allow.
DepotEditDeleteButtons* hrRowButtons(QObject* owner, std::function<void()> edit, std::function<void()> remove,
                                     const std::function<bool(PermAction)>& can, QWidget* parent);

// A list's card in a scroll area that fills the page's width.
QScrollArea* hrScrolledCard(QWidget* card, QWidget* page);

// The question before deleting a row that employees may still carry: "cannotBeUndone", and when
// some do, "usedByEmployees" with their count. Asked through the environment's stand-in or the
// program's dialog; the delete right is checked first.
bool hrConfirmDeleteUsed(const HrEnvironment& env, QWidget* parent, int employeeCount, const PermissionTest& guard);
