#pragma once
// The whole program started inside the test process, once, on a private data folder seeded with
// realistic data: 10,000 local songs with long Chinese and English names, local playlists with
// long names (one of 10,000 songs, one empty), animations off so pages settle at once.

#include "data/playlist_entity.h"
#include "data/song_entity.h"
#include "data/webdav_entity.h"

#include <QSize>

#include <memory>

class QWidget;
namespace sonvia::test {
class TempDataDir;
}

class LayoutApp_c
{
public:
    // Starts the program the first time; false (with `error`) when it did not get ready.
    static LayoutApp_c *start(QString *error);

    QWidget *window() const;
    void setSize(QSize size);
    void setNight(bool night);
    // Processes events for `ms` milliseconds.
    static void settle(int ms);
    // Processes events until no layout has been asked for during 100 ms (at most `maxMs`): a
    // part of a page that an answer rebuilt is laid out before the page is looked at.
    static void settleLayouts(int maxMs);
    // Closes every popup and every page above the root.
    void backToRoot();

    PlaylistEntity_c bigList;   // 10,000 songs
    PlaylistEntity_c emptyList; // no songs
    SongEntity_c longSong;
    WebdavEntity_c webdav;
    QString imagePath;          // a picture on disk

private:
    LayoutApp_c() = default;
    bool run(QString *error);
    std::unique_ptr<sonvia::test::TempDataDir> m_dir;
};
