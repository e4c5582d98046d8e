#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace quorvantis::framework::state {

// The state of an asynchronous value: loading, data or error. Loading and error may keep the value
// that was there before (a refresh, or a failed reload), so a screen can go on showing it.
template <typename T> class AsyncValue {
public:
    AsyncValue() = default;

    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value) {
        AsyncValue result;
        result.m_state = State::data;
        result.m_value.emplace(std::move(value));
        return result;
    }
    static AsyncValue error(std::exception_ptr error) {
        AsyncValue result;
        result.m_state = State::error;
        result.m_error = std::move(error);
        return result;
    }

    bool isLoading() const { return m_state == State::loading; }
    bool hasData() const { return m_state == State::data; }
    bool hasError() const { return m_state == State::error; }
    bool hasValue() const { return m_value.has_value(); }

    // The value, also the one kept from before while loading or after an error; null when none.
    const T* valueOrNull() const { return m_value ? &*m_value : nullptr; }
    // The value, or the error rethrown, or a logic error while loading without a value.
    const T& requireValue() const {
        if (m_value) {
            return *m_value;
        }
        if (m_error) {
            std::rethrow_exception(m_error);
        }
        throw std::logic_error("The asynchronous value is still loading");
    }
    std::exception_ptr error() const { return m_error; }

    // This state, keeping previous's value when this one has none (loading or error).
    AsyncValue withPrevious(const AsyncValue& previous) const {
        AsyncValue result = *this;
        if (!result.m_value && previous.m_value && m_state != State::data) {
            result.m_value = previous.m_value;
        }
        return result;
    }

    template <typename OnData, typename OnLoading, typename OnError>
    auto when(OnData&& onData, OnLoading&& onLoading, OnError&& onError) const {
        switch (m_state) {
        case State::data:
            return onData(*m_value);
        case State::error:
            return onError(m_error);
        case State::loading:
            break;
        }
        return onLoading();
    }

private:
    enum class State { loading, data, error };

    State m_state = State::loading;
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

} // namespace quorvantis::framework::state
