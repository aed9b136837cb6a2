#pragma once

#include "ui/state/tab_hub_state.h"

#include <QString>

#include <optional>

class QWidget;

struct ConfirmDeleteLabels {
    std::optional<QString> confirmLabel; // "Delete" when absent
    std::optional<QString> cancelLabel;  // "Cancel" when absent
};

// The question before a delete, cancel or void. The delete right of the current scope is
// checked first (the guard tells the user itself when it refuses): no right, no dialog, no.
// Yes only when the confirm button was pressed.
bool confirmDeleteAction(QWidget* parent, const QString& message, const QString& title, const PermissionTest& guard,
                         const ConfirmDeleteLabels& labels = {});
