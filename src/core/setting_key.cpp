#include "core/setting_key.h"

#include "core/system/app_hooks.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace snv_setting_detail {

QString realText(double value)
{
    QString s = QString::number(value, 'g', 15);
    if (!s.contains(u'.') && !s.contains(u'e') && !s.contains(u"inf"_s) && !s.contains(u"nan"_s))
        s += u".0"_s;
    return s;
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

void startWrite(qint64 key, std::optional<QString> text)
{
    auto task = [](qint64 key, std::optional<QString> text) -> QCoro::Task<void> {
        co_await AppHooks_c::current().writeSettingRow(int(key), std::move(text));
    }(key, std::move(text));
    Q_UNUSED(task);
}

QCoro::Task<std::optional<QString>> read(qint64 key)
{
    co_return co_await AppHooks_c::current().readSettingRow(int(key));
}

} // namespace snv_setting_detail
