#pragma once
// Strawberry (scripts/deps.sh --bench) on a home of its own, for benches that compare with it:
// its collection filled with given songs (its own database, made by a first start), and a start
// with the network shim preloaded so that it reaches the loopback network only.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>
#include <QUrl>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <cstdio>
#include <exception>

struct StrawberrySong
{
    QString title, artist, album, path;
    qint64 durationMs = 0;
};

class StrawberryHome
{
public:
    explicit StrawberryHome(QString home) : m_home(std::move(home)) {}

    static bool installed() { return !QStandardPaths::findExecutable(QStringLiteral("strawberry")).isEmpty(); }
    QString databasePath() const { return m_home + QStringLiteral("/.local/share/strawberry/strawberry/strawberry.db"); }

    // Starts it with its main window at 960x540; false when it did not start.
    bool start(QProcess &p) const
    {
        QDir().mkpath(m_home);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home);
        for (const char *v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.remove(QString::fromLatin1(v));
        env.insert(QStringLiteral("TMPDIR"), m_home);
        env.insert(QStringLiteral("LD_PRELOAD"), QString::fromUtf8(SONVIA_NETWORK_SHIM));
        env.insert(QStringLiteral("SONVIA_NETWORK_GUARD_LOG"), QString::fromUtf8(SONVIA_NETWORK_GUARD_LOG));
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(QStandardPaths::findExecutable(QStringLiteral("strawberry")), {QStringLiteral("--quiet"), QStringLiteral("--resize-window"), QStringLiteral("960x540")});
        return p.waitForStarted(10000);
    }
    static void stop(QProcess &p)
    {
        p.terminate();
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished();
        }
    }

    // A first start makes its database; then its collection gets the songs, as a scan of the
    // files would have stored them. False when its database did not appear.
    bool fillCollection(const QList<StrawberrySong> &songs) const
    {
        QProcess p;
        if (!start(p))
            return false;
        QElapsedTimer t;
        t.start();
        bool made = false;
        while (!made && t.elapsed() < 30000) {
            QThread::msleep(200);
            try {
                SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READONLY);
                made = db.tableExists("songs") && db.tableExists("songs_fts");
            } catch (const std::exception &) {
            }
        }
        // Settled before it is told to quit: it writes its settings as it goes.
        QThread::sleep(1);
        stop(p);
        if (!made)
            return false;
        try {
            SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READWRITE);
            SQLite::Transaction tx(db);
            SQLite::Statement song(db, "INSERT INTO songs (title, album, artist, effective_albumartist, length, "
                                       "url, filetype, filesize, mtime, ctime, source, directory_id, lastseen) "
                                       "VALUES (?, ?, ?, ?, ?, ?, 2, ?, ?, ?, 2, 1, ?)");
            SQLite::Statement fts(db, "INSERT INTO songs_fts (rowid, ftstitle, ftsalbum, ftsartist, ftsalbumartist) "
                                      "VALUES (?, ?, ?, ?, ?)");
            for (const StrawberrySong &s : songs) {
                const QFileInfo file(s.path);
                const qint64 mtime = file.lastModified().toSecsSinceEpoch();
                song.bind(1, s.title.toStdString());
                song.bind(2, s.album.toStdString());
                song.bind(3, s.artist.toStdString());
                song.bind(4, s.artist.toStdString());
                song.bind(5, static_cast<int64_t>(s.durationMs) * 1000000);
                song.bind(6, QUrl::fromLocalFile(s.path).toEncoded().toStdString());
                song.bind(7, static_cast<int64_t>(file.size()));
                song.bind(8, static_cast<int64_t>(mtime));
                song.bind(9, static_cast<int64_t>(mtime));
                song.bind(10, static_cast<int64_t>(mtime));
                song.exec();
                song.reset();
                fts.bind(1, static_cast<int64_t>(db.getLastInsertRowid()));
                fts.bind(2, s.title.toStdString());
                fts.bind(3, s.album.toStdString());
                fts.bind(4, s.artist.toStdString());
                fts.bind(5, s.artist.toStdString());
                fts.exec();
                fts.reset();
            }
            tx.commit();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "Strawberry's collection: %s\n", e.what());
            return false;
        }
        return true;
    }

private:
    QString m_home;
};
