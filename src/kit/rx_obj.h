#pragma once
// An observable holder that views watch: update() lets a function change the value in place and
// then notifies, even when the value object is the same.

#include "core/stream.h"

#include <QJsonValue>

#include <cxxabi.h>

#include <concepts>
#include <functional>
#include <optional>
#include <stdexcept>
#include <typeinfo>

template<typename T>
class MyRxObj_c
{
public:
    explicit MyRxObj_c(std::optional<T> value = std::nullopt) : m_value(std::move(value)) {}

    const std::optional<T> &value() const { return m_value; }
    void setValue(std::optional<T> v)
    {
        m_value = std::move(v);
        m_tick.notify(m_tick.value() + 1, true);
    }
    void update(const std::function<void(std::optional<T> &)> &fn)
    {
        fn(m_value);
        m_tick.notify(m_tick.value() + 1, true);
    }
    [[nodiscard]] StreamzqSubscription_c addWatcher(std::function<void()> callback)
    {
        return m_tick.addListener([cb = std::move(callback)](const int &, std::optional<bool>) { cb(); }, nullptr, false);
    }

    // The value's own JSON form; none for an absent value; a value without one throws
    // "<type> has not method [toJson]".
    std::optional<QJsonValue> toJson() const
    {
        if (!m_value)
            return std::nullopt;
        if constexpr (requires(const T &t) { { t.toJson() } -> std::convertible_to<QJsonValue>; }) {
            try {
                return QJsonValue(m_value->toJson());
            } catch (...) {
                throw std::runtime_error(typeName() + " has not method [toJson]");
            }
        } else {
            throw std::runtime_error(typeName() + " has not method [toJson]");
        }
    }

private:
    static std::string typeName()
    {
        int status = 0;
        char *d = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
        std::string out = (status == 0 && d) ? d : typeid(T).name();
        free(d);
        return out;
    }
    std::optional<T> m_value;
    Streamzq_c<int> m_tick{0};
};
