#pragma once
// The bookkeeping object embedded in every stored record, and the record base.

#include "core/json_node.h"
#include "data/db_collection.h"

#include <QString>

#include <limits>
#include <optional>

// Milliseconds since the epoch, now.
qint64 snvNowMs();

class MyEntityDBBase
{
public:
    // A null createdTime becomes now.
    explicit MyEntityDBBase(std::optional<qint64> createdTime = std::nullopt,
                            std::optional<qint64> changeTime = std::nullopt,
                            std::optional<qint64> useTime = std::nullopt,
                            std::optional<qint64> syncTime = std::nullopt, qint64 useNum = 0,
                            std::optional<QString> data = std::nullopt);

    std::optional<qint64> createdTime;
    std::optional<qint64> changeTime;
    std::optional<qint64> useTime;
    qint64 useNum = 0;
    std::optional<qint64> syncTime;
    std::optional<QString> data;

    bool isEmpty() const { return !data || data->isEmpty(); }
    bool isNotEmpty() const { return !isEmpty(); }

    void updateData(const std::optional<QString> &data, bool isSync = false,
                    bool flushChangeTime = false, std::optional<qint64> syncTime = std::nullopt);
    void updateChangeTime() { changeTime = snvNowMs(); }
    void updateSyncTime(std::optional<qint64> time = std::nullopt)
    {
        syncTime = time ? *time : snvNowMs();
    }
    void updateUseTime() { useTime = snvNowMs(); }
    void addUseData()
    {
        ++useNum;
        updateUseTime();
    }

    // {"createdTime","changeTime","useTime","useNum","syncTime","data"}; null times as -1, null
    // data as "".
    JsonNode_c toJson() const;
};

// Base of every stored record: an id and its bookkeeping.
class MyEntityDBObj_c
{
public:
    // The id a record carries until the engine assigns one.
    static constexpr qint64 autoIncrement = std::numeric_limits<qint64>::min();

    explicit MyEntityDBObj_c(qint64 id = autoIncrement) : id(id) {}
    virtual ~MyEntityDBObj_c() = default;

    qint64 id;
    MyEntityDBBase info;

    qint64 getId() const { return id; }
    // {"id": id, "info": the JSON text of info.toJson()}.
    virtual JsonNode_c toJson() const;

    // The record's extra columns and list properties, in the order of its collection's definition.
    virtual QList<SnvCell> columnValues() const { return {}; }
    virtual void setColumnValues(const QList<SnvCell> &) {}
    virtual QList<QStringList> listValues() const { return {}; }
};
