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

#include <limits>
#include <optional>
#include <type_traits>

namespace snv_setting_detail {
QString realText(double value);
std::optional<bool> parseBool(const QString &text);
std::optional<qint64> parseInt(const QString &text);
std::optional<double> parseReal(const QString &text);
// Writes the row (nothing: deletes it).
QCoro::Task<void> write(qint64 key, std::optional<QString> text);
// Starts that write; the caller never waits for it (a failure goes to the error log).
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
    T parse(const MyStoreRow_c *row) const { return value(row).value_or(def); }
    // The value of a row, nothing when absent or unreadable (for stores that then keep what
    // they hold).
    std::optional<T> value(const MyStoreRow_c *row) const
    {
        if (!row || !row->data)
            return std::nullopt;
        return parseText(*row->data);
    }
    std::optional<T> parseText(const QString &text) const { return parseValue(text); }
    // A row text read as T; nothing when it is not one ("3.0" reads as the whole number 3; a
    // number out of T's range reads as nothing).
    static std::optional<T> parseValue(const QString &text)
    {
        using namespace snv_setting_detail;
        if constexpr (std::is_same_v<T, bool>)
            return parseBool(text);
        else if constexpr (std::is_floating_point_v<T>)
            return parseReal(text);
        else if constexpr (std::is_integral_v<T>) {
            const auto v = parseInt(text);
            if (!v || *v < qint64(std::numeric_limits<T>::min()) || *v > qint64(std::numeric_limits<T>::max()))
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
    // The row text a value is written as; nothing (no row) at the default.
    std::optional<QString> rowText(const T &value) const
    {
        if (value == def)
            return std::nullopt;
        return toText(value);
    }
    // Writes the value; the row goes when it is the default.
    void write(const T &value) const { snv_setting_detail::startWrite(key, rowText(value)); }
    // The same write, awaited.
    QCoro::Task<void> save(const T &value) const { return snv_setting_detail::write(key, rowText(value)); }
    // Reads the row by itself (outside the store's batch).
    QCoro::Task<T> read() const
    {
        const T fallback = def; // the key object may be a temporary
        auto task = readValue();
        const std::optional<T> v = co_await std::move(task);
        co_return v.value_or(fallback);
    }
    // The same, nothing when the row is absent or unreadable.
    QCoro::Task<std::optional<T>> readValue() const
    {
        const qint64 k = key; // the key object may be a temporary
        auto task = snv_setting_detail::read(k);
        const std::optional<QString> text = co_await std::move(task);
        if (!text)
            co_return std::nullopt;
        co_return parseValue(*text);
    }
};
