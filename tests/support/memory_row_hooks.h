#pragma once

#include "core/system/app_hooks.h"

#include <QMap>
#include <QStringList>

namespace sonvia::test {

// Upward hooks for tests: settings rows kept in memory, as the database would keep them, and the
// toasts that were raised.
class MemoryRowHooks : public AppHooks_c
{
public:
    QMap<int, QString> rows;
    QStringList toasts;

    void showEasyToast(const QString &text) override { toasts << text; }
    QCoro::Task<std::optional<QString>> readSettingRow(int key) override
    {
        if (rows.contains(key))
            co_return rows.value(key);
        co_return std::nullopt;
    }
    QCoro::Task<void> writeSettingRow(int key, std::optional<QString> value) override
    {
        if (value)
            rows.insert(key, *value);
        else
            rows.remove(key);
        co_return;
    }
};

} // namespace sonvia::test
