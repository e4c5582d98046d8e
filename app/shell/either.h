/*
 * Provides a value that is either a failure or a success, for returning errors without exceptions.
 * Callers wrap a result in one of two small tag types, which convert to the sum type, then chain
 * work on successes or collapse both cases into one result. A variant holds the content, and its
 * index alone tells the cases apart.
 */
#pragma once

#include <QString>
#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>
#include <variant>

namespace quorvantis::shell {

template <typename L> struct Left { L value; };
template <typename R> struct Right { R value; };
template <typename L> Left(L) -> Left<L>;
template <typename R> Right(R) -> Right<R>;

// The result of an operation: a failure value (Left) or a success value (Right), never both.
template <typename L, typename R> class Either {
public:
    // Implicit, so a function can simply return a Left or a Right. Building by index rather than
    // by type keeps the two sides distinct even when L and R are the same type.
    Either(Left<L> left)
        : m_value(std::in_place_index<0>, std::move(left.value)) {}
    Either(Right<R> right)
        : m_value(std::in_place_index<1>, std::move(right.value)) {}

    bool isRight() const { return m_value.index() == 1; }

    // Both callables must return the same type, because the return type is deduced from both
    // branches.
    template <typename OnLeft, typename OnRight> auto fold(OnLeft onLeft, OnRight onRight) const {
        if (isRight()) {
            return std::invoke(onRight, std::get<1>(m_value));
        }
        return std::invoke(onLeft, std::get<0>(m_value));
    }

    // A Left passes through with its failure value; fn is called only for a Right.
    template <typename Fn> auto mapRight(Fn fn) const -> Either<L, std::invoke_result_t<Fn, const R&>> {
        using Mapped = std::invoke_result_t<Fn, const R&>;
        if (isRight()) {
            return Either<L, Mapped>(Right<Mapped>{std::invoke(fn, std::get<1>(m_value))});
        }
        return Either<L, Mapped>(Left<L>{std::get<0>(m_value)});
    }

    // The variant compares its index first, so Left(1) and Right(1) differ.
    bool operator==(const Either& other) const = default;

    // "Left(" or "Right(" around the held value's text.
    QString toString() const {
        return isRight() ? QStringLiteral("Right(") + valueText(std::get<1>(m_value)) + QLatin1Char(')')
                         : QStringLiteral("Left(") + valueText(std::get<0>(m_value)) + QLatin1Char(')');
    }

private:
    // bool is tested before the arithmetic types because it is one of them and would otherwise
    // print as 1 or 0. A type that fits none of the cases needs a toString() of its own.
    template <typename V> static QString valueText(const V& value) {
        if constexpr (std::is_same_v<V, std::monostate>) {
            return QStringLiteral("null");
        } else if constexpr (std::is_same_v<V, bool>) {
            return value ? QStringLiteral("true") : QStringLiteral("false");
        } else if constexpr (std::is_arithmetic_v<V>) {
            return QString::number(value);
        } else if constexpr (std::convertible_to<const V&, QString>) {
            return QString(value);
        } else {
            return value.toString();
        }
    }

    std::variant<L, R> m_value;
};

} // namespace quorvantis::shell
