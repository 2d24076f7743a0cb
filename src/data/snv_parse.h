#pragma once
// Batch reading of settings rows: one database read for all keys of a store, each row handed to
// the handler registered for its key, in insertion order.
//
//   co_await SnvParse_c::parseMultiSingletionEntityDB({
//       {1130009, SnvParseEntity_c([this](const SingletionEntityDB *row) {
//            SnvParse_c::parseSingletionEntityDB_double(row, [this](double v) { setVolume(v); });
//        })},
//   });

#include "data/singletion_entity.h"

#include <QList>
#include <QPair>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <type_traits>

class SnvParseEntity_c
{
public:
    using AsyncHandle = std::function<QCoro::Task<void>(const SingletionEntityDB *row)>;
    using SyncHandle = std::function<void(const SingletionEntityDB *row)>;

    SnvParseEntity_c(AsyncHandle h, bool skipEmpty = true) : handle(std::move(h)), skipEmpty(skipEmpty) {}
    SnvParseEntity_c(SyncHandle h, bool skipEmpty = true)
        : handle([h = std::move(h)](const SingletionEntityDB *row) -> QCoro::Task<void> {
              h(row);
              co_return;
          }),
          skipEmpty(skipEmpty)
    {
    }
    template<typename F>
        requires std::is_invocable_v<F, const SingletionEntityDB *>
    SnvParseEntity_c(F f, bool skipEmpty = true)
        : SnvParseEntity_c(wrap(std::move(f)), skipEmpty)
    {
    }

    AsyncHandle handle; // the row may be null
    bool skipEmpty = true;

private:
    template<typename F>
    static AsyncHandle wrap(F f)
    {
        if constexpr (std::is_same_v<std::invoke_result_t<F, const SingletionEntityDB *>, QCoro::Task<void>>)
            return AsyncHandle(std::move(f));
        else
            return [f = std::move(f)](const SingletionEntityDB *row) -> QCoro::Task<void> {
                f(row);
                co_return;
            };
    }
};

// Keys in the order their handlers run.
using SnvParseBatch = QList<QPair<qint64, SnvParseEntity_c>>;

class SnvParse_c
{
public:
    // Reads all rows of the batch with one `gets` and runs the handlers in order; a handler that
    // throws is logged ("parseMultiSingletionEntityDB: item.handle", key, error) and the rest go on.
    static QCoro::Task<void> parseMultiSingletionEntityDB(SnvParseBatch batch);

    // The row's value text, when the row is present and has one.
    static std::optional<QString> valueOf(const SingletionEntityDB *row);

    // The setter's result for a parsable value, else onFaildDo (when given) and nothing.
    template<typename T, typename Setter>
    static auto parseSingletionEntityDB(const SingletionEntityDB *row,
                                        const std::function<std::optional<T>(const QString &)> &parser,
                                        Setter setter, const std::function<void()> &onFaildDo = {})
    {
        using R = std::invoke_result_t<Setter, T>;
        std::optional<T> v;
        if (auto text = valueOf(row))
            v = parser(*text);
        if constexpr (std::is_void_v<R>) {
            if (v) {
                setter(*v);
                return true;
            }
            if (onFaildDo)
                onFaildDo();
            return false;
        } else {
            if (v)
                return std::optional<R>(setter(*v));
            if (onFaildDo)
                onFaildDo();
            return std::optional<R>();
        }
    }

    template<typename Setter>
    static auto parseSingletionEntityDB_int(const SingletionEntityDB *row, Setter setter,
                                            const std::function<void()> &onFaildDo = {})
    {
        return parseSingletionEntityDB<qint64>(row, std::function<std::optional<qint64>(const QString &)>(&parseInt),
                                               std::move(setter), onFaildDo);
    }

    template<typename Setter>
    static auto parseSingletionEntityDB_double(const SingletionEntityDB *row, Setter setter)
    {
        return parseSingletionEntityDB<double>(row, std::function<std::optional<double>(const QString &)>(&parseDouble),
                                               std::move(setter));
    }

    // A code converted by `toEnum`; nothing happens for a bad text or an unknown code.
    template<typename T, typename Setter>
    static auto parseSingletionEntityDB_fromInt(const SingletionEntityDB *row,
                                                const std::function<std::optional<T>(qint64)> &toEnum,
                                                Setter setter)
    {
        return parseSingletionEntityDB<T>(
            row,
            std::function<std::optional<T>(const QString &)>([&toEnum](const QString &t) -> std::optional<T> {
                const auto code = parseInt(t);
                return code ? toEnum(*code) : std::nullopt;
            }),
            std::move(setter));
    }

    // "true" or "false" exactly; with onlyAvail only that value is applied.
    static void parseSingletionEntityDB_bool(const SingletionEntityDB *row,
                                             const std::function<void(bool)> &setter,
                                             std::optional<bool> onlyAvail = std::nullopt);

    // Installs the batch reader as MyStore's row loader (done when the database opens).
    static void installIntoMyStore();

    static std::optional<qint64> parseInt(const QString &text);
    static std::optional<double> parseDouble(const QString &text);
};
