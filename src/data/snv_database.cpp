/*
 * Opens the SQLite file, builds one manager per collection on that connection and writes single
 * settings rows. initDataBaseSync has to run first, since the other functions work through the
 * static pointers and the folder path it sets. A second connection, owned by the writer thread,
 * takes the asynchronous writes, so clearing and closing have to deal with its queue before they
 * touch the rows or the managers. A settings write turns into a delete when the value is null or
 * equals the caller's default.
 */
#include "data/snv_database.h"

#include "core/logger.h"
#include "data/db_managers.h"
#include "data/secret_store.h"
#include "data/snv_db_writer.h"
#include "data/snv_parse.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

// These pointers own their objects: initDataBaseSync fills them and closeForTests deletes them. A
// null database is what isOpen reports as closed.
SQLite::Database *SnvDataBase::database = nullptr;
PlaylistOndraDBManager *SnvDataBase::playlist = nullptr;
WebdavDBManager *SnvDataBase::webdav = nullptr;
SongDBManager *SnvDataBase::song = nullptr;
SingletionDBManager *SnvDataBase::singletion = nullptr;
LocalSongOndraDBManager *SnvDataBase::localSong = nullptr;
HistoryInfoOndraDBManager *SnvDataBase::historyInfo = nullptr;
HistorySongOndraDBManager *SnvDataBase::historySong = nullptr;
FileCacheOndraDBManager *SnvDataBase::fileCache = nullptr;
LyricOndraDBManager *SnvDataBase::lyric = nullptr;
LyricSrcOndraDBManager *SnvDataBase::lyricSrc = nullptr;
PluginOndraDBManager *SnvDataBase::plugins = nullptr;
SongHashOndraDBManager *SnvDataBase::songHash = nullptr;
SongInfoCacheOndraDBManager *SnvDataBase::songInfoCache = nullptr;
AudioWaveOndraDBManager *SnvDataBase::audioWave = nullptr;
LyricCacheOndraDBManager *SnvDataBase::lyricCache = nullptr;
// Set once the file has been opened; an empty string tells openReader and sizeInBytes that there
// is no database.
QString SnvDataBase::s_dir;

QString SnvDataBaseDirPath_e::OndraPrefix()
{
    return u"database"_s + QDir::separator() + u"ondra"_s;
}

// ---- settings values ----

QString SnvSingleValue::toText() const
{
    return std::visit(
        [](const auto &x) -> QString {
            using T = std::decay_t<decltype(x)>;
            // A null value gives a null string, which setSingle and setSingleSync don't store
            // because they delete the row for null.
            if constexpr (std::is_same_v<T, std::monostate>)
                return QString();
            else if constexpr (std::is_same_v<T, bool>)
                return x ? u"true"_s : u"false"_s;
            else if constexpr (std::is_same_v<T, qint64>)
                return QString::number(x);
            else if constexpr (std::is_same_v<T, double>)
                return JsonNode_c::doubleToText(x);
            else
                return x;
        },
        v);
}

bool SnvSingleValue::equals(const SnvSingleValue &o) const
{
    // Null equals nothing, not even null. A default-made removeData therefore matches no value,
    // and a caller who sets no default gets the row written.
    if (isNull() || o.isNull())
        return false;
    // Integers and reals are both widened to long double, so qint64 1 equals double 1.0. A bool
    // gives nullopt here and is not a number: true does not equal 1.
    auto num = [](const SnvSingleValue &s) -> std::optional<long double> {
        if (auto i = std::get_if<qint64>(&s.v))
            return (long double)*i;
        if (auto d = std::get_if<double>(&s.v))
            return (long double)*d;
        return std::nullopt;
    };
    const auto a = num(*this);
    const auto b = num(o);
    if (a && b)
        return *a == *b;
    // Just one side is a number, so the kinds differ.
    if (a || b)
        return false;
    // The variant compares the held kind before the value, so the flag true and the text "true"
    // are different.
    return v == o.v;
}

// ---- opening ----

