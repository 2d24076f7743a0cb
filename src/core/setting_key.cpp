#include "core/setting_key.h"

#include "core/detached_task.h"
#include "core/json_node.h"
#include "core/system/app_hooks.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace snv_setting_detail {

QString realText(double value)
{
    return JsonNode_c::doubleToText(value);
}

std::optional<bool> parseBool(const QString &text)
{
    if (text == u"true"_s)
        return true;
    if (text == u"false"_s)
        return false;
    return std::nullopt;
}

std::optional<qint64> parseInt(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok)
        return v;
    // A whole real ("3.0") reads as its integer.
    const double d = text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.0e15)
        return qint64(d);
    return std::nullopt;
}

std::optional<double> parseReal(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QCoro::Task<void> write(qint64 key, std::optional<QString> text)
{
    auto task = AppHooks_c::current().writeSettingRow(int(key), std::move(text));
    co_await std::move(task);
}

void startWrite(qint64 key, std::optional<QString> text)
{
    snvDetach(write(key, std::move(text)), "SnvSettingKey_c.write");
}

QCoro::Task<std::optional<QString>> read(qint64 key)
{
    co_return co_await AppHooks_c::current().readSettingRow(int(key));
}

} // namespace snv_setting_detail
