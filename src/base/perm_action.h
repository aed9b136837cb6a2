#pragma once

#include <QChar>
#include <QString>

#include <array>

// The four things a role may be allowed to do with a module. The order is fixed: it is the
// order of the roles matrix columns and of the letters in a stored permission text.
enum class PermAction {
    view,
    add,
    edit,
    delete_, // "delete" is a C++ keyword
};

inline constexpr std::array<PermAction, 4> kPermActions{PermAction::view, PermAction::add, PermAction::edit, PermAction::delete_};

// The action's letter in a stored permission text: "v", "a", "e" or "d".
QChar letter(PermAction action);

// The translation key of the action's label: view reads "Read" and edit reads "Write".
QString labelKey(PermAction action);
