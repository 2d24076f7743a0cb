/*
 * Converts settings values between typed form and row text, and passes row reads and writes to
 * whichever AppHooks_c is current. The key template in the header calls these helpers, and
 * startWrite is the detached form of write.
 */
#include "core/setting_key.h"

#include "core/checked_number.h"
#include "core/detached_task.h"
#include "core/json_node.h"
#include "core/system/app_hooks.h"


using namespace Qt::StringLiterals;

namespace snv_setting_detail {

QString realText(double value)
{
    return JsonNode_c::doubleToText(value);
}

std::optional<bool> parseBool(const QString &text)
{
    // The match is exact: "True" or "1" gives nothing, and SnvSettingKey_c::parse then answers the
    // key's default.
    if (text == u"true"_s)
        return true;
    if (text == u"false"_s)
        return false;
    return std::nullopt;
}

std::optional<qint64> parseInt(const QString &text)
{
    // A whole real ("3.0") reads as its integer.
    return SnvCheckedNumber_c::parseInt(text, true);
}

std::optional<double> parseReal(const QString &text)
{
    return SnvCheckedNumber_c::parseReal(text);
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
