#pragma once
// The database of one test: SnvDataBase opened on disk in a private temporary home, with an
// in-memory keyring, and closed at the end. Header only: the tests that include it link
// sonvia_data.
//
//   class MyTest : public ::testing::Test { protected: sonvia::test::TempDatabase db; };
//   TEST_F(MyTest, X) { SnvDataBase::setSingleSync(SnvSingleValue(u"a"_s), 1); db.reopen(); ... }

#include "data/db_managers.h"
#include "data/secret_store.h"
#include "data/snv_database.h"
#include "data/snv_parse.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace sonvia::test {

struct TempDatabaseOptions
{
    // Also installs the database as MyStore's batch reader of settings rows.
    bool rowLoader = false;
};

class TempDatabase
{
    TempDataDir m_home; // first: the members below live inside it

public:
    explicit TempDatabase(TempDatabaseOptions options = {})
        : docs(QDir(m_home.path()).filePath(QStringLiteral("home/Documents"))),
          keyring(std::make_shared<SnvMemorySecretBackend>())
    {
        SnvSecretStore::setBackend(keyring);
        SnvSecretStore::resetForTests();
        SnvDataBase::initDataBaseSync(docs);
        if (options.rowLoader)
            SnvParse_c::installIntoMyStore();
    }
    ~TempDatabase()
    {
        settle();
        SnvDataBase::closeForTests();
    }
    TempDatabase(const TempDatabase &) = delete;
    TempDatabase &operator=(const TempDatabase &) = delete;

    // Closes and opens the same files again (what a restart reads).
    void reopen()
    {
        settle();
        SnvDataBase::closeForTests();
        SnvDataBase::initDataBaseSync(docs);
    }

    // Lets writes started without waiting reach the database.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // A settings row's text ("" for a row without text), nothing when there is no row.
    static std::optional<QString> row(qint64 key)
    {
        settle();
        const auto r = SnvDataBase::singletion->getSync(key);
        if (!r)
            return std::nullopt;
        return r->info.data.value_or(QString());
    }
    static void putRow(qint64 key, const QString &text) { SnvDataBase::setSingleSync(SnvSingleValue(text), key); }

    QString home() const { return m_home.path(); }

    // The documents folder the database lives under.
    const QString docs;
    std::shared_ptr<SnvMemorySecretBackend> keyring;
};

} // namespace sonvia::test
