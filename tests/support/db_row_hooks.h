#pragma once
// Upward hooks for tests over the real database: settings rows read from and written to the open
// SnvDataBase (nothing while it is closed), and the toasts that were raised. Header only: the
// tests that include it link sonvia_data.

#include "core/system/app_hooks.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "data/snv_parse.h"

#include <QStringList>

namespace sonvia::test {

class DbRowHooks : public AppHooks_c
{
public:
    QStringList toasts;

    void showEasyToast(const QString &text) override { toasts << text; }
    QCoro::Task<std::optional<QString>> readSettingRow(int key) override
    {
        if (!SnvDataBase::isOpen())
            co_return std::nullopt;
        const auto row = co_await SnvDataBase::singletion->get(key);
        co_return SnvParse_c::valueOf(row ? &*row : nullptr);
    }
    QCoro::Task<void> writeSettingRow(int key, std::optional<QString> value) override
    {
        if (!SnvDataBase::isOpen())
            co_return;
        SnvSingleValue v;
        if (value)
            v = SnvSingleValue(*value);
        co_await SnvDataBase::setSingle(std::move(v), key);
    }
};

} // namespace sonvia::test
