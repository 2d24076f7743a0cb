#pragma once
// One settings row: the key and the value's text form.

#include "data/my_entity_db_base.h"

#include <QStringList>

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

    // Rows whose text holds secrets: the account rows 1000000, 1000001 and 1000003 are kept whole in
    // the keyring, the current-list row 1100002 and the created-lists row 1100011 keep their
    // passwords there.
    static bool holdsSecret(qint64 key);
    static bool isSecretRow(qint64 key);
    // The stored text with the secrets replaced by keyring references, and the way back.
    QCoro::Task<std::optional<QString>> protectForStore() const;
    QCoro::Task<void> restoreFromStore();
    // The keyring references a row read as stored holds.
    QStringList storedSecretRefs() const;
};