namespace {
// Takes ownership of value. If the field is already filled, the new object is deleted before the
// throw and the field keeps its old one.
template<typename T>
void assignOnce(T *&field, T *value, const char *name)
{
    if (field) {
        delete value;
        throw std::logic_error(std::string("Field '") + name + "' has already been initialized.");
    }
    field = value;
}

QString databaseFile(const QString &dir)
{
    return QDir(dir).filePath(u"sonvia.sqlite"_s);
}

QString documentsFolder()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a platform documents folder, a folder below the current working directory is used.
    if (docs.isEmpty())
        docs = QDir::current().filePath(u"custom/documents"_s);
    QDir().mkpath(docs);
    return docs;
}
} // namespace

void SnvDataBase::initDataBaseSync(const QString &documentsDir)
{
    // Checked before any folder is touched, so a second call moves nothing.
    if (database)
        throw std::logic_error("Field 'database' has already been initialized.");
    const QString docs = documentsDir.isEmpty() ? documentsFolder() : documentsDir;
    const QString oldDir = QDir(docs).filePath(SnvDataBaseDirPath_e::OndraPrefix());
    const QString newDir = QDir(QDir(docs).filePath(u"sonvia"_s)).filePath(SnvDataBaseDirPath_e::OndraPrefix());
    // With documents folder /d, /d/database/ondra moves to /d/sonvia/database/ondra. When both
    // exist, the new folder is used and the old one stays where it is.
    if (QFileInfo::exists(oldDir) && !QFileInfo::exists(newDir)) {
        // Makes just the parent folder: rename needs it to exist, but the target itself must not
        // be there yet.
        if (!QDir().mkpath(QFileInfo(newDir).absolutePath()))
            throw std::runtime_error("cannot create the database folder");
        if (!QDir().rename(oldDir, newDir))
            throw std::runtime_error("cannot move the database folder");
    } else if (!QDir().mkpath(newDir)) {
        throw std::runtime_error("cannot create the database folder");
    }
    // The scope is the full folder path, so databases in different folders give the secret store
    // different scopes.
    SnvSecretStore::setScope(newDir);
    const QString file = databaseFile(newDir);
    auto *db = new SQLite::Database(file.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    try {
        // NORMAL before the switch to WAL: a new file's switch (a write in rollback mode) then
        // waits for one flush to the disk less.
        db->exec("PRAGMA synchronous=NORMAL");
        db->exec("PRAGMA journal_mode=WAL");
        db->exec("PRAGMA cache_size=-32768"); // 32 MiB: a library rewrite stays in memory
        db->exec("PRAGMA temp_store=MEMORY");
        db->exec("PRAGMA user_version=318"); // schema format "3.1.8"
        // In milliseconds: a statement that meets a lock held by another connection, such as the
        // writer's, retries for up to 5 seconds before it fails.
        db->setBusyTimeout(5000);
    } catch (...) {
        delete db;
        throw;
    }
    assignOnce(database, db, "database");
    s_dir = newDir;
    // One transaction spans the manager constructors, so the schema they make is committed once
    // and not statement by statement. The commit has to come before the writer opens, because its
    // connection sees committed tables only.
    SQLite::Transaction tx(*db);
    assignOnce(playlist, new PlaylistOndraDBManager(*db), "playlist");
    assignOnce(webdav, new WebdavDBManager(*db), "webdav");
    assignOnce(song, new SongDBManager(*db), "song");
    assignOnce(singletion, new SingletionDBManager(*db), "singletion");
    assignOnce(localSong, new LocalSongOndraDBManager(*db), "localSong");
    assignOnce(historyInfo, new HistoryInfoOndraDBManager(*db), "historyInfo");
    assignOnce(historySong, new HistorySongOndraDBManager(*db), "historySong");
    assignOnce(fileCache, new FileCacheOndraDBManager(*db), "fileCache");
    assignOnce(lyric, new LyricOndraDBManager(*db), "lyric");
    assignOnce(lyricSrc, new LyricSrcOndraDBManager(*db), "lyricSrc");
    assignOnce(plugins, new PluginOndraDBManager(*db), "plugins");
    assignOnce(songHash, new SongHashOndraDBManager(*db), "songHash");
    assignOnce(songInfoCache, new SongInfoCacheOndraDBManager(*db), "songInfoCache");
    assignOnce(audioWave, new AudioWaveOndraDBManager(*db), "audioWave");
    assignOnce(lyricCache, new LyricCacheOndraDBManager(*db), "lyricCache");
    tx.commit();
    try {
        SnvDbWriter_c::open(file);
    } catch (const std::exception &e) {
        // Without a writer the asynchronous writes run on the loop's connection.
        Loggerzq::to().severe(LogzqItem(u"SnvDataBase.writer"_s, QStringList{QString::fromUtf8(e.what())}));
    }
    SnvParse_c::installIntoMyStore();
}

// QCoro starts a task at once and nothing here suspends, so the database is already open when the
// call returns. An exception is kept in the task and thrown to whoever awaits it.
QCoro::Task<void> SnvDataBase::initDataBase(QString documentsDir)
{
    initDataBaseSync(documentsDir);
    co_return;
}

void SnvDataBase::closeForTests()
{
    // Goes first: it runs the jobs still queued and closes the writer's connection while the
    // managers and the loop's connection still exist.
    SnvDbWriter_c::close();
    // The managers were built on a reference to the database, so they are deleted before it.
    delete playlist;
    delete webdav;
    delete song;
    delete singletion;
    delete localSong;
    delete historyInfo;
    delete historySong;
    delete fileCache;
    delete lyric;
    delete lyricSrc;
    delete plugins;
    delete songHash;
    delete songInfoCache;
    delete audioWave;
    delete lyricCache;
    // assignOnce refuses a field that is not null, so a later initDataBaseSync depends on these
    // resets.
    playlist = nullptr;
    webdav = nullptr;
    song = nullptr;
    singletion = nullptr;
    localSong = nullptr;
    historyInfo = nullptr;
    historySong = nullptr;
    fileCache = nullptr;
    lyric = nullptr;
    lyricSrc = nullptr;
    plugins = nullptr;
    songHash = nullptr;
    songInfoCache = nullptr;
    audioWave = nullptr;
    lyricCache = nullptr;
    delete database;
    database = nullptr;
    s_dir.clear();
}

namespace {

// The keyring references of every row that holds a secret.
QStringList dbAllStoredSecretRefs()
{
    return SnvDataBase::playlist->storedSecretRefs() + SnvDataBase::webdav->storedSecretRefs()
           + SnvDataBase::singletion->storedSecretRefs();
}

void dbClearAllRows()
{
    // Lets the queued writes land first; a write still in the queue would otherwise put its rows
    // back after the clearing.
    SnvDbWriter_c::settleAll();
    // IMMEDIATE takes the write lock at the start, so waiting for another connection happens here
    // and not halfway through the deletes. An exception before the commit rolls back every table.
    SQLite::Transaction tx(*SnvDataBase::database, SQLite::TransactionBehavior::IMMEDIATE);
    SnvDataBase::playlist->table().clearRows();
    SnvDataBase::webdav->table().clearRows();
    SnvDataBase::song->table().clearRows();
    SnvDataBase::singletion->table().clearRows();
    SnvDataBase::localSong->table().clearRows();
    SnvDataBase::historyInfo->table().clearRows();
    SnvDataBase::historySong->table().clearRows();
    SnvDataBase::fileCache->table().clearRows();
    SnvDataBase::lyric->table().clearRows();
    SnvDataBase::lyricSrc->table().clearRows();
    SnvDataBase::plugins->table().clearRows();
    SnvDataBase::songHash->table().clearRows();
    SnvDataBase::songInfoCache->table().clearRows();
    SnvDataBase::audioWave->table().clearRows();
    SnvDataBase::lyricCache->table().clearRows();
    tx.commit();
}

} // namespace

void SnvDataBase::clearDataBaseSync()
{
    // The references stand in the rows themselves, so they must be collected before the rows go.
    const QStringList refs = dbAllStoredSecretRefs();
    dbClearAllRows();
    // Runs detached: the rows are gone when this function returns, but the secrets may still be on
    // their way out. clearDataBase waits for them.
    snvDetach(SnvSecretStore::forgetAll(refs), "SnvDataBase.clearDataBaseSync");
}

QCoro::Task<void> SnvDataBase::clearDataBase()
{
    const QStringList refs = dbAllStoredSecretRefs();
    dbClearAllRows();
    // Secrets are dropped after the rows are committed as deleted. If the clearing throws, the
    // rows remain and their references still lead to something.
    co_await SnvSecretStore::forgetAll(refs);
}

std::unique_ptr<SQLite::Database> SnvDataBase::openReader()
{
    if (s_dir.isEmpty())
        throw std::logic_error("the database is not open");
    const QString file = databaseFile(s_dir);
    // Without OPEN_CREATE a missing file throws instead of becoming an empty database. The
    // connection is opened read-write, and query_only then makes SQLite refuse statements that
    // would change data.
    auto db = std::make_unique<SQLite::Database>(file.toStdString(), SQLite::OPEN_READWRITE);
    db->exec("PRAGMA query_only=1");
    db->setBusyTimeout(5000);
    return db;
}

QString SnvDataBase::directoryPath()
{
    return s_dir;
}

qint64 SnvDataBase::sizeInBytes()
{
    qint64 total = 0;
    if (s_dir.isEmpty())
        return 0;
    // Counts whatever files lie directly in the folder, SQLite's WAL and shared-memory files
    // included, so the total can change without any change in the rows. Subfolders are not
    // entered.
    QDirIterator it(s_dir, QDir::Files);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// ---- settings rows ----

qint64 SnvDataBase::setSingleSync(const SnvSingleValue &value, qint64 key, const SnvSetSingleOptions &o)
{
    // Three things lead to a delete: doRemove, a null value, or the default. With removeData 1.0,
    // writing 0.8 stores "0.8", while writing 1.0 or the integer 1 deletes the row.
    if (!o.doRemove && !value.isNull() && !o.removeData.equals(value)) {
        if (SingletionEntityDB::holdsSecret(key)) // only the asynchronous writer protects secrets
            throw std::logic_error("setSingleSync: use setSingle for rows holding secrets");
        // A given syncTime both marks the row as synced and supplies the time; without one the row
        // stays unmarked.
        const SingletionEntityDB row = SingletionEntityDB::fromCreate(
            value.toText(), key, o.syncTime.has_value(), o.syncTime);
        QList<SnvRawRow> rows{SingletionDBManager::toRaw(row)};
        return singletion->table().sets(rows).first();
    }
    // Here the result is a number of deleted rows, 0 if there was none, and not an id as above.
    return singletion->removesSync({key});
}

// Has no default to compare with and no way to delete: the row is written even when make returns
// an empty text.
QCoro::Task<void> SnvDataBase::setSingleMadeOnWriter(qint64 key, std::function<QString()> make)
{
    // Protecting a secret is itself an awaited task, which a plain writer job can't wait for, so
    // these rows take the setSingle path and make runs on the calling thread.
    if (SingletionEntityDB::holdsSecret(key)) {
        auto set = setSingle(SnvSingleValue(make()), key);
        co_await std::move(set);
        co_return;
    }
    const SnvCollectionDef &def = SingletionEntityDB::collectionDef();
    // The job runs after this function has suspended, on another thread. make is moved into it,
    // and def may be held by reference because it is a static object.
    std::function<void(SnvDbWriter_c::Conn &)> job = [key, make = std::move(make), &def](SnvDbWriter_c::Conn &c) {
        QList<SnvRawRow> rows{SingletionDBManager::toRaw(SingletionEntityDB::fromCreate(make(), key))};
        c.table(def).sets(rows);
    };
    // Naming the collection is what makes later reads of it on the loop wait for this job.
    auto write = SnvDbWriter_c::write<void>(QStringList{def.name}, std::move(job));
    co_await std::move(write);
}

// value and o are taken by copy, since the task may outlive the caller's arguments.
QCoro::Task<qint64> SnvDataBase::setSingle(SnvSingleValue value, qint64 key, SnvSetSingleOptions o)
{
    if (!o.doRemove && !value.isNull() && !o.removeData.equals(value)) {
        SingletionEntityDB row = SingletionEntityDB::fromCreate(value.toText(), key,
                                                                o.syncTime.has_value(), o.syncTime);
        co_return co_await singletion->set(std::move(row));
    }
    co_return co_await singletion->removes(QList<qint64>() << key);
}
