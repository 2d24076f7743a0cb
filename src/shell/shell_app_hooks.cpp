/*
 * Reads and writes single settings rows by integer key; with the database closed, a read answers
 * nullopt and a write does nothing.
 */
#include "shell/shell_app_hooks.h"

#include "core/net/net_asks.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "data/snv_parse.h"
#include "shell/setting_store.h"

QCoro::Task<std::optional<QString>> ShellAppHooks_c::readSettingRow(int key)
{
    if (!SnvDataBase::isOpen())
        co_return std::nullopt;
    const auto row = co_await SnvDataBase::singletion->get(key);
    // A missing row goes in as a null pointer, so valueOf decides what it reads as.
    co_return SnvParse_c::valueOf(row ? &*row : nullptr);
}

QCoro::Task<void> ShellAppHooks_c::writeSettingRow(int key, std::optional<QString> value)
{
    if (!SnvDataBase::isOpen())
        co_return;
    // (No conditional expression inside the co_await: GCC 12 builds both of its temporaries.)
    SnvSingleValue v;
    // Without a value, v stays default-constructed and is still written under the key.
    if (value)
        v = SnvSingleValue(*value);
    co_await SnvDataBase::setSingle(std::move(v), key);
}

void ShellAppHooks_c::installProviders()
{
    NetAsks::appBranchStr.install([] { return SettingStore::appBranchStr(); });
}
