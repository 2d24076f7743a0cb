#pragma once
// One settings row: the key and the value's text form.

#include "data/my_entity_db_base.h"

class SingletionEntityDB : public MyEntityDBObj_c
{
public:
    static const SnvCollectionDef &collectionDef();

    SingletionEntityDB() = default;
    // A new row; with isSync the sync time is the given one or now.
    static SingletionEntityDB fromCreate(const std::optional<QString> &data, qint64 key,
                                         bool isSync = false,
                                         std::optional<qint64> syncTime = std::nullopt);
    void updateData(const std::optional<QString> &data, bool flushChangeTime = false,
                    bool isSync = false, std::optional<qint64> syncTime = std::nullopt)
    {
        info.updateData(data, isSync, flushChangeTime, syncTime);
    }
    void changeData(const std::optional<QString> &data)
    {
        info.data = data;
        info.updateChangeTime();
    }
    void syncData(const std::optional<QString> &data)
    {
        info.data = data;
        info.updateChangeTime();
        info.updateSyncTime();
    }

    // Restores the protected password inside the current-list row (key 1100002).
    QCoro::Task<std::optional<QString>> protectForStore() const;
    QCoro::Task<void> restoreFromStore();
};
