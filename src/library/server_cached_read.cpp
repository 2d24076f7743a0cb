/*
 * Runs one server read with a kept copy behind it. Unless enableApiCache is false, the kept copy
 * is read first, whatever the order of cache and network, because its stamp goes into the call.
 * Two steps are then built around it, and MyLoadPlain_c::inline_load decides which of them run.
 * Texts and answers leave only through the useKept and useAnswer callbacks, so a caller shares a
 * holder with both and looks into it after run.
 */
#include "library/server_cached_read.h"

#include "core/net/my_response.h"

#include <QDateTime>

#include <memory>

std::optional<qint64> SnvServerCachedRead_c::cacheTimeOf(const std::optional<SnvKeptCopy_c> &kept)
{
    if (!kept || !kept->data || kept->data->isEmpty() || *kept->data == QStringLiteral("[]"))
        return std::nullopt;
    // The division drops the milliseconds: 1700000000999 gives 1700000000, and a copy without a
    // stamp gives 0.
    return kept->syncTime.value_or(0) / 1000;
}

QCoro::Task<bool> SnvServerCachedRead_c::run(bool enableApiCache, MyLoadPlain_e loadPlain) const
{
    // The steps outlive this call's frame only inside it; copies keep them safe for the loaders.
    auto self = std::make_shared<SnvServerCachedRead_c>(*this);
    std::optional<SnvKeptCopy_c> kept;
    if (enableApiCache && self->readKept) {
        auto read = self->readKept();
        kept = co_await std::move(read);
    }
    auto fromKept = [self, kept]() -> QCoro::Task<bool> {
        co_return kept && kept->data && self->useKept(*kept->data);
    };
    auto fromNet = [self, kept](bool *allowCache) -> QCoro::Task<MyLoadPlainNetResult_e> {
        const std::optional<qint64> cacheTime = self->plain ? std::nullopt : cacheTimeOf(kept);
        auto call = self->call(cacheTime);
        const MyResponse_c answer = MyResponse_c::fromResp(co_await std::move(call));
        if (!self->plain && answer.code == 2304) {
            // The kept copy is current: used as if read from the cache.
            const bool used = kept && kept->data && self->useKept(*kept->data);
            co_return used ? MyLoadPlainNetResult_e::Success : MyLoadPlainNetResult_e::Faild;
        }
        if (answer.isSuccess()) {
            const std::optional<QString> text = self->useAnswer(answer);
            if (!text)
                co_return MyLoadPlainNetResult_e::Faild;
            if (self->keep)
                self->keep(*text, QDateTime::currentMSecsSinceEpoch());
            co_return MyLoadPlainNetResult_e::Success;
        }
        // Lets inline_load turn to the kept copy; a refusal by the server leaves the flag alone.
        if (answer.isFaild_external() && allowCache)
            *allowCache = true;
        co_return MyLoadPlainNetResult_e::Faild;
    };
    auto load = MyLoadPlain_c::inline_load(fromKept, fromNet, loadPlain);
    co_return co_await std::move(load);
}
