#pragma once

#include "base/perm_action.h"

#include <cstdint>
#include <initializer_list>

// A set of actions; iterating it (through kPermActions and contains) always gives the fixed
// order view, add, edit, delete, whatever order the actions were put in.
class PermActionSet {
public:
    constexpr PermActionSet() = default;
    constexpr PermActionSet(std::initializer_list<PermAction> actions)
    {
        for (const PermAction action : actions)
            insert(action);
    }

    static constexpr PermActionSet all() { return {PermAction::view, PermAction::add, PermAction::edit, PermAction::delete_}; }

    constexpr void insert(PermAction action) { m_bits |= bit(action); }
    constexpr void remove(PermAction action) { m_bits &= static_cast<std::uint8_t>(~bit(action)); }
    constexpr bool contains(PermAction action) const { return (m_bits & bit(action)) != 0; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr int size() const
    {
        int count = 0;
        for (const PermAction action : kPermActions)
            count += contains(action) ? 1 : 0;
        return count;
    }

    constexpr bool operator==(const PermActionSet&) const = default;

private:
    static constexpr std::uint8_t bit(PermAction action)
    {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(action));
    }

    std::uint8_t m_bits = 0;
};
