/*
 * Reads settings rows by id in one batch and turns their text into booleans, integers and doubles.
 * Each row goes to the handler at the same position in the batch, and a handler is awaited before
 * the next one starts; an exception from one is logged and the loop moves on. The number parsers
 * answer nullopt for text they do not accept, which keeps the setter from being called.
 * installIntoMyStore puts the same reader behind MyStore by wrapping the store's handlers, since
 * the store has row and batch types of its own.
 */
#include "data/snv_parse.h"

#include "core/logger.h"
#include "core/my_store.h"
#include "data/data_log.h"
#include "data/db_managers.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

std::optional<QString> SnvParse_c::valueOf(const SingletionEntityDB *row)
{
    if (!row || !row->info.data)
        return std::nullopt;
    return row->info.data;
}

QCoro::Task<void> SnvParse_c::parseMultiSingletionEntityDB(SnvParseBatch batch)
{
    QList<qint64> keys;
    keys.reserve(batch.size());
    for (const auto &item : batch)
        keys << item.first;
    const QList<std::optional<SingletionEntityDB>> rows = co_await SnvDataBase::singletion->gets(keys);
    for (int i = 0; i < batch.size(); ++i) {
        const SnvParseEntity_c &entry = batch[i].second;
        // Points into rows, which lives in this coroutine's frame, so the pointer holds while a
        // handler is suspended but must not be kept after the batch ends.
        const SingletionEntityDB *row = rows[i] ? &*rows[i] : nullptr;
        if (entry.skipEmpty && (!row || !row->info.data))
            continue;
        try {
            co_await entry.handle(row);
        } catch (const std::exception &e) {
            snvGlobalStoreLog().severe(LogzqItem(u"parseMultiSingletionEntityDB: item.handle"_s,
                                                 QStringList{QString::number(batch[i].first),
                                                             QString::fromUtf8(e.what())}));
        } catch (...) {
            snvGlobalStoreLog().severe(LogzqItem(u"parseMultiSingletionEntityDB: item.handle"_s,
                                                 QStringList{QString::number(batch[i].first),
                                                             u"unknown error"_s}));
        }
    }
}

void SnvParse_c::parseSingletionEntityDB_bool(const SingletionEntityDB *row,
                                              const std::function<void(bool)> &setter,
                                              std::optional<bool> onlyAvail)
{
    const auto text = valueOf(row);
    if (!text)
        return;
    std::optional<bool> v;
    if (*text == u"true"_s)
        v = true;
    else if (*text == u"false"_s)
        v = false;
    if (!v)
        return;
    // With onlyAvail set to true, a stored "false" ends here and the setter is not called.
    if (onlyAvail && *onlyAvail != *v)
        return;
    setter(*v);
}

std::optional<qint64> SnvParse_c::parseInt(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = (t.at(0) == u'-' || t.at(0) == u'+') ? 1 : 0;
    if (i == t.size())
        return std::nullopt;
    // Only the digits 0 to 9 may follow the sign, so "1.5", "0x10" and "1 000" stop here, while
    // "+7" goes on and gives 7.
    for (qsizetype k = i; k < t.size(); ++k)
        if (t.at(k) < u'0' || t.at(k) > u'9')
            return std::nullopt;
    bool ok = false;
    // ok is false on overflow: "9223372036854775808", one above the largest qint64, gives nullopt.
    const qint64 v = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<double> SnvParse_c::parseDouble(const QString &text)
{
    const QString t = text.trimmed();
    if (t == u"NaN"_s)
        return std::nan("");
    if (t == u"Infinity"_s || t == u"+Infinity"_s)
        return INFINITY;
    if (t == u"-Infinity"_s)
        return -INFINITY;
    bool ok = false;
    // The C locale keeps the point as decimal separator whatever the user's locale is.
    const double v = QLocale::c().toDouble(t, &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

void SnvParse_c::installIntoMyStore()
{
    MyStore::installRowBatchLoader([](const MyStoreRowBatch &batch) -> QCoro::Task<> {
        SnvParseBatch ours;
        ours.reserve(batch.size());
        for (const auto &item : batch) {
            auto handle = item.second.handle;
            ours.append(qMakePair(
                item.first,
                SnvParseEntity_c(SnvParseEntity_c::AsyncHandle(
                                     [handle](const SingletionEntityDB *row) -> QCoro::Task<void> {
                                         if (!row) {
                                             co_await handle(nullptr);
                                             co_return;
                                         }
                                         // The store's row is a local of this coroutine, so it
                                         // lives until the handler it is passed to has finished.
                                         const MyStoreRow_c plain{row->id, row->info.data};
                                         co_await handle(&plain);
                                     }),
                                 item.second.skipEmpty)));
        }
        co_await parseMultiSingletionEntityDB(std::move(ours));
    });
}
