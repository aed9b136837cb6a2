#pragma once

#include "base/state_node.h"

#include <functional>
#include <utility>

// Settable application-wide state with an initial value. Setting an equal value tells
// nobody; invalidating a pod puts it back to its initial value.
template <typename T>
class Pod : public StateNode {
public:
    explicit Pod(T initial, QObject* parent = nullptr)
        : StateNode(parent)
        , m_initial(initial)
        , m_value(std::move(initial))
    {
    }

    const T& get() const { return m_value; }

    void set(T value)
    {
        if (m_value == value)
            return;
        m_value = std::move(value);
        notifyChanged();
    }

    void update(const std::function<T(const T&)>& change) { set(change(m_value)); }

protected:
    void dropCachedValue() override { m_value = m_initial; }

private:
    T m_initial;
    T m_value;
};
