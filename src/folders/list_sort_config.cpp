/*
 * Reads, remembers and stores the sort order of each folder list. A lookup tries the in-memory map
 * first, then the settings row, and falls back to the default; a change goes to the map and then
 * to the row. Stored text passes through strict parsing, whose errors are logged and end in the
 * default.
 */
#include "folders/list_sort_config.h"

#include "core/logger.h"
#include "core/system/app_hooks.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Accepts numbers without a fraction: 2 and 2.0 pass, while 2.5, the text "2" and a missing key
// give none.
std::optional<qint64> sortConfigWhole(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d)
        return std::nullopt;
    return qint64(d);
}

} // namespace

MyListSortConfig_c MyListSortConfig_c::fromJson(const QJsonObject &obj)
{
    const auto type = sortConfigWhole(obj.value(u"type"_s));
    const auto order = sortConfigWhole(obj.value(u"order"_s));
    if (!type || !order)
        throw std::invalid_argument("MyListSortConfig_c: \"type\" and \"order\" must be whole numbers");
    MyListSortConfig_c c;
    c.type = SnvLocalFileSortType_c::toEnum(*type).value_or(SnvLocalFileSortType_e::Name);
    c.order = *order == 2 ? MySortOrder_e::Asc : MySortOrder_e::Desc;
    return c;
}

std::optional<MyListSortConfig_c> MyListSortConfig_c::fromJsonStr(const QString &text)
{
    // Syntax errors, a non-object and bad fields all end in the same catch, so callers see none
    // instead of an exception.
    try {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
        if (err.error != QJsonParseError::NoError)
            throw std::invalid_argument(err.errorString().toStdString());
        if (!doc.isObject())
            throw std::invalid_argument("not an object");
        return fromJson(doc.object());
    } catch (const std::exception &e) {
        Loggerzq::to().severe(LogzqItem(u"Json 解析失败"_s, QStringList{QString::fromUtf8(e.what()), text}));
        return std::nullopt;
    }
}

QJsonObject MyListSortConfig_c::toJson() const
{
    QJsonObject o;
    o.insert(u"type"_s, SnvLocalFileSortType_c::toCode(type));
    o.insert(u"order"_s, MySortOrder_c::toCode(order));
    return o;
}

// Built by hand because QJsonObject sorts its keys and would put "order" first.
QString MyListSortConfig_c::toJsonText() const
{
    // Written in the order "type", "order".
    return u"{\"type\":%1,\"order\":%2}"_s.arg(SnvLocalFileSortType_c::toCode(type)).arg(MySortOrder_c::toCode(order));
}

QHash<QString, MyListSortConfig_c> &MyListSortConfig_c::cListSort()
{
    static QHash<QString, MyListSortConfig_c> m;
    return m;
}

QCoro::Task<MyListSortConfig_c> MyListSortConfig_c::getListSortConfig(int listId)
{
    const QString key = QString::number(listId);
    if (const auto it = cListSort().constFind(key); it != cListSort().constEnd())
        co_return *it;
    auto read = AppHooks_c::current().readSettingRow(listId);
    const std::optional<QString> text = co_await std::move(read);
    MyListSortConfig_c c;
    if (text)
        c = fromJsonStr(*text).value_or(MyListSortConfig_c());
    // The default is remembered too, so a missing or unreadable row is read and logged once, not
    // at every lookup.
    cListSort().insert(key, c);
    co_return c;
}

QCoro::Task<> MyListSortConfig_c::setListSortConfig(int listId, MyListSortConfig_c config)
{
    // Memory changes before the write is awaited, so a lookup made meanwhile already gets the new
    // order.
    cListSort().insert(QString::number(listId), config);
    auto write = AppHooks_c::current().writeSettingRow(listId, config.toJsonText());
    co_await std::move(write);
}
