#pragma once
// The homes the library benches start the program on: a local library of generated songs whose
// files are hard links of one small file, written by the program's own store code, past the
// first-run step, with a loopback stand-in for the program's server.

#include "app/app_process.h"
#include "data/db_managers.h"
#include "data/local_song_entity.h"
#include "data/snv_database.h"
#include "data/song_entity.h"
#include "data/src_infos.h"
#include "strawberry_home.h"
#include "support/maker_server_stub.h"
#include "support/media_files.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <algorithm>

#include <unistd.h>

namespace sonvia::bench {

inline SongEntity_c librarySong(int i)
{
    SongEntity_c s(QStringLiteral("Song number %1").arg(i), QStringLiteral("Artist %1").arg(i % 97),
                   {SongAudioSrcInfo_c::create(QStringLiteral("/music/folder %1/track %2.flac").arg(i % 50).arg(i), MySrcType_e::Local)},
                   i);
    s.info.album = QStringLiteral("Album %1").arg(i % 300);
    s.info.duration = 200000 + i;
    return s;
}

// `songs` songs whose files are hard links of one small file under `music` (50 folders): the
// program's rows and Strawberry's songs; empty when the file could not be made.
inline QList<StrawberrySong> prepareLibrary(const QString &music, int songs, QList<LocalSongEntityDB> &rows)
{
    const QString tone = sonvia::test::makeMedia(music + QStringLiteral("/tone"), {.fileName = QStringLiteral("tone.flac"), .seconds = 5});
    if (tone.isEmpty())
        return {};
    QList<StrawberrySong> straw;
    rows.reserve(songs);
    straw.reserve(songs);
    for (int i = 0; i < songs; ++i) {
        const QString folder = music + QStringLiteral("/folder %1").arg(i % 50);
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/track %1.flac").arg(i);
        if (::link(QFile::encodeName(tone).constData(), QFile::encodeName(path).constData()) != 0)
            QFile::copy(tone, path);
        SongEntity_c s = librarySong(i);
        s.audio = {SongAudioSrcInfo_c::create(path, MySrcType_e::Local)};
        rows << LocalSongEntityDB::fromSong(s);
        straw << StrawberrySong{s.name, s.artist, s.info.album.value_or(QString()), path, s.info.duration.value_or(0)};
    }
    return straw;
}

// A home under `home` holding `rows` as its local library, its server at `maker`, first run done.
inline void writeLibraryHome(const QString &home, const QList<LocalSongEntityDB> &rows, const sonvia::test::MakerServerStub &maker)
{
    const QJsonObject server{{QStringLiteral("prefix"), maker.prefix()}, {QStringLiteral("referer"), QString(maker.prefix() + u'/')},
                             {QStringLiteral("origin"), maker.prefix()}, {QStringLiteral("host"), QStringLiteral("127.0.0.1")}};
    QDir().mkpath(home + QStringLiteral("/Documents"));
    SnvDataBase::initDataBaseSync(home + QStringLiteral("/Documents"));
    LocalSongEntityDB::replaceAllSync(rows);
    SnvDataBase::setSingleSync(SnvSingleValue(QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact))), 1200007);
    SnvDataBase::closeForTests();
    sonvia::test::appFirstRunDone(home);
}

// A fresh home in `folder` with the first run done, made the HOME of the programs started next;
// its path.
inline QString useFirstRunHome(const QString &folder)
{
    const QString home = folder + QStringLiteral("/home");
    QDir().mkpath(home + QStringLiteral("/Documents"));
    sonvia::test::appFirstRunDone(home);
    qputenv("HOME", home.toUtf8());
    return home;
}

inline double medianOf(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace sonvia::bench
