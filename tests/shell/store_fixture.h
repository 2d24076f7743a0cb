#pragma once
// A database on disk in a temporary home, the shell's hooks writing the stores' rows into it, and
// helpers to read and write settings rows.

#include "core/setting_key.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "data/snv_parse.h"
#include "shell/shell_app_hooks.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QCoreApplication>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class StoreRowsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = std::make_unique<sonvia::test::TempDataDir>();
        SnvDataBase::initDataBaseSync(dir->path() + QStringLiteral("/docs"));
        SnvParse_c::installIntoMyStore();
        AppHooks_c::install(&hooks);
    }
    void TearDown() override
    {
        settle();
        AppHooks_c::install(nullptr);
        SnvDataBase::closeForTests();
        dir.reset();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    static std::optional<QString> row(qint64 key)
    {
        settle();
        auto r = SnvDataBase::singletion->getSync(key);
        if (!r)
            return std::nullopt;
        return r->info.data.value_or(QString());
    }
    static bool hasRow(qint64 key)
    {
        settle();
        return SnvDataBase::singletion->getSync(key).has_value();
    }
    static void put(qint64 key, const QString &text) { SnvDataBase::setSingleSync(SnvSingleValue(text), key); }
    // The same by a store's named key.
    template<typename T>
    static std::optional<QString> row(const SnvSettingKey_c<T> &key) { return row(key.key); }
    template<typename T>
    static bool hasRow(const SnvSettingKey_c<T> &key) { return hasRow(key.key); }
    template<typename T>
    static void put(const SnvSettingKey_c<T> &key, const QString &text) { put(key.key, text); }
    // Runs a task to its end; a throw fails the test instead of hanging.
    template<typename F>
    static void run(F f) { sonvia::test::runTask(f); }
    std::unique_ptr<sonvia::test::TempDataDir> dir;
    ShellAppHooks_c hooks;
};
