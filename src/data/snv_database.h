#pragma once
// The program's database: opened once at start-up, one manager per collection.
// The managers are only declared here; include "data/db_managers.h" to call them.
//
//   co_await SnvDataBase::initDataBase();
//   SnvDataBase::setSingle(SnvSingleValue(0.8), 1130009, {.removeData = SnvSingleValue(1.0)});
//   auto row = co_await SnvDataBase::singletion->get(1130009);

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace SQLite {
class Database;
}

class PlaylistOndraDBManager;
class WebdavDBManager;
class SongDBManager;
class SingletionDBManager;
class LocalSongOndraDBManager;
class HistoryInfoOndraDBManager;
class HistorySongOndraDBManager;
class FileCacheOndraDBManager;
class LyricOndraDBManager;
class LyricSrcOndraDBManager;
class PluginOndraDBManager;
class SongHashOndraDBManager;
class SongInfoCacheOndraDBManager;
class AudioWaveOndraDBManager;
class LyricCacheOndraDBManager;

// The relative folder of the database below the documents folder ("database/ondra").
struct SnvDataBaseDirPath_e
{
    static QString OndraPrefix();
};

// A settings value: null, a flag, an integer, a real or a text (JSON values pass their text).
class SnvSingleValue
{
public:
    SnvSingleValue() = default;
    SnvSingleValue(std::nullptr_t) {}
    SnvSingleValue(bool b) : v(b) {}
    SnvSingleValue(int i) : v(qint64(i)) {}
    SnvSingleValue(qint64 i) : v(i) {}
    SnvSingleValue(double d) : v(d) {}
    SnvSingleValue(const QString &s) : v(s) {}
    SnvSingleValue(const char16_t *s) : v(QString::fromUtf16(s)) {}

    bool isNull() const { return v.index() == 0; }
    // "true"/"false", decimal digits, a real with at least one fractional digit, or the text.
    QString toText() const;
    // Numbers compare by value (0 equals 0.0); other kinds only with their own kind; null never.
    bool equals(const SnvSingleValue &o) const;

    std::variant<std::monostate, bool, qint64, double, QString> v;
};

struct SnvSetSingleOptions
{
    bool doRemove = false;
    SnvSingleValue removeData;          // the owner's default: writing it deletes the row
    std::optional<qint64> syncTime;     // marks the row synced
};

class SnvDataBase
{
public:
    // Opens the database under <documents>/sonvia/database/ondra (moving an older
    // <documents>/database/ondra there) and builds the managers. An empty documentsDir uses the
    // platform's documents folder. Fails (throws through the task) when called twice.
    static QCoro::Task<void> initDataBase(QString documentsDir = QString());
    static void initDataBaseSync(const QString &documentsDir = QString());
    // Deletes every record of every collection in one write transaction.
    static QCoro::Task<void> clearDataBase();
    static void clearDataBaseSync();

    // Writes or deletes one settings row; the stored id, or the number of deleted rows.
    static QCoro::Task<qint64> setSingle(SnvSingleValue value, qint64 key,
                                         SnvSetSingleOptions options = {});
    static qint64 setSingleSync(const SnvSingleValue &value, qint64 key,
                                const SnvSetSingleOptions &options = {});
    // Writes one settings row whose text `make` builds on the database's writer thread, so a large
    // text is not built on the loop; `make` reads only what it holds (copies). A row holding
    // secrets is built here and written as setSingle writes it.
    static QCoro::Task<void> setSingleMadeOnWriter(qint64 key, std::function<QString()> make);

    static QString directoryPath();
    // A connection of its own to the database file for reading on another thread (the file is in
    // WAL mode, so it reads the last committed state while the loop's connection writes). Throws
    // when the database is not open or the file cannot be opened.
    static std::unique_ptr<SQLite::Database> openReader();
    // Bytes of the database files in the folder.
    static qint64 sizeInBytes();
    static bool isOpen() { return database != nullptr; }

    // Closes the database and drops the managers (tests; the program never closes it).
    static void closeForTests();

    static SQLite::Database *database;
    static PlaylistOndraDBManager *playlist;
    static WebdavDBManager *webdav;
    static SongDBManager *song;
    static SingletionDBManager *singletion;
    static LocalSongOndraDBManager *localSong;
    static HistoryInfoOndraDBManager *historyInfo;
    static HistorySongOndraDBManager *historySong;
    static FileCacheOndraDBManager *fileCache;
    static LyricOndraDBManager *lyric;
    static LyricSrcOndraDBManager *lyricSrc;
    static PluginOndraDBManager *plugins;
    static SongHashOndraDBManager *songHash;
    static SongInfoCacheOndraDBManager *songInfoCache;
    static AudioWaveOndraDBManager *audioWave;
    static LyricCacheOndraDBManager *lyricCache;

private:
    static QString s_dir;
};
