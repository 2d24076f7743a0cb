#pragma once
// The whole program started inside the test process, once, on a private data folder seeded with
// realistic data: 10,000 local songs with long Chinese and English names, local playlists with
// long names (one of 10,000 songs, one empty), animations off so pages settle at once. The maker's
// server is a loopback stub (layout_server.h, settings row 1200007).

#include "data/playlist_entity.h"
#include "data/song_entity.h"
#include "data/webdav_entity.h"

#include <QSize>
#include <QVariant>

#include <memory>

class QWidget;
class LayoutServer_c;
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
    // Processes events until the window shows a settled view: for a few turns in a row no
    // layout was asked for, the thread pool was idle and grabs of the window are alike (answers
    // shown, pictures drawn, animations ended). After `capMs` (what a fixed wait gave) a view still moving is taken as it
    // is once no layout is asked for during a turn; at most `maxMs`. A part of a page that an
    // answer rebuilt is laid out before the page is looked at.
    void settleView(int capMs, int maxMs) const;
    // The same, and when the view shows a list still loading, waits for its data (placeholders
    // gone, at most 8 s) and settles again.
    void settleLoaded(int capMs, int maxMs) const;
    // Opens `route` with `argument` as its callers do and waits until it is on top (at most 3 s),
    // with its lists loaded, settled (settleLoaded).
    void openRoute(const QString &route, const QVariant &argument) const;
    // The placeholder list shown while a list loads, if any.
    const QWidget *loadingList() const;
    // A page's settling: the fixed wait it had (350 ms, then 100 ms without a layout asked for),
    // and the longest it had while layouts kept coming.
    static constexpr int kPageCapMs = 450;
    static constexpr int kPageMaxMs = 2350;
    static constexpr int kTurnMs = 25;
    static constexpr int kStillTurns = 2;
    // Closes every popup, toast and page above the root, and signs out a user a case signed in.
    void backToRoot();
    // Signs the stub's account in by its password, as the sign-in page does, and waits until its
    // record and favourites are in; false when that did not happen within 15 s.
    bool signIn() const;
    static bool signedIn();

    PlaylistEntity_c bigList;   // 10,000 songs
    PlaylistEntity_c emptyList; // no songs
    SongEntity_c longSong;
    SongEntity_c infoSong;      // longSong's names over a real media file with long tags
    WebdavEntity_c webdav;
    LayoutServer_c &server() const { return *m_server; }
    QString imagePath;          // a picture on disk

private:
    LayoutApp_c() = default;
    bool run(QString *error);
    std::unique_ptr<sonvia::test::TempDataDir> m_dir;
    std::unique_ptr<LayoutServer_c> m_server;
};
