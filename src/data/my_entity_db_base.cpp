/*
 * Keeps the timestamps, use count and payload text of stored records and renders them as JSON.
 * MyEntityDBObj_c embeds this bookkeeping and writes it out as nested JSON text.
 */
#include "data/my_entity_db_base.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

qint64 snvNowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

MyEntityDBBase::MyEntityDBBase(std::optional<qint64> createdTime, std::optional<qint64> changeTime,
                               std::optional<qint64> useTime, std::optional<qint64> syncTime,
                               qint64 useNum, std::optional<QString> data)
    : createdTime(createdTime ? createdTime : std::optional<qint64>(snvNowMs())),
      changeTime(changeTime), useTime(useTime), useNum(useNum), syncTime(syncTime),
      data(std::move(data))
{
}

void MyEntityDBBase::updateData(const std::optional<QString> &d, bool isSync, bool flushChangeTime,
                                std::optional<qint64> time)
{
    // The payload is replaced even by a null. The two stamps are independent, and the given time
    // matters only with isSync; a null time then means now.
    data = d;
    if (flushChangeTime)
        updateChangeTime();
    if (isSync)
        updateSyncTime(time);
}

JsonNode_c MyEntityDBBase::toJson() const
{
    // An unset time is written as -1, so a reader of this JSON must not take -1 for a real
    // timestamp.
    auto t = [](const std::optional<qint64> &v) { return JsonNode_c(v.value_or(-1)); };
    return JsonNode_c::object({
        {u"createdTime"_s, t(createdTime)},
        {u"changeTime"_s, t(changeTime)},
        {u"useTime"_s, t(useTime)},
        {u"useNum"_s, useNum},
        {u"syncTime"_s, t(syncTime)},
        {u"data"_s, data.value_or(QString(u""_s))},
    });
}

JsonNode_c MyEntityDBObj_c::toJson() const
{
    return JsonNode_c::object({{u"id"_s, id}, {u"info"_s, info.toJson().toJsonText()}});
}
