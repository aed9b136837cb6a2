#pragma once

#include "base/perm_action.h"
#include "ui/state/tab_hub_state.h"

#include <QString>

class PermissionState;

// The rights checks of one screen, in the scope of its module. Without a permission state
// nothing is allowed. A refusal reaches the user through the permission state, so a state class
// asks it without a widget.
class PermissionGuard {
public:
    PermissionGuard(PermissionState* state, QString module);

    bool can(PermAction action) const;
    // Tells the user itself when it refuses.
    bool guard(PermAction action) const;
    // The guard confirmDeleteAction takes: an empty module means this screen's.
    PermissionTest deleteGuard() const;

    PermissionState* state() const { return m_state; }

private:
    PermissionState* m_state;
    QString m_module;
};

PermAction permActionOfLetter(char letter);
