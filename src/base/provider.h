#pragma once

#include "base/state_node.h"

#include <functional>
#include <optional>
#include <utility>

// A computed application-wide value. It is computed on first read and kept until it or one
// of the nodes it depends on is invalidated; a computation that throws keeps nothing, so the
// next reader tries again. A provider made with Caching::None keeps nothing of its own and
// computes on every read; invalidating it still tells its watchers and dependents.
template <typename T>
class Provider : public StateNode {
public:
    enum class Caching { Keep, None };

    explicit Provider(std::function<T()> compute, Caching caching = Caching::Keep, QObject* parent = nullptr)
        : StateNode(parent)
        , m_compute(std::move(compute))
        , m_caching(caching)
    {
    }

    // Invalidating or changing dependency invalidates this provider.
    Provider& dependsOn(StateNode& dependency)
    {
        dependency.addDependent(this);
        return *this;
    }

    T get()
    {
        if (m_caching == Caching::None)
            return m_compute();
        if (!m_value)
            m_value = m_compute();
        return *m_value;
    }

    bool hasCachedValue() const { return m_value.has_value(); }

protected:
    void dropCachedValue() override { m_value.reset(); }

private:
    std::function<T()> m_compute;
    Caching m_caching;
    std::optional<T> m_value;
};
