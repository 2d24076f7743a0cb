#pragma once
// Filling the music-cloud stub (maker_stub_cloud.h) for the page tests: stored files with their
// song information in the root folder's document, and reading back what a save sent.

#include "support/maker_stub_cloud.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>

namespace sonvia::test {

struct CloudStubSong
{
    QByteArray bytes;       // the stored content (its id is MD5 "_" SHA-1 of these)
    QString name;           // song info name ("" with noInfo)
    QString artist;
    QString fileName = QStringLiteral("song.mp3");
    bool noInfo = false;    // the record's info is the text "null"
};

// The file id of stored bytes.
QString cloudStubIdOf(const QByteArray &bytes);
// Puts the songs into the root folder's "files" (in order) and their bytes into the stored files;
// the folder's size becomes their total; answers their ids.
QStringList cloudStubSetSongs(MakerCloudState &state, const QList<CloudStubSong> &songs);
// The file records of the last folder save ("files" of the last /api/cloud/dir/set), or empty.
QJsonArray cloudStubLastSavedFiles(const MakerCloudState &state);

} // namespace sonvia::test
