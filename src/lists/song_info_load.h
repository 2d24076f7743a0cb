#pragma once
// Refreshing the information of songs in bulk: name, artist, tags, the server lyric binding and
// the two covers, either from the maker's server's record of the source (the cloud mode, caches
// allowed) or from the source itself (the source mode, caches cleared first). What is read from a
// source is published back as a record; covers that are not local files are uploaded first.
//
//   auto songs = std::make_shared<QList<SongEntity_c>>(checked);
//   const int n = co_await PlaylistSongs::showLoadSongInfoTip(songs);   // asks for the mode
//   // songs now holds the refreshed copies; save the list when n >= 1

#ifndef Q_MOC_RUN
#include "data/song_entity.h"
#include "kit/rx_obj.h"
#endif

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;
class SongInfoNetEntity_c;

// One run: the mode and the progress the overlay shows.
class SongInfoLoadRun_c
{
public:
    explicit SongInfoLoadRun_c(bool mode) : mode(mode) {}

    // true: the server's record when there is one, else the source with caches; false: the
    // source without caches, overwriting what the song holds.
    const bool mode;
    MyRxObj_c<SongEntity_c> song;
    MyRxObj_c<QString> step{QString()};
    MyRxObj_c<double> percent{0.0};
    int processed = 0;
    int total = 0;
    int refreshed = 0;

    // "<processed>/<total>:<name>" and "『<percent>%』<step>".
    QString headLine() const;
    QString stepLine() const;
    // The two lines under the overlay's title, following this run.
    QWidget *buildProgressView(std::shared_ptr<SongInfoLoadRun_c> self);

    void setProcess(const QString &text, double value);
    // Whether a new value replaces the target: present, and the source mode or an empty target.
    bool setInfo(bool targetEmpty, bool newPresent) const { return newPresent && (!mode || targetEmpty); }

    // Refreshes one song in place; true when it was refreshed. The song must outlive the call.
    QCoro::Task<bool> loadItem(SongEntity_c &song);
    // The song's own lyric found, published and bound; the new server lyric id or none.
    QCoro::Task<std::optional<qint64>> loadLyric(SongEntity_c &song, MySrc_c src, MySrc_c parsed);
    // The bytes of a cover file (an image cache id is looked up there); unchanged when already
    // read or on a read error.
    static void readCrudeIconData(const MySrcImage_c &icon, std::optional<QByteArray> &bytes);
    // The record published for a refreshed song.
    static SongInfoNetEntity_c buildRecord(const SongEntity_c &song, const MySrc_c &first, const MySrc_c &parsed,
                                           std::optional<qint64> lrcid);
};
