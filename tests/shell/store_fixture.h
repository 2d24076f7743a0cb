#pragma once
// A database on disk in a temporary home, the shell's hooks writing the stores' rows into it, and
// helpers to read and write settings rows.

#include "core/setting_key.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "data/snv_parse.h"
#include "shell/shell_app_hooks.h"
#include "support/db_fixture.h"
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
        db.emplace(sonvia::test::TempDatabaseOptions{.rowLoader = true});
        AppHooks_c::install(&hooks);
    }
    void TearDown() override
    {
        settle();
        AppHooks_c::install(nullptr);
        db.reset();
    }
    static void settle() { sonvia::test::TempDatabase::settle(); }
    static std::optional<QString> row(qint64 key) { return sonvia::test::TempDatabase::row(key); }
    static bool hasRow(qint64 key)
    {
        settle();
        return SnvDataBase::singletion->getSync(key).has_value();
    }
    static void put(qint64 key, const QString &text) { sonvia::test::TempDatabase::putRow(key, text); }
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
    std::optional<sonvia::test::TempDatabase> db;
    ShellAppHooks_c hooks;
};
