#pragma once
// A store's settings row with its default beside it: read in the store's batch (parse), written
// through one path (write) that deletes the row when the value is the default. Row texts: "true"
// or "false", whole numbers in decimal, reals with a point ("820.0"), text as it is.
//
//   static constexpr SnvSettingKey_c<bool> autoStartPlay{1200013, false};
//   batch.append({autoStartPlay.key, MyStoreRowEntry_c{[this](const MyStoreRow_c *row) -> QCoro::Task<> {
//       m_autoStartPlay = autoStartPlay.parse(row); co_return; }, false}});
//   autoStartPlay.write(true);

#include "core/my_store.h"

#include <QString>

#include <optional>
#include <type_traits>

namespace snv_setting_detail {
QString realText(double value);
std::optional<bool> parseBool(const QString &text);
std::optional<qint64> parseInt(const QString &text);
std::optional<double> parseReal(const QString &text);
// Starts the write of the row (nothing: delete it); the caller never waits for it.
void startWrite(qint64 key, std::optional<QString> text);
// Reads one row outside a batch.
QCoro::Task<std::optional<QString>> read(qint64 key);
} // namespace snv_setting_detail

template<typename T>
struct SnvSettingKey_c
{
    qint64 key;
    T def;

    // The value of a row: the default when absent or unreadable.
    T parse(const MyStoreRow_c *row) const
    {
        if (!row || !row->data)
            return def;
        return parseText(*row->data).value_or(def);
    }
    std::optional<T> parseText(const QString &text) const
    {
        using namespace snv_setting_detail;
        if constexpr (std::is_same_v<T, bool>)
            return parseBool(text);
        else if constexpr (std::is_floating_point_v<T>)
            return parseReal(text);
        else if constexpr (std::is_integral_v<T>) {
            const auto v = parseInt(text);
            if (!v)
                return std::nullopt;
            return T(*v);
        } else
            return text;
    }
    QString toText(const T &value) const
    {
        if constexpr (std::is_same_v<T, bool>)
            return value ? QStringLiteral("true") : QStringLiteral("false");
        else if constexpr (std::is_floating_point_v<T>)
            return snv_setting_detail::realText(value);
        else if constexpr (std::is_integral_v<T>)
            return QString::number(value);
        else
            return value;
    }
    // Writes the value; the row goes when it is the default.
    void write(const T &value) const
    {
        snv_setting_detail::startWrite(key, value == def ? std::nullopt : std::optional<QString>(toText(value)));
    }
    // Reads the row by itself (outside the store's batch).
    QCoro::Task<T> read() const
    {
        const std::optional<QString> text = co_await snv_setting_detail::read(key);
        if (!text)
            co_return def;
        co_return parseText(*text).value_or(def);
    }
};
