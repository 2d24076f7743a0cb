/*
 * Fills the cloud stub's state directly, without a request, and reads back the last folder save.
 * Song records go into the root as JSON text, the form in which the folder routes send and take
 * them.
 */
#include "support/maker_stub_cloud_pages.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace sonvia::test {

// Must stay the same formula as the id check of the "/put/" route, or seeded and uploaded copies
// of the same bytes would get different ids.
QString cloudStubIdOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()) + u'_'
           + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// Replaces the folder's records but only adds to the stored contents, so files from an earlier
// call can still be downloaded. Two songs with equal bytes give two records, one stored file and a
// size that counts both.
QStringList cloudStubSetSongs(MakerCloudState &state, const QList<CloudStubSong> &songs)
{
    QMutexLocker l(&state.mutex);
    QJsonArray files;
    QStringList ids;
    qint64 total = 0;
    for (const CloudStubSong &s : songs) {
        const QString id = cloudStubIdOf(s.bytes);
        ids << id;
        total += s.bytes.size();
        state.files.insert(id, s.bytes);
        const QString info = s.noInfo ? u"null"_s
                                      : QString::fromUtf8(QJsonDocument(QJsonObject{{u"name"_s, s.name}, {u"artist"_s, s.artist}})
                                                              .toJson(QJsonDocument::Compact));
        files.append(QJsonObject{{u"fileNameId"_s, id},
                                 {u"size"_s, qint64(s.bytes.size())},
                                 {u"icon"_s, QJsonValue()},
                                 {u"icon_96"_s, QJsonValue()},
                                 {u"info"_s, info},
                                 {u"lrcid"_s, -1},
                                 {u"fileName"_s, s.fileName}});
    }
    state.root.insert(u"files"_s, QString::fromUtf8(QJsonDocument(files).toJson(QJsonDocument::Compact)));
    state.root.insert(u"size"_s, total);
    state.rootChangedSec = QDateTime::currentSecsSinceEpoch();
    return ids;
}

// A save without a readable "files" text gives an empty array, just as no save at all does.
QJsonArray cloudStubLastSavedFiles(const MakerCloudState &state)
{
    QMutexLocker l(&state.mutex);
    if (state.dirSets.isEmpty())
        return {};
    return QJsonDocument::fromJson(state.dirSets.last().value(u"files"_s).toUtf8()).array();
}

} // namespace sonvia::test
