/*
 * Sets up the static SnvDataBase for one test and tears it down after, with the folder path and
 * the keyring held in the fixture.
 */
#pragma once

#include "data/db_managers.h"
#include "data/secret_store.h"
#include "support/temp_dir.h"

#include <QDir>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <memory>

// A database in a private temp folder, opened fresh for each test, with an in-memory keyring.
class DbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        keyring = std::make_shared<SnvMemorySecretBackend>();
        SnvSecretStore::setBackend(keyring);
        SnvSecretStore::resetForTests();
        docs = QDir(tmp.path()).filePath(QStringLiteral("home/Documents"));
        SnvDataBase::initDataBaseSync(docs);
    }
    void TearDown() override { SnvDataBase::closeForTests(); }
    // Closing first and then opening on the same docs path makes the reads that follow come from
    // the stored file; the keyring is not replaced.
    void reopen()
    {
        SnvDataBase::closeForTests();
        SnvDataBase::initDataBaseSync(docs);
    }

    sonvia::test::TempDataDir tmp;
    QString docs;
    std::shared_ptr<SnvMemorySecretBackend> keyring;
};
