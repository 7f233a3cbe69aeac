// SPDX-License-Identifier: GPL-3.0-or-later
// result.h: what the program's fallible operations give back: their value, or why they
// failed, in words the reader can be shown. One shape for every such operation.
#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace tarnwick {

struct Failure
{
    QString reason;
};

template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failure failure) : m_reason(std::move(failure.reason)) {}

    explicit operator bool() const { return m_value.has_value(); }
    const T& value() const { return *m_value; }
    const T& operator*() const { return *m_value; }
    const T* operator->() const { return &*m_value; }
    // Why it failed; empty when it did not.
    const QString& reason() const { return m_reason; }

private:
    std::optional<T> m_value;
    QString m_reason;
};

template <> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : m_failed(true), m_reason(std::move(failure.reason)) {}

    explicit operator bool() const { return !m_failed; }
    const QString& reason() const { return m_reason; }

private:
    bool m_failed = false;
    QString m_reason;
};

} // namespace tarnwick
