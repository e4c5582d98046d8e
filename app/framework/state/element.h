#pragma once

#include "state/element_base.h"

#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quorvantis::framework::state {

// previous is null for the first value a listener sees.
template <typename Value> using Listener = std::function<void(const Value* previous, const Value& next)>;

// An element holding a value of type Value (or the failure of its last build) and its listeners.
template <typename Value> class Element : public ElementBase {
public:
    using ElementBase::ElementBase;

    // The current value; rebuilds a stale one first and rethrows the failure of a failed build.
    const Value& value() {
        ensureBuilt();
        if (!m_value) {
            if (m_error) {
                std::rethrow_exception(m_error);
            }
            throw std::logic_error(std::string("No value yet in ") + provider().name());
        }
        return *m_value;
    }
    const Value* valueIfBuilt() const { return m_value ? &*m_value : nullptr; }

    std::uint64_t addListener(Listener<Value> listener) {
        const std::uint64_t id = ++m_lastListenerId;
        m_listeners.push_back({id, std::move(listener)});
        listenerAdded();
        return id;
    }

    void removeListener(std::uint64_t id) override {
        for (auto& entry : m_listeners) {
            if (entry.id == id && entry.callback) {
                entry.callback = nullptr;
                compactListeners();
                listenerRemoved();
                return;
            }
        }
    }

    // Replaces the value; listeners hear of it unless the two values compare equal.
    void setValue(Value next) {
        std::optional<Value> previous = std::exchange(m_value, std::move(next));
        m_error = nullptr;
        if constexpr (std::equality_comparable<Value>) {
            if (previous && *previous == *m_value) {
                return;
            }
        }
        announce(previous ? &*previous : nullptr);
    }

    void setError(std::exception_ptr error) {
        m_value.reset();
        m_error = std::move(error);
        if (!isBuilding()) {
            didChange();
        }
    }

private:
    struct Entry {
        std::uint64_t id;
        Listener<Value> callback;
    };

    void announce(const Value* previous) {
        ++m_notifying;
        // Listeners may close subscriptions or add new ones while they run; indices stay valid.
        for (std::size_t i = 0; i < m_listeners.size() && m_value; ++i) {
            if (m_listeners[i].callback) {
                auto callback = m_listeners[i].callback;
                callback(previous, *m_value);
            }
        }
        --m_notifying;
        compactListeners();
        if (!isBuilding()) {
            didChange();
        }
    }

    void compactListeners() {
        if (m_notifying == 0) {
            std::erase_if(m_listeners, [](const Entry& entry) { return !entry.callback; });
        }
    }

    std::optional<Value> m_value;
    std::exception_ptr m_error;
    std::vector<Entry> m_listeners;
    std::uint64_t m_lastListenerId = 0;
    int m_notifying = 0;
};

} // namespace quorvantis::framework::state
