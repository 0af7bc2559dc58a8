#pragma once

#include <QtGlobal>

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// The failure half of a Result: `return Failure{EchoError::TimedOut};`.
template <typename E>
struct Failure
{
    E error;
};
template <typename E>
Failure(E) -> Failure<E>;

// What an engine call returns: its value, or the typed error that says what
// went wrong. The small sibling of std::expected, which the fuzz build's
// clang cannot compile with our standard library.
//
//     Result<EchoReply, EchoError> reply = co_await echo.send(request);
//     if (!reply)
//         return describe(reply.error());
//     use(reply->roundTrip);
template <typename T, typename E>
class [[nodiscard]] Result
{
public:
    // A value-initialised value, as std::expected has (QCoro::waitFor needs
    // one to hand out an awaited result).
    Result()
        requires std::is_default_constructible_v<T>
        : mState(std::in_place_index<0>)
    {
    }
    Result(T value)
        : mState(std::in_place_index<0>, std::move(value))
    {
    }
    Result(Failure<E> failure)
        : mState(std::in_place_index<1>, std::move(failure.error))
    {
    }

    bool ok() const { return mState.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const&
    {
        Q_ASSERT(ok());
        return *std::get_if<0>(&mState);
    }
    T& value() &
    {
        Q_ASSERT(ok());
        return *std::get_if<0>(&mState);
    }
    T&& value() &&
    {
        Q_ASSERT(ok());
        return std::move(*std::get_if<0>(&mState));
    }
    T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }

    const E& error() const
    {
        Q_ASSERT(!ok());
        return *std::get_if<1>(&mState);
    }

private:
    std::variant<T, E> mState;
};

// A call that returns nothing but may fail.
template <typename E>
class [[nodiscard]] Result<void, E>
{
public:
    Result() = default;
    Result(Failure<E> failure)
        : mError(std::move(failure.error))
    {
    }

    bool ok() const { return !mError; }
    explicit operator bool() const { return ok(); }

    const E& error() const
    {
        Q_ASSERT(!ok());
        return *mError;
    }

private:
    std::optional<E> mError;
};
