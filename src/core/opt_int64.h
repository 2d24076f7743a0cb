#pragma once
// An optional 64-bit integer in 8 bytes, for records a large library holds by the hundred thousand
// (std::optional<qint64> takes 16). The lowest value stands for none: no stored number takes it,
// and setting it gives none. Converts to and from std::optional<qint64>.

#include <QtGlobal>

#include <limits>
#include <optional>

class OptInt64_c
{
public:
    constexpr OptInt64_c() = default;
    constexpr OptInt64_c(std::nullopt_t) {}
    constexpr OptInt64_c(qint64 v) : m_v(v) {}
    constexpr OptInt64_c(const std::optional<qint64> &o) : m_v(o ? *o : none) {}
    constexpr operator std::optional<qint64>() const { return has_value() ? std::optional<qint64>(m_v) : std::nullopt; }

    constexpr bool has_value() const { return m_v != none; }
    constexpr explicit operator bool() const { return has_value(); }
    constexpr qint64 operator*() const { return m_v; }
    qint64 &operator*() { return m_v; }
    qint64 value() const
    {
        if (!has_value())
            throw std::bad_optional_access();
        return m_v;
    }
    constexpr qint64 value_or(qint64 other) const { return has_value() ? m_v : other; }
    constexpr void reset() { m_v = none; }
    constexpr qint64 &emplace(qint64 v)
    {
        m_v = v;
        return m_v;
    }

    friend constexpr bool operator==(const OptInt64_c &, const OptInt64_c &) = default;
    friend constexpr bool operator==(const OptInt64_c &a, std::nullopt_t) { return !a.has_value(); }
    friend constexpr bool operator==(const OptInt64_c &a, qint64 b) { return a.has_value() && a.m_v == b; }
    friend constexpr bool operator==(const OptInt64_c &a, const std::optional<qint64> &b) { return a == OptInt64_c(b); }

private:
    static constexpr qint64 none = std::numeric_limits<qint64>::min();
    qint64 m_v = none;
};
